// The fault sweeps beside another run: a compile or a save while another
// run saves, a close after its own compile whose project file another
// program changed, a user's entries among the page files, and the settings
// files that a command could not write.

#include "platform/vcl/CheckBox.h"
#include "tests/designer/window/WriteFaultSweepFixture.h"

using namespace writefaultsweep;

namespace {

// A compile stopped after the designer read the project, before it takes the
// project folder's lock, of the project as saved and of changes not saved
// yet, in both layouts, while another run saves a page added: the compile
// fails saying so and writes nothing, so the folder (the output, the stamp
// list, the project files) is byte for byte as that save left it. Alone, it
// writes the project file at most once, the close's save included.
TEST_F(WriteFaultSweep, ACompileBesideAnotherRunsSaveLeavesThatSaveInPlace) {
  for (const auto& [split, changes] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
    SCOPED_TRACE(std::string(split ? "split, " : "single file, ") + (changes ? "changes not saved" : "as saved"));
    split ? PutSplitDemo() : PutDemo();
    Open();
    if (changes) MovePageUp();
    std::vector<TFileOpRecord> ops;
    {
      const FileOpFaultScope record(&ops);
      ClickButton(designer->btnSave1);
      bool canClose = true;
      designer->FormCloseQuery(nullptr, canClose);
    }
    EXPECT_LE(std::count_if(ops.begin(), ops.end(), [](auto& op) { return op.target.ends_with("Tarnwell/Demo.xml"); }),
              1);
    const auto lock =
        std::find_if(ops.begin(), ops.end(), [](auto& op) { return op.path.ends_with("~tarnwell~lock"); });
    ASSERT_NE(lock, ops.end());
    split ? PutSplitDemo() : PutDemo();
    Open();
    if (changes) MovePageUp();
    const pid_t child = ::fork();
    if (child == 0) {
      ArmFileOpFaultForTests(TFileOpFault::kStop, static_cast<std::uint64_t>(lock - ops.begin()) + 1);
      ClickButton(designer->btnSave1);
      ::_exit(designer->lastCompile.error.find("Another program changed") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    AddPageAndSave();
    const auto saved = testsupport::ReadFileTree(folder.Path());
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testsupport::ChangedFiles(saved, testsupport::ReadFileTree(folder.Path())), std::vector<std::string>{});
  }
}

// Two designers on one project: B adds a page and saves while A, opened
// before, holds a change of its own. A's save asks; unless told Yes it writes
// nothing and its close asks again; Yes replaces B's save, kept as the backup.
// A third run's save that lands while the question is open is no save the Yes
// agreed to: it is asked about anew (and kept on No).
TEST_F(WriteFaultSweep, ASaveAsksBeforeItReplacesAnotherRunsSave) {
  const fs::path web = folder.Path() / "Tarnwell";
  constexpr int kYesAsAThirdSaveLands = -1;
  for (const int answer : {0, IDNO, IDYES, kYesAsAThirdSaveLands}) {
    SCOPED_TRACE(answer);
    PutDemo();
    Open();
    MovePageUp();
    std::unique_ptr<TFormDesign1> a = std::move(designer);
    ASSERT_TRUE(AddPageAndSaveElsewhere());
    auto theirs = testsupport::ReadFileTree(web);
    int asked = 0;
    ClearMessageBoxLog();
    if (answer == kYesAsAThirdSaveLands) {
      Driver::OnMessageBox("Replace the project files", [&](const MessageBoxRecord&) {
        if (++asked > 1) return IDNO;
        EXPECT_TRUE(AddPageAndSaveElsewhere());
        theirs = testsupport::ReadFileTree(web);
        return IDYES;
      });
    } else if (answer != 0) {
      Driver::AnswerMessageBox("Replace the project files", answer);
    }
    ClickButton(a->btnSave2);
    EXPECT_EQ(a->Document().Modified(), answer != IDYES);
    if (answer == IDYES) {
      EXPECT_TRUE(ReadBytes(web / "Demo.xml.bak") == theirs.at("Demo.xml"));
      EXPECT_TRUE(ReadBytes(web / "Demo.xml") != theirs.at("Demo.xml"));
    } else {
      EXPECT_TRUE(testsupport::ReadFileTree(web) == theirs);
      bool canClose = true;
      a->FormCloseQuery(nullptr, canClose);
      EXPECT_FALSE(canClose);
    }
    EXPECT_EQ(BoxesWith("Replace the project files"), answer == IDYES ? 1 : answer == kYesAsAThirdSaveLands ? 3 : 2);
  }
}

// A's compile stores its change in the project file (the split layout: in
// its copy for the compile); B, opened after it, adds a page and saves, which
// moves that copy to the backup. A's close that cannot wait asks, as every
// save does: on No it writes nothing and fails (an error), says the changes
// are lost, names B's save as the last and the file that still holds what
// A's compile stored, with what replaces it; on Yes A's project replaces B's
// save, kept as the backup, and nothing fails.
TEST_F(WriteFaultSweep, ACloseAfterItsCompileAsksBeforeItReplacesALaterSave) {
  const fs::path web = folder.Path() / "Tarnwell";
  for (const bool split : {false, true})
    for (const bool changedSince : {false, true})
      for (const int answer : {IDNO, IDYES}) {
        if (split && answer == IDYES) continue;
        SCOPED_TRACE(std::string(split ? "split, " : "single file, ") +
                     (changedSince ? "a change since the compile, " : "no change since the compile, ") +
                     (answer == IDYES ? "Yes" : "No"));
        ASSERT_NO_FATAL_FAILURE(CompileAChange(changedSince, split));
        const std::string stored = ReadBytes(web / "Demo.xml");
        std::unique_ptr<TFormDesign1> a = std::move(designer);
        ASSERT_TRUE(AddPageAndSaveElsewhere());
        const auto theirs = testsupport::ReadFileTree(web);
        const std::string copy = split ? "Demo.xml" : "Demo.xml.bak", last = split ? "web.xml" : "Demo.xml";
        ASSERT_TRUE(theirs.at(copy) == stored);
        ClearMessageBoxLog();
        Driver::AnswerMessageBox("Replace the project files", answer);
        bool canClose = true;
        a->FCloseForced = true;
        a->FormCloseQuery(nullptr, canClose);
        EXPECT_EQ(BoxesWith("Replace the project files"), 1);
        EXPECT_EQ(a->Document().Modified(), answer != IDYES);
        const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
        ASSERT_FALSE(boxes.empty());
        const std::string said = boxes.back().text;
        if (answer == IDYES) {
          EXPECT_TRUE(ReadBytes(web / "Demo.xml.bak") == theirs.at("Demo.xml"));
          EXPECT_TRUE(ReadBytes(web / "Demo.xml") == a->Document().Parser().WriteNode(a->Document().Root(), 0));
          EXPECT_EQ(BoxesWith("changes are lost"), 0);
          continue;
        }
        EXPECT_TRUE(testsupport::ReadFileTree(web) == theirs);
        EXPECT_EQ(boxes.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << said;
        EXPECT_NE(
            said.find("changes are lost; \"" + (web / last).string() + "\" holds the project as it was last saved"),
            std::string::npos)
            << said;
        // The file the words name as holding the compile's copy holds it.
        EXPECT_NE(
            said.find("\"" + (web / copy).string() + "\"" +
                      (split ? ", the copy of the project that the compile reads," : "") +
                      " holds the project as this run's compile stored it, with the changes up to that compile, " +
                      (split ? "but the next compile replaces it" : "but it is a backup, which the next save")),
            std::string::npos)
            << said;
      }
}

// A's compile stores its change in the project file; A's close that cannot
// wait finds the lock taken by another run and writes nothing. Its words name
// the file that holds the project as the designer holds it, the project file,
// and say no change is lost; with a change since the compile that change is
// lost, and the backup holds the project as last saved.
TEST_F(WriteFaultSweep, ACloseRefusedAfterItsCompileStoredTheChangesSaysWhereTheyAre) {
  const fs::path web = folder.Path() / "Tarnwell";
  SetFolderLockWaitForTests(0);
  for (const bool changedSince : {false, true}) {
    SCOPED_TRACE(changedSince ? "a change since the compile" : "no change since the compile");
    ASSERT_NO_FATAL_FAILURE(CompileAChange(changedSince));
    const auto before = testsupport::ReadFileTree(web);
    ClearMessageBoxLog();
    bool canClose = true;
    designer->FCloseForced = true;
    // Another process holds the lock until the close is done, or the test
    // gives up: it ends when the test closes its end of the pipe.
    int held[2];
    int done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      ::close(done[1]);
      bool told = false;
      {
        const TFolderLock lock((web / ".~tarnwell~lock").string());
        char byte = lock.Held() ? 1 : 0;
        told = ::write(held[1], &byte, 1) == 1 && ::read(done[0], &byte, 1) >= 0;
      }
      ::_exit(told ? 0 : 1);
    }
    {
      const ScopeExit release([&] {
        for (const int fd : {held[0], held[1], done[0], done[1]}) ::close(fd);
        ::waitpid(other, nullptr, 0);
      });
      char byte = 0;
      ASSERT_EQ(::read(held[0], &byte, 1), 1);
      ASSERT_EQ(byte, 1);
      designer->FormCloseQuery(nullptr, canClose);
    }
    EXPECT_TRUE(testsupport::ReadFileTree(web) == before);
    const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string said = boxes.back().text;
    EXPECT_EQ(boxes.back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << said;
    EXPECT_EQ(said.find("changes are lost") != std::string::npos, changedSince) << said;
    // No advice to try again once the other program is done: the project closes.
    EXPECT_NE(said.find("another program is saving, compiling or opening the project in " + web.string() +
                        "/, so its files are left as they are. The project files on disk are as they were."),
              std::string::npos)
        << said;
    // The change since the compile is lost; those before it are in the project file.
    EXPECT_EQ(said.find("\"" + (web / "Demo.xml").string() +
                        "\" holds the project as this run's compile stored it, with the changes up to that compile.") !=
                  std::string::npos,
              changedSince)
        << said;
    const std::string named = changedSince ? "Demo.xml.bak" : "Demo.xml";
    EXPECT_NE(said.find("\"" + (web / named).string() + "\" holds the project as " +
                        (changedSince ? "it was last saved" : "this designer holds it, with the changes")),
              std::string::npos)
        << said;
    EXPECT_TRUE(before.at(named) == (changedSince
                                         ? ReadBytes(SourcePath("examples/demo/Tarnwell/Demo.xml"))
                                         : designer->Document().Parser().WriteNode(designer->Document().Root(), 0)));
    designer.reset();
  }
  SetFolderLockWaitForTests(-1);
}

// In the split layout a compile writes only its copy, so "web.xml" holds the
// last save; once another program empties it, puts its backup back in its
// place or puts a pipe there (also before the opening, which then loads the
// backup), no file holds it, and a close that loses the changes names the
// file that holds the save before that.
// The compile's copy is named too, until a save since (which holds those
// changes) makes it no state of its own.
struct TLastSaveGoneRow {
  const char* name;
  const char* named;        // the file named as holding the save before the last
  bool savedSince = false;  // saved after the compile, then changed again
  bool atOpening = false;   // there when the project is opened again, which loads the backup
};
const TLastSaveGoneRow kLastSaveGoneRows[] = {
    {"emptied", "web.xml.bak"},
    {"put back from its backup", "web.xml"},
    {"a pipe in its place", "web.xml.bak"},
    {"emptied", "web.xml.bak", true},
    {"a pipe in its place", "web.xml.bak", false, true},
};

TEST_F(WriteFaultSweep, AProjectFileNoLongerTheLastSaveIsNamedAsWhatItHolds) {
  const fs::path web = folder.Path() / "Tarnwell";
  for (const TLastSaveGoneRow& row : kLastSaveGoneRows) {
    SCOPED_TRACE(row.name);
    PutSplitDemo();
    Open();
    MovePageUp();
    ClickButton(designer->btnSave2);
    ASSERT_TRUE(fs::exists(web / "web.xml.bak"));
    const std::string name = row.name;
    const auto plant = [&] {
      if (name == "emptied") folder.Write("Tarnwell/web.xml", "");
      if (name == "put back from its backup")
        fs::copy_file(web / "web.xml.bak", web / "web.xml", fs::copy_options::overwrite_existing);
      if (name == "a pipe in its place") {
        fs::remove(web / "web.xml");
        ASSERT_EQ(::mkfifo((web / "web.xml").c_str(), 0600), 0);
      }
    };
    if (row.atOpening) plant();
    // A page added: the project differs from each of its saves.
    Open();
    ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
    Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
    ClickButton(designer->btnAddPage);
    // A project file that the opening could not read is no project to compile.
    if (!row.atOpening) {
      ClickButton(designer->btnSave1);
      ASSERT_EQ(designer->lastCompile.outcome, TCompileOutcome::kCompiled);
    }
    if (row.savedSince) {
      ClickButton(designer->btnSave2);
      ASSERT_FALSE(designer->Document().Modified());
      MovePageUp();
    }
    if (!row.atOpening) plant();
    ClearMessageBoxLog();
    bool canClose = true;
    designer->FCloseForced = true;
    designer->FormCloseQuery(nullptr, canClose);
    ASSERT_FALSE(MessageBoxLog().empty());
    const std::string said = MessageBoxLog().back().text;
    EXPECT_NE(said.find("changes are lost; no file holds the project as it was last saved: \"" +
                        (web / row.named).string() + "\" holds it as it was saved before that."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("as this run's compile stored it") != std::string::npos, !row.savedSince && !row.atOpening)
        << said;
    designer.reset();
  }
}

// Another program's change in "pages\" of a split project while a run has it
// open: an entry that no page names (a file, a pipe, a folder; new, or there
// at the opening) is no change, and goes into the run's next two page sets of
// its kind; the file of a page that the run read or writes is, and the save
// asks (unanswered: No, nothing written).
enum class TEntry { kText, kPipe, kFolder };
void Make(TEntry kind, const fs::path& path) {
  if (kind == TEntry::kPipe) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0640), 0);
    return;
  }
  if (kind == TEntry::kFolder) fs::create_directory(path);
  std::ofstream(kind == TEntry::kFolder ? path / "draft.txt" : path) << "theirs\n";
}
// The kind and content of an entry, as the test compares them.
std::string EntryHeld(const fs::path& path) {
  std::string held = std::to_string(static_cast<int>(fs::symlink_status(path).type()));
  if (fs::is_regular_file(fs::symlink_status(path))) return held + ReadBytes(path);
  for (const auto& [name, bytes] : testsupport::ReadFileTree(path)) held += " " + name + "=" + bytes;
  return held;
}

struct TPagesEntryRow {
  const char* name;
  TChange change;     // the run's: kAddPage, or kDeletePage of the first page ("Overview")
  const char* entry;  // in "pages\"
  TEntry kind;        // the other program's
  bool asked;
  bool laid = false;  // the entry, a file of the user's, is there at the opening
};
const TPagesEntryRow kPagesEntryRows[] = {
    {"a file added", TChange::kAddPage, "notes.txt", TEntry::kText, false},
    {"a pipe added", TChange::kAddPage, "pipe", TEntry::kPipe, false},
    {"a folder added", TChange::kAddPage, "drafts", TEntry::kFolder, false},
    {"a file of the user's edited", TChange::kAddPage, "notes.txt", TEntry::kText, false, true},
    {"a file of the user's edited, page deleted", TChange::kDeletePage, "notes.txt", TEntry::kText, false, true},
    {"a page's file edited", TChange::kAddPage, "SETTINGS.XML", TEntry::kText, true},
    {"the file of the page deleted edited", TChange::kDeletePage, "OVERVIEW.XML", TEntry::kText, true},
};

TEST_F(WriteFaultSweep, AnEntryAmongThePagesIsAskedAboutOnlyWhenAPageNamesIt) {
  const fs::path web = folder.Path() / "Tarnwell";
  for (const TPagesEntryRow& row : kPagesEntryRows) {
    SCOPED_TRACE(row.name);
    PutSplitDemo();
    if (row.laid) folder.Write(std::string("Tarnwell/pages/") + row.entry, "my notes\n");
    Open();
    Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
    ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
    if (row.change == TChange::kAddPage) {
      ClickButton(designer->btnAddPage);
    } else {
      ASSERT_EQ(designer->tvPageList->Selected()->Text(), "Overview");
      Driver::AnswerMessageBox("Are you sure", IDYES);
      ClickButton(designer->btnDeletePage);
    }
    Make(row.kind, web / "pages" / row.entry);
    const std::string theirs = EntryHeld(web / "pages" / row.entry);
    const std::string project = ReadBytes(web / "web.xml");
    ClearMessageBoxLog();
    ClickButton(designer->btnSave2);
    EXPECT_EQ(BoxesWith("Replace the project files"), row.asked ? 1 : 0) << Told();
    EXPECT_EQ(designer->Document().Modified(), row.asked);
    EXPECT_EQ(ReadBytes(web / "web.xml") == project, row.asked);
    EXPECT_EQ(EntryHeld(web / "pages" / row.entry), theirs);
    if (!row.asked) {
      ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
      ClickButton(designer->btnAddPage);
      ClickButton(designer->btnSave2);
      EXPECT_FALSE(designer->Document().Modified()) << Told();
      EXPECT_EQ(EntryHeld(web / "pages" / row.entry), theirs);
      EXPECT_EQ(EntryHeld(web / "pages.bak" / row.entry), theirs);
    }
    designer.reset();
  }
}

// The commands and dialogs that write files beside the project's save (the
// settings file with the dialogs' sizes and places, the global settings'
// marker files, the save's ST constants file), run with each of their file
// operations failing in turn, and
// failing with every operation after it (a full disk): nothing is thrown, the
// user is told in one box when a file was left as it was, and what the
// command changed in the project is saved at the close all the same.
struct TSettingsFaultRow {
  const char* name;
  const char* command;  // the designer's button or menu item
  std::vector<std::pair<const char*, Driver::ModalHandler>> answers;
  std::vector<const char*> before = {};  // clicked first, without a fault: a change to be saved at the close
};
TModalResult Ok(TCustomForm&) { return mrOk; }
const TSettingsFaultRow kSettingsFaultRows[] = {
    {"Add page", "btnAddPage", {{"TFormPageProperties", Ok}}},
    {"Add page from the menu, with the placeholders",
     "Addpage1",
     {{"TFormPlaceHolders", Ok},
      {"TFormPageProperties",
       [](TCustomForm& form) {
         Driver::Click(dynamic_cast<TControl*>(form.FindComponent("btnPlaceHolders")));
         return mrOk;
       }}}},
    {"Images manager", "btnImageManager", {{"TFormImageManager", [](TCustomForm&) { return mrCancel; }}}},
    {"Password settings", "btnPass", {{"TFormPasswords", Ok}}},
    {"Object list", "tbObjectList", {{"TFormObjectList", Ok}}},
    // A project with operator panels: the save writes the ST constants file.
    {"Save, with the ST constants file", "btnSave2", {}, {"btnPageDown"}},
    {"Global settings, markers set and removed",
     "btnGlobal",
     {{"TFormGlobalSettings",
       [](TCustomForm& form) {
         auto& settings = dynamic_cast<TFormGlobalSettings&>(form);
         settings.DisableTdi1->SetChecked(true);
         settings.cbGenarateEveryTime->SetChecked(false);
         return mrOk;
       }}}},
    // One file a language, in "Language" made when missing.
    {"Export texts after a page move", "ExportTexts1", {}, {"btnPageDown"}},
    // The import's own save, of a project saved before, writes the settings
    // file alone (the save tables sweep the project's files); then its report.
    {"Import texts", "ImportTexts1", {}, {"btnPageDown", "btnSave2", "ExportTexts1"}},
};

TEST_F(WriteFaultSweep, SettingsNotWrittenAreToldOnceACommandAndTheChangesSavedAtTheClose) {
  // The files but the ST constants file, which the save's own box tells of,
  // and the temporary files that the next save sweeps.
  const auto files = [this] {
    return writefault::Snapshot(folder.Path() / "Tarnwell", [](const std::string& name) {
      return name != kStConstantsFileName && !IsLeftover(name);
    });
  };
  // The ST constants file as a project that lost its panels left it.
  const std::string stBefore = "(* Tarnwell Constants *)\r\n\r\n";
  const auto stFile = [this] { return ReadBytes(folder.Path() / "Tarnwell" / kStConstantsFileName); };
  // The boxes that told of files kept as they were; of the ST constants
  // file (st), as an error, which fails a halvex run. A save's time not
  // recorded counts where the command is the save: a command that saves on
  // its way has its time stamped again by the close's save.
  const auto told = [](const std::vector<MessageBoxRecord>& boxes, bool st, bool saves = true) {
    return std::count_if(boxes.begin(), boxes.end(), [st, saves](const MessageBoxRecord& box) {
      return box.text.find("the ST constants file") != std::string::npos
                 ? st && (box.flags & MB_ICONMASK) == MB_ICONERROR
                 : !st && (box.text.ends_with("the time of this save is not recorded.")
                               ? saves
                               : box.text.find("could not be written") != std::string::npos);
    });
  };
  for (const TSettingsFaultRow& row : kSettingsFaultRows) {
    SCOPED_TRACE(row.name);
    // The command on the demo opened afresh, then the close, which saves a
    // changed project; answers the boxes that told of files not written.
    const auto run = [&](TFileOpFault fault, std::uint64_t op, std::vector<TFileOpRecord>* ops) {
      PutDemo();
      folder.Write(std::string("Tarnwell/") + kStConstantsFileName, stBefore);
      Open();
      sweepHost->stConstants = true;
      for (const auto& [form, answer] : row.answers) Driver::OnModal(form, answer);
      const auto click = [this](const char* name) {
        TComponent* command = designer->FindComponent(name);
        if (auto* item = dynamic_cast<TMenuItem*>(command))
          item->Click();
        else
          Driver::Click(dynamic_cast<TControl*>(command));
      };
      for (const char* name : row.before) click(name);
      ClearMessageBoxLog();
      {
        const FileOpFaultScope scope(fault, op);
        if (ops != nullptr) SetFileOpRecorderForTests(ops);
        click(row.command);
      }
      const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
      bool canClose = true;
      designer->FCloseForced = true;
      designer->FormCloseQuery(nullptr, canClose);
      designer.reset();
      return boxes;
    };
    std::vector<TFileOpRecord> ops;
    const std::vector<MessageBoxRecord> clean = run(TFileOpFault::kNone, 0, &ops);
    EXPECT_EQ(told(clean, false) + told(clean, true), 0);
    const writefault::TFiles after = files();
    const std::string stAfter = stFile();
    ASSERT_FALSE(ops.empty());
    for (const TFileOpFault fault : {TFileOpFault::kFail, TFileOpFault::kHalt}) {
      for (std::uint64_t n = 1; n <= ops.size(); ++n) {
        const std::string name =
            (fault == TFileOpFault::kHalt ? "failed from " : "failed at ") + DescribeFileOp(ops[n - 1]);
        std::vector<MessageBoxRecord> boxes;
        EXPECT_NO_THROW(boxes = run(fault, n, nullptr)) << name;
        const writefault::TFiles now = files();
        EXPECT_EQ(now.at("Demo.xml"), after.at("Demo.xml")) << name;
        EXPECT_EQ(told(boxes, false, std::string(row.command) == "btnSave2"), now == after ? 0 : 1) << name;
        // A box tells why a file was not written, and lists files only when it has some to list.
        for (const MessageBoxRecord& box : boxes) {
          EXPECT_EQ(box.text.find("could not be written;"), std::string::npos) << name << ": " << box.text;
          EXPECT_FALSE(box.text.ends_with("generated:\r\n")) << name;
        }
        // The ST constants file is whole, as before the save or after it; the
        // save said when it is not in.
        EXPECT_TRUE(stFile() == stAfter || stFile() == stBefore) << name;
        EXPECT_EQ(told(boxes, true), stFile() == stAfter ? 0 : 1) << name;
      }
    }
  }
}

}  // namespace
