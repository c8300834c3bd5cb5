// Texts for translation: the exported files byte for byte (CR LF, the
// document's 8-bit bytes unchanged), their names per language, the import
// with its report, and the header keys.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/XmlNode.h"
#include "designer/FormDesign1.h"
#include "host/sim/HalvexHost.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Driver.h"
#include "platform/win/FileFault.h"
#include "platform/win/MessageBox.h"
#include "project/TranslationTexts.h"
#include "tests/designer/window/WindowTestSupport.h"
#include "tests/support/FileTree.h"
#include "tests/support/ReadOnlyEntries.h"

using namespace windowtest;

namespace {

// Code page 1250 bytes: "Hlavní", "Teplota čidla", "Přehled".
const std::string kMain = "Hlavn\xED";
// All three texts are kept as code page 1250 bytes, so each test checks that the exported and
// imported files carry these 8-bit bytes unchanged, with no conversion on the way.
const std::string kSensor = "Teplota \xE8idla";
const std::string kOverview =
    "P\xF8"
    "ehled";

// The smallest project: one group, one page and one object with an empty hint and no Languages
// element, so an export writes just "Texts.txt".
const char* const kSingle =
    "<web version=\"8.1\" MaxUid=\"100\">\r\n"
    "<group caption=\"Main\" Uid=\"1\">\r\n"
    "<page caption=\"Overview\" name=\"OVERVIEW.XML\" Uid=\"2\">\r\n"
    "<object caption=\"Temperature\" hint=\"\" X=\"2\" Y=\"2\" Uid=\"5\"><label /></object>\r\n"
    "</page>\r\n</group>\r\n</web>\r\n";

// Builds a whole project with the group and page captions as 8-bit bytes; languages go before the
// group, and groupLang is put right after the group's start tag, so it becomes that group's
// per-language texts.
std::string Project(const std::string& languages, const std::string& objects, const std::string& groupLang = "") {
  return "<web version=\"8.1\" MaxUid=\"100\">\r\n" + languages + "<group caption=\"" + kMain + "\" Uid=\"1\">" +
         groupLang + "\r\n<page caption=\"" + kOverview + "\" name=\"OVERVIEW.XML\" Uid=\"2\">\r\n" + objects +
         "</page>\r\n</group>\r\n</web>\r\n";
}

// Two languages with codes 5 and 7, whose files are named Czech_Texts.txt and German_Texts.txt;
// code 5 carries Editor="1", and importing its file sets the plain caption as well as the language
// text.
const char* const kCzechGerman =
    "<Languages enabled=\"1\"><Language Code=\"5\" Editor=\"1\" /><Language Code=\"7\" Editor=\"0\" /></Languages>\r\n";

// Resets the message-box Driver before and after each test, so answers given in advance and boxes
// recorded by one test never reach the next.
class TranslationTexts : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Driver::Reset();
  }
  void TearDown() override {
    Driver::Reset();
    WindowTest::TearDown();
  }
  // The path of a file in the web project's folder "Language", as this process opens it.
  std::string Language(const std::string& name) const { return folder.Native("Tarnwell/Language/" + name); }
  // The same file in the system's backslash form, as it is handed to the host's text editor and to
  // ParseTextsFile.
  std::string SystemName(const std::string& name) const { return folder.System("Tarnwell\\Language\\" + name); }
  // The file as a message box shows it: with '/' only.
  std::string ShownName(const std::string& name) const { return (folder.Path() / "Tarnwell/Language" / name).string(); }
  // Makes the folder first, since an ofstream does not create directories, and writes in binary so
  // CR LF and 8-bit bytes land unchanged.
  void PutTexts(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(folder.Path() / "Tarnwell" / "Language");
    std::ofstream(Language(name), std::ios::binary) << bytes;
  }
  // Splits report.txt at each CR LF; the final CR LF ends the last line without adding an empty
  // one, so "a\r\n\r\n" gives {"a", ""}.
  std::vector<std::string> Report() const {
    const std::string bytes = ReadBytes(Language("report.txt"));
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at);
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // Looks through the designer's live document, so values read after an import show what the
  // import changed.
  TmyXmlNode* ByUid(const char* uid) const { return designer->Document().Root()->FindDeepAttr("object", "Uid", uid); }
};

TEST_F(TranslationTexts, ExportWritesTheFiveLineExampleByteForByte) {
  PutProject(kSingle);
  OpenDesigner();
  // Answers OK in advance to the box listing the generated files, so the export runs through
  // without waiting.
  Driver::AnswerMessageBox("Following files", IDOK);
  designer->ExportTexts1Click(nullptr);
  // Each level adds two spaces, the Uid is eight hex digits, the empty hint still gets its own
  // line, and every line ends in CR LF.
  EXPECT_EQ(ReadBytes(Language("Texts.txt")),
            "{Group 000 : 00000001}Main\r\n"
            "  {Page 000 : 00000002}Overview\r\n"
            "    {Object 000 : 00000005}\r\n"
            "      {Hint}\r\n"
            "      {Caption0}Temperature\r\n");
  const auto boxes = Driver::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  // The list of files follows a blank line, and the name uses the '/' form.
  EXPECT_EQ(boxes.back().text, "Following files were generated:\r\n\r\n" + ShownName("Texts.txt"));
}

TEST_F(TranslationTexts, DeclinedOverwriteKeepsTheFileAndDoesNotListIt) {
  PutProject(kSingle);
  OpenDesigner();
  PutTexts("Texts.txt", "old");
  // Answering No to the overwrite question is what leaves the old file untouched.
  Driver::AnswerMessageBox("already exists", IDNO);
  designer->ExportTexts1Click(nullptr);
  EXPECT_EQ(ReadBytes(Language("Texts.txt")), "old");
  // Nothing was generated: no list of files.
  EXPECT_EQ(Driver::MessageBoxes().size(), 1u);
}

TEST_F(TranslationTexts, ExportNamesOneFilePerLanguageWithItsTexts) {
  // The second object has Uid 0, and neither expected file below contains it, so such objects are
  // left out of the export.
  PutProject(Project(kCzechGerman,
                     "<object caption=\"" + kSensor +
                         "\" hint=\"h\" X=\"2\" Y=\"2\" Uid=\"5\"><lang><caption code=\"5\">" + kSensor +
                         "</caption><hint code=\"5\">h</hint><caption code=\"7\">Sensor</caption></lang>"
                         "<label /></object>\r\n"
                         "<object caption=\"Off\" X=\"2\" Y=\"40\" Uid=\"0\"><label /></object>\r\n",
                     "<lang><caption code=\"5\">" + kMain + "</caption></lang>"));
  OpenDesigner();
  Driver::AnswerMessageBox("Following files", IDOK);
  designer->ExportTexts1Click(nullptr);
  EXPECT_EQ(ReadBytes(Language("Czech_Texts.txt")),
            "{Group 000 : 00000001}" + kMain + "\r\n  {Page 000 : 00000002}" + kOverview +
                "\r\n    {Object 000 : 00000005}\r\n      {Hint}h\r\n      {Caption0}" + kSensor + "\r\n");
  // German: the group has texts per language but none in German; the page
  // has none at all and shows its plain caption.
  EXPECT_EQ(ReadBytes(Language("German_Texts.txt")),
            "{Group 000 : 00000001}\r\n  {Page 000 : 00000002}" + kOverview +
                "\r\n    {Object 000 : 00000005}\r\n      {Hint}\r\n      {Caption0}Sensor\r\n");
  // One line per file, in the order the languages are declared, with no CR LF after the last.
  EXPECT_EQ(Driver::MessageBoxes().back().text, "Following files were generated:\r\n\r\n" +
                                                    ShownName("Czech_Texts.txt") + "\r\n" +
                                                    ShownName("German_Texts.txt"));
}

// A folder "Language" that cannot be made: one error box names it and why,
// and nothing of the web project changes.
TEST_F(TranslationTexts, ExportNamesTheLanguageFolderThatCannotBeMadeAndWhy) {
  const std::filesystem::path web = folder.Path() / "Tarnwell";
  // Each case either makes the folder's creation fail for real (error 0) or has a fault injected
  // with that errno.
  const struct {
    const char* name;
    std::function<bool()> prepare;  // false: the system does not let the case be made
    int error;                      // the fault of the folder's creation; 0: none
    const char* reason;
  } cases[] = {
      {"immutable", [&web] { return testsupport::SetImmutable(web, true); }, 0, "Operation not permitted"},
      {"a file in the way",
       [this] {
         folder.Write("Tarnwell/Language", "notes");
         return true;
       },
       0, "File exists"},
      {"not writable", [] { return true; }, EACCES, "Permission denied"},
      {"full disk", [] { return true; }, ENOSPC, "No space left on device"},
  };
  // Removing the web folder and writing the project again gives each case a fresh tree, with
  // nothing left by the case before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(web);
    PutProject(kSingle);
    OpenDesigner();
    if (!c.prepare()) continue;  // only root marks a folder immutable
    // Snapshot of the whole tree, to prove afterwards that the failed export changed nothing.
    const auto before = testsupport::ReadFileTree(web);
    // Clears the boxes from opening the designer, so the single box counted is the export's.
    Driver::Reset();
    {
      // The scope removes the fault again when it ends, so the checks below and the next case run
      // without it.
      const FileOpFaultScope fault(c.error != 0 ? TFileOpFault::kFail : TFileOpFault::kNone, 1, c.error);
      designer->ExportTexts1Click(nullptr);
    }
    // Lifts the immutable flag so the next case's remove_all, and the test's own cleanup, can
    // delete the folder.
    testsupport::SetImmutable(web, false);
    const auto boxes = Driver::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The texts files could not be written: the folder \"" + (web / "Language").string() +
                                 "\" could not be made (" + c.reason + ").");
    // Only the icon bits are compared; the buttons of the box may be anything.
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(testsupport::ReadFileTree(web) == before);
  }
}

// Texts files that could not be written are named in one error box; only
// one that was there before is said to be kept as it was.
TEST_F(TranslationTexts, ExportSaysKeptOnlyOfTheFilesThatWereThere) {
  PutProject(Project(kCzechGerman, "<object caption=\"Off\" X=\"2\" Y=\"40\" Uid=\"0\"><label /></object>\r\n"));
  OpenDesigner();
  // Only German's file exists before the export; Czech's will be new.
  PutTexts("German_Texts.txt", "old");
  // Yes to overwriting, so the write of German's file is tried and fails too.
  Driver::AnswerMessageBox("already exists", IDYES);
  {
    const FileOpFaultScope fault(TFileOpFault::kHalt, 1, EACCES);
    designer->ExportTexts1Click(nullptr);
  }
  const auto boxes = Driver::MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "\"" + ShownName("Czech_Texts.txt") + "\" could not be written (Permission denied).\r\n\"" +
                ShownName("German_Texts.txt") + "\" could not be written (Permission denied); it is kept as it was.");
  EXPECT_EQ(boxes.back().flags & MB_ICONMASK, MB_ICONERROR);
  // A new file that failed is not left behind, and the old one keeps its bytes; only the file that
  // was there is said to be kept.
  EXPECT_FALSE(std::filesystem::exists(Language("Czech_Texts.txt")));
  EXPECT_EQ(ReadBytes(Language("German_Texts.txt")), "old");
}

// A texts file that is there but cannot be read (a folder or a pipe in its
// place, a sparse file of gigabytes) makes the import an error that names it
// and why; the other language's texts are imported all the same.
TEST_F(TranslationTexts, ImportWithAFileThatCannotBeReadIsAnErrorNamingIt) {
  PutProject(Project(kCzechGerman, "<object caption=\"Temp\" X=\"2\" Y=\"2\" Uid=\"5\"><label /></object>\r\n"));
  OpenDesigner();
  // A valid Czech file, so the import has something to bring in while German's fails.
  PutTexts("Czech_Texts.txt", "    {Object 000 : 00000005}\r\n      {Caption0}" + kSensor + "\r\n");
  const std::pair<const char*, const char*> kinds[] = {
      {"folder", "Is a directory"},
      {"pipe", "it is not a file"},
      {"sparse", "it is larger than 64 MiB, more than such a file can be"}};
  // Each kind replaces German's file with something that exists but cannot be read as a texts
  // file.
  for (const auto& [kind, reason] : kinds) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(Language("German_Texts.txt"));
    // Reading a FIFO with no writer would block, so the import must turn it away as not a file
    // rather than read it.
    if (kind == std::string("pipe")) {
      ASSERT_EQ(mkfifo(Language("German_Texts.txt").c_str(), 0644), 0);
    } else if (kind == std::string("sparse")) {
      std::ofstream(Language("German_Texts.txt")).close();
      // 40 GiB of holes takes almost no disk space yet is far above the 64 MiB limit named in the
      // message.
      std::filesystem::resize_file(Language("German_Texts.txt"), std::uintmax_t{40} << 30);
    } else {
      std::filesystem::create_directory(Language("German_Texts.txt"));
    }
    // No to the open-report question, so no editor is opened.
    Driver::AnswerMessageBox("could not be read", IDNO);
    designer->ImportTexts1Click(nullptr);
    // Czech's caption changed even though German's file failed, so one bad file does not stop the
    // others.
    EXPECT_EQ(ByUid("5")->GetAttr("caption"), kSensor);
    const auto boxes = Driver::MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "These texts files could not be read, so their texts were not imported: \"" +
                                     ShownName("German_Texts.txt") + "\" (" + reason +
                                     "). The texts of the other files have been imported. Do you want to open report?");
    EXPECT_EQ(boxes.back().flags & MB_ICONMASK, MB_ICONERROR);
  }
}

TEST_F(TranslationTexts, ImportSetsTextsReportsMissesAndMarksTheProjectModified) {
  // An empty language list means a single "Texts.txt"; the objects have Uids 5, 0 and 10.
  PutProject(Project("",
                     "<object caption=\"Temp\" hint=\"old\" X=\"2\" Y=\"2\" Uid=\"5\"><label /></object>\r\n"
                     "<object caption=\"Off\" X=\"2\" Y=\"40\" Uid=\"0\"><label /></object>\r\n"
                     "<object caption=\"Ten\" X=\"2\" Y=\"80\" Uid=\"10\"><label /></object>\r\n"));
  OpenDesigner();
  // Ten's key "0000000a" is lower case, and the key stops there, giving "0000000", which matches
  // no Uid, so Ten keeps its caption.
  PutTexts("Texts.txt",
           "{Group 000 : 00000001}Main\r\n"
           "  {Page 000 : 00000002}Overview\r\n"
           "    {Object 000 : 00000005}\r\n"
           "      {Hint}tip\r\n"
           "      {Caption0}" +
               kSensor +
               "\r\n"
               "    {Object 002 : 0000000a}\r\n"
               "      {Caption0}lower case\r\n");
  Driver::AnswerMessageBox("Texts has been imported", IDNO);
  designer->ImportTexts1Click(nullptr);
  EXPECT_EQ(ByUid("5")->GetAttr("caption"), kSensor);
  EXPECT_EQ(ByUid("5")->GetAttr("hint"), "tip");
  EXPECT_EQ(ByUid("10")->GetAttr("caption"), "Ten");
  EXPECT_EQ(designer->Document().Root()->FindDeep("group")->GetAttr("caption"), "Main");
  // The import marks the document modified and enables the save button, which is how the user can
  // keep the texts.
  EXPECT_TRUE(designer->Document().Modified());
  EXPECT_TRUE(designer->btnSave2->Enabled());
  // Four headers are in the file (group, page, two objects) and three matched; Off (Uid 0, never
  // in the file) and Ten are reported by their place on the page.
  const std::vector<std::string> expected = {"File '" + ShownName("Texts.txt") + "' was loaded.;",
                                             "",
                                             "4 objects to import.",
                                             "Object 1 'Off' on page 'OVERVIEW.XML' (Overview) was not imported.",
                                             "Object 2 'Ten' on page 'OVERVIEW.XML' (Overview) was not imported.",
                                             "",
                                             "3 objects was imported.",
                                             ""};
  EXPECT_EQ(Report(), expected);
}

// Lines ended by CR alone are lines; control characters that a project
// cannot hold are removed and reported, and the saved project opens again
// with the imported texts.
TEST_F(TranslationTexts, ImportReadsEveryLineEndAndDropsWhatAProjectCannotHold) {
  // Each case writes the same five lines and expects caption "Sensor" and hint "tip" after a save
  // and a reopen.
  const struct {
    const char* name;
    std::string lineEnd;
    std::string caption;  // as written in the file
    std::vector<std::string> reported;
  } cases[] = {
      {"CR only", "\r", "Sensor", {}},
      {"NUL and SOH",
       "\r\n",
       std::string("Sen\0so\x01r", 9),
       {"Line 5: characters that a project cannot hold (control characters) were removed."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutProject(
        Project("", "<object caption=\"Temperature\" hint=\"old\" X=\"2\" Y=\"2\" Uid=\"5\"><label /></object>\r\n"));
    OpenDesigner();
    const std::string& end = c.lineEnd;
    PutTexts("Texts.txt", "{Group 000 : 00000001}Main" + end + "  {Page 000 : 00000002}Overview" + end +
                              "    {Object 000 : 00000005}" + end + "      {Hint}tip" + end + "      {Caption0}" +
                              c.caption + end);
    Driver::AnswerMessageBox("Texts has been imported", IDNO);
    designer->ImportTexts1Click(nullptr);
    // Saving and reopening proves that the cleaned text gives a project that can be read again.
    designer->btnSave2Click(nullptr);
    OpenDesigner();
    ASSERT_NE(ByUid("5"), nullptr);
    EXPECT_EQ(ByUid("5")->GetAttr("caption"), "Sensor");
    EXPECT_EQ(ByUid("5")->GetAttr("hint"), "tip");
    const std::vector<std::string> report = Report();
    // Report layout: a loaded line, then any removal lines, then a blank line.
    ASSERT_GE(report.size(), 2u + c.reported.size());
    EXPECT_EQ(std::vector<std::string>(report.begin() + 1, report.begin() + 1 + c.reported.size()), c.reported);
    EXPECT_EQ(report[1 + c.reported.size()], "");
    // Clears the recorded boxes and answers before the next case.
    Driver::Reset();
  }
}

TEST_F(TranslationTexts, ImportOfTheEditorLanguageSetsBothTextsAndReportsAMissingFile) {
  PutProject(Project(kCzechGerman,
                     "<object caption=\"Temp\" hint=\"h\" X=\"2\" Y=\"2\" Uid=\"5\"><lang><caption code=\"5\">Temp"
                     "</caption><hint code=\"5\">h</hint></lang><label /></object>\r\n"));
  OpenDesigner();
  // Only the object's header is in Czech's file; the group, page and hint are missing from it, and
  // German has no file.
  PutTexts("Czech_Texts.txt", "    {Object 000 : 00000005}\r\n      {Caption0}" + kSensor + "\r\n");
  Driver::AnswerMessageBox("Texts has been imported", IDNO);
  designer->ImportTexts1Click(nullptr);
  TmyXmlNode* object = ByUid("5");
  EXPECT_EQ(object->GetAttr("caption"), kSensor);
  std::string text;
  // Code 5 is the editor language, so its language text was set along with the plain caption.
  ASSERT_TRUE(designer->GetLangTextIfAny(object, "caption", text, 5));
  EXPECT_EQ(text, kSensor);
  const std::vector<std::string> report = Report();
  ASSERT_GE(report.size(), 6u);
  EXPECT_EQ(report[3], "Group '" + kMain + "' was not imported.");
  EXPECT_EQ(report[4], "Page 'OVERVIEW.XML' (" + kOverview + ") was not imported.");
  EXPECT_EQ(report[5], "Object 0 'h' on page 'OVERVIEW.XML' (" + kOverview + ") {Hint}was not found.");
  EXPECT_EQ(report.at(9), "File '" + ShownName("German_Texts.txt") + "' doesn't exist.");
  EXPECT_TRUE(designer->Document().Modified());
}

TEST_F(TranslationTexts, ReportOpensInTheHostsTextEditor) {
  PutProject(kSingle);
  OpenDesigner();
  PutTexts("Texts.txt", "{Group 000 : 00000001}Main\r\n");
  HalvexHost halvex;
  // A simulated host editor records close and open calls instead of showing anything.
  host->textEditor = &halvex.TextEditor();
  // Yes to the open-report question makes the designer close the report in the editor and then
  // open it again.
  Driver::AnswerMessageBox("Texts has been imported", IDYES);
  designer->ImportTexts1Click(nullptr);
  const auto calls = halvex.TextEditor().Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].call, "close");
  EXPECT_EQ(calls[1].call, "open");
  EXPECT_EQ(calls[1].path, SystemName("report.txt"));
  EXPECT_TRUE(calls[1].existed);
  // Detached before halvex goes out of scope, so the host is not left pointing at a destroyed
  // editor.
  host->textEditor = nullptr;
  EXPECT_EQ(Report().front(), "File '" + ShownName("Texts.txt") + "' was loaded.;");
}

// No file to load: an error that names the files looked for, no save, no
// report. A file that holds nothing of the project: a warning.
TEST_F(TranslationTexts, ImportThatImportsNothingSaysSoAndLeavesTheProjectUnmarked) {
  // The error for a folder without Texts.txt also names the file that was looked for.
  const std::string none =
      "No texts were imported, as no texts file could be loaded: \"Export texts\" writes them, "
      "one for each language of the project, to be translated and imported.\r\n\r\nFile '" +
      ShownName("Texts.txt") + "' doesn't exist.";
  const struct {
    const char* file;  // put into the folder "Language"; null: no folder
    std::string box;
    UINT icon;
  } cases[] = {{nullptr, none, MB_ICONERROR},
               {"Other.txt", none, MB_ICONERROR},
               {"Texts.txt",
                "No text has been imported: no group, page or object of the project was found in the texts "
                "files. Do you want to open report?",
                MB_ICONWARNING}};
  for (const auto& c : cases) {
    PutProject(kSingle);
    OpenDesigner();
    // Key 0000FFFF matches no Uid, and Other.txt is a name the import does not look for.
    if (c.file != nullptr) PutTexts(c.file, "{Group 000 : 0000FFFF}Main\r\n");
    // Reset after opening, so the one box counted is the import's.
    Driver::Reset();
    designer->ImportTexts1Click(nullptr);
    const auto boxes = Driver::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, c.icon);
    EXPECT_FALSE(designer->Document().Modified());
    // A report is written only when a file was loaded, in the warning case.
    EXPECT_EQ(std::filesystem::exists(Language("report.txt")), c.icon == MB_ICONWARNING);
  }
}

// A texts file is missing only where the system finds none: one in a folder
// this user may not search is there for all they know, and unreadable; the
// report says so with the reason. Root searches every folder, so the look
// is taken as another user (root alone can become one).
TEST_F(TranslationTexts, AFileThatCannotBeLookedForIsUnreadableNotMissing) {
  // Only root can switch to another user; a non-root run could not make the folder unsearchable
  // for itself.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  PutTexts("Texts.txt", "{Group 000 : 00000001}Main\r\n");
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod((folder.Path() / "Tarnwell").c_str(), 0755);
  ::chmod((folder.Path() / "Tarnwell" / "Language").c_str(), 0700);
  // The child sends the report's first line back through this pipe.
  int lines[2];
  ASSERT_EQ(::pipe(lines), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<std::string> report;
    TTextsFile file;
    // The group is dropped before the user, because once the user is no longer root it cannot
    // change its group.
    if (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0 &&
        !ParseTextsFile(SystemName("Texts.txt"), file, report) && !report.empty()) [[maybe_unused]]
      const auto written = ::write(lines[1], report[0].data(), report[0].size());
    ::_exit(0);
  }
  ::close(lines[1]);
  // A single read of up to 512 bytes is enough for one report line.
  std::string said(512, '\0');
  const ssize_t n = ::read(lines[0], said.data(), said.size());
  ::close(lines[0]);
  ::waitpid(child, nullptr, 0);
  // A failed read or a child that wrote nothing gives an empty string, which then fails the check
  // below.
  said.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_EQ(said, "File '" + ShownName("Texts.txt") + "' could not be read (Permission denied).");
}

TEST(TextsHeaderKey, ReadsTheKeyAfterTheFixedWidthNumber) {
  struct Case {
    const char* line;
    const char* key;
  } const cases[] = {
      {"{Group 000 : 0000001F}Main", "0000001F"},
      {"  {Page 012 : 00000002}", "00000002"},
      {"    {Object 000 : 00000005}", "00000005"},
      {"    {Object 000 : 0000000a}", "0000000"},  // lower case ends the key
      {"{Group 000001 : 00000003}", "1"},          // a longer number shifts the key
      {"{Page", ""},                               // offset past the end
      {"{Object 00", ""},
      {"      {Hint}text", ""},
  };
  // Printing the line with each failure shows which case it was.
  for (const Case& c : cases) EXPECT_EQ(TextsHeaderKey(c.line), c.key) << c.line;
}

}  // namespace
