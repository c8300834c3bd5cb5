// A full disk at every write of the designer's commands that write the
// user's files: the save (one project file with its backups, or "web.xml"
// with a file a page) and the save and compile. Whichever write fails, every
// file of the web project holds its state of before or after the command,
// the user is told, and the command's result says it failed. A project file
// that could not be read is neither saved nor compiled over. The commands
// that write files beside the project's save go on and tell it once.

#include <regex>

#include "tests/designer/window/WriteFaultSweepFixture.h"

using namespace writefaultsweep;

namespace {

// One project file with its backups, then "web.xml" with a file a page.
TEST_F(WriteFaultSweep, SaveKeepsEachFileOldOrNewAndTellsTheUser) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split layout" : "one file");
    Sweep([this, split] { split ? PutSplitDemo() : PutDemo(); },
          [this] {
            Open();
            MovePageUp();
          },
          [this] { ClickButton(designer->btnSave2); }, [this] { return designer->Document().Modified(); });
  }
}

TEST_F(WriteFaultSweep, SaveAndCompileKeepsEachFileOldOrNewAndTellsTheUser) {
  Sweep([this] { PutDemo(); }, [this] { Open(); }, [this] { ClickButton(designer->btnSave1); },
        [this] { return designer->lastCompile.outcome == TCompileOutcome::kFailed; });
}

TEST_F(WriteFaultSweep, ADamagedProjectFileIsNeitherSavedOverNorCompiledOver) {
  PutDemo();
  const std::string damaged = ReadBytes(folder.Path() / "Tarnwell/Demo.xml").substr(0, 300);
  folder.Write("Tarnwell/Demo.xml", damaged);
  Open();
  MovePageUp();
  ClickButton(designer->btnSave2);
  ClickButton(designer->btnSave1);
  EXPECT_EQ(designer->lastCompile.outcome, TCompileOutcome::kFailed);
  EXPECT_EQ(ReadBytes(folder.Path() / "Tarnwell/Demo.xml"), damaged);
  // The load's warning, then the save's refusal.
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_NE(MessageBoxLog()[1].text.find("is not overwritten"), std::string::npos);
  ASSERT_EQ(sweepHost->compileHost.messages.size(), 1u);
  EXPECT_NE(sweepHost->compileHost.messages[0].second.find("is not overwritten"), std::string::npos);
  // Moved away, it makes room for the project the designer holds.
  fs::rename(folder.Path() / "Tarnwell/Demo.xml", folder.Path() / "Demo.xml.damaged");
  ClickButton(designer->btnSave2);
  EXPECT_FALSE(designer->Document().Modified());
  EXPECT_TRUE(fs::exists(folder.Path() / "Tarnwell/Demo.xml"));
}

// Each file operation of a save failing in turn, and the run killed at each:
// the project files are the old set whole or the new set whole, the backups
// keep the last saved state, the message says which set is on disk, and the
// next opening leaves no staged file and reads the project without a fault,
// but for a staged file that a kill before the journal left unlike the one it
// was to replace: that one may hold the last save, so it stays, and is told.
struct TSaveFaultRow {
  const char* name;
  bool split;
  bool backups;  // earlier backups beside the files (a save of a change before)
  TChange change;
  TOccasion occasion;
  bool notes = false;  // a file of the user's among the page files
  // One file again, with the page set of an earlier split layout left in
  // "pages.bak\" (the save then makes "pages\" anew beside it).
  bool pagesBakLeft = false;
  bool pipe = false;  // a pipe of the user's among the page files
};
constexpr TSaveFaultRow kSaveFaultRows[] = {
    {"one file, page moved, Save button", false, true, TChange::kMovePage, TOccasion::kSaveButton},
    {"one file, no backups, page added, close", false, false, TChange::kAddPage, TOccasion::kClose},
    {"one file, page deleted, compile", false, true, TChange::kDeletePage, TOccasion::kCompile},
    {"one file, no backups, page moved, compile", false, false, TChange::kMovePage, TOccasion::kCompile},
    {"split, page moved, close", true, true, TChange::kMovePage, TOccasion::kClose},
    {"split, page added, Save button", true, true, TChange::kAddPage, TOccasion::kSaveButton},
    {"split, no backups, page deleted, Save button", true, false, TChange::kDeletePage, TOccasion::kSaveButton},
    {"split, no backups, page added, close", true, false, TChange::kAddPage, TOccasion::kClose},
    {"split, notes among the pages, page added, Save button", true, true, TChange::kAddPage, TOccasion::kSaveButton,
     true},
    {"one file with a pages backup, split, Save button", true, true, TChange::kSplit, TOccasion::kSaveButton, false,
     true},
    {"split, a pipe among the pages, page added, Save button", true, true, TChange::kAddPage, TOccasion::kSaveButton,
     false, false, true},
};

// The load's messages, one a line.
struct TLoadUi : TProjectDocumentUi {
  void ShowMessage(const std::string& text, const std::string&, TIcon) override { messages += text + "\n"; }
  void Trace(const std::string&) override {}
  std::string messages;
};

class SaveFaultTable : public WriteFaultSweep, public ::testing::WithParamInterface<TSaveFaultRow> {};

TEST_P(SaveFaultTable, EveryFileStepFailingOrKilledLeavesTheOldOrTheNewProject) {
  const fs::path web = folder.Path() / "Tarnwell";
  const fs::path laid = folder.Path() / "laid";
  const TSaveFaultRow& row = GetParam();
  {
    const auto lay = [&] {
      row.split ? PutSplitDemo() : PutDemo();
      if (row.notes) folder.Write("Tarnwell/pages/drafts/notes.txt", "my notes\n");
      if (!row.backups) {
        for (const char* name : {"Demo.xml.bak", "Demo.xml.bak.big", "web.xml.bak", "pages.bak"})
          fs::remove_all(web / name);
      } else if (row.split) {
        Open();
        MovePageUp();
        ClickButton(designer->btnSave2);
        designer.reset();
      }
      if (row.pagesBakLeft) {
        for (const char* name : {"web.xml", "web.xml.bak", "pages.bak"}) fs::remove_all(web / name);
        fs::rename(web / "pages", web / "pages.bak");
      }
      fs::remove_all(folder.Path() / "SendRoot");
      fs::copy(web, laid, fs::copy_options::recursive);
    };
    // The files as laid once, put back for each run.
    const auto put = [&] {
      fs::remove_all(web);
      fs::remove_all(folder.Path() / "SendRoot");
      fs::copy(laid, web, fs::copy_options::recursive);
      if (row.pipe) {
        ASSERT_EQ(::mkfifo((web / "pages/pipe").c_str(), 0600), 0);
      }
    };
    const auto prepare = [&] {
      Open();
      if (row.change == TChange::kMovePage) MovePageUp();
      if (row.change == TChange::kSplit) {
        designer->Document().SetSplitLayout(true);
        designer->SetModified();
      }
      ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
      if (row.change == TChange::kAddPage) {
        Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
        ClickButton(designer->btnAddPage);
      }
      if (row.change == TChange::kDeletePage) {
        Driver::AnswerMessageBox("Are you sure", IDYES);
        ClickButton(designer->btnDeletePage);
      }
      ClearMessageBoxLog();
      sweepHost->compileHost.messages.clear();
    };
    const auto act = [&] {
      bool canClose = true;
      if (row.occasion == TOccasion::kSaveButton) ClickButton(designer->btnSave2);
      if (row.occasion == TOccasion::kCompile) ClickButton(designer->btnSave1);
      if (row.occasion == TOccasion::kClose) {
        designer->FCloseForced = true;
        designer->FormCloseQuery(nullptr, canClose);
      }
    };
    const auto failed = [&] {
      return row.occasion == TOccasion::kCompile ? designer->lastCompile.outcome == TCompileOutcome::kFailed
                                                 : designer->Document().Modified();
    };
    // The run without a fault, with its file operations.
    lay();
    put();
    Open();
    const TProjectLocation location = designer->Host().ProjectLocation();
    designer.reset();
    const writefault::TFiles before = writefault::Snapshot(web, IsProjectFile);
    const writefault::TFiles backupsBefore = writefault::Snapshot(web, IsBackup);
    prepare();
    std::vector<TFileOpRecord> ops;
    {
      const FileOpFaultScope record(&ops);
      act();
    }
    const writefault::TFiles after = writefault::Snapshot(web, IsProjectFile);
    const writefault::TFiles backupsAfter = writefault::Snapshot(web, IsBackup);
    designer.reset();
    ASSERT_NE(before, after);
    // The last saved state stays in a backup.
    const std::string mainFile = row.split ? "web.xml" : "Demo.xml";
    EXPECT_TRUE(before.count(mainFile) == 0 || (backupsAfter.count(mainFile + ".bak") != 0 &&
                                                backupsAfter.at(mainFile + ".bak") == before.at(mainFile)));
    // The steps on the project's files; of a compile, those of its project copy.
    // Of the steps on the files of the staged page set, or of the old set
    // deleted, that differ only by the file's name, the first file's and the
    // last file's prove what the others would: the others are left out.
    const auto split = [&](std::uint64_t n) {
      const std::string& path = ops[n - 1].path;
      const std::string file = path.substr(path.rfind('/') + 1);
      return std::pair{std::to_string(static_cast<int>(ops[n - 1].kind)) + path.substr(0, path.rfind('/')),
                       file.substr(0, file.find(".~tarnwell~"))};
    };
    std::map<std::string, std::pair<std::string, std::string>> ends;  // by kind and folder: the first and last file
    for (std::uint64_t n = 1; n <= ops.size(); ++n) {
      const auto [kind, file] = split(n);
      ends.try_emplace(kind, file, file).first->second.second = file;
    }
    std::vector<std::uint64_t> steps;
    for (std::uint64_t n = 1; n <= ops.size(); ++n) {
      const auto [kind, file] = split(n);
      const bool inSet = kind.find("~tarnwell~save-pages") != std::string::npos ||
                         kind.find("~tarnwell~save-gone") != std::string::npos;
      if (inSet && file != ends.at(kind).first && file != ends.at(kind).second) continue;
      if (ops[n - 1].path.find(row.occasion == TOccasion::kCompile ? "/Tarnwell/Demo.xml" : "/Tarnwell/") !=
          std::string::npos)
        steps.push_back(n);
    }
    using TSet = std::pair<writefault::TFiles, writefault::TFiles>;
    const auto set = [&] {
      return TSet{writefault::Snapshot(web, IsProjectFile), writefault::Snapshot(web, IsBackup)};
    };
    const TSet oldSet{before, backupsBefore};
    const TSet newSet{after, backupsAfter};
    // The save's entries by top name ("pages/": its files' names and texts),
    // and the words a message has for each content.
    const auto tops = [](const writefault::TFiles& files) {
      std::map<std::string, std::string> top;
      for (const auto& [name, text] : files) {
        const std::size_t cut = std::min(name.find('/'), name.size());
        top[name.substr(0, cut + (cut < name.size() ? 1 : 0))] += name.substr(cut) + "\n" + text;
      }
      return top;
    };
    auto old = tops(before), saved = tops(after), oldBackups = tops(backupsBefore);
    const std::pair<std::string, const char*> words[] = {
        {saved[mainFile], "holds the project as saved now"},
        {old[mainFile], "holds the project as it was"},
        {oldBackups[mainFile + ".bak"], "holds the project's backup as it was"},
        {oldBackups[mainFile + ".bak.big"], "holds the copy of the project's largest backup as it was"},
        {saved["pages/"], "holds the pages as saved now"},
        {old["pages/"], "holds the pages as they were"},
        {oldBackups["pages.bak/"], "holds the backup of the pages as it was"}};
    // The pages are the save's only when it changed them; its journal and
    // its live mark hold no state of the project.
    const auto own = [&](const std::string& name) {
      return (name.starts_with(mainFile) || (saved["pages/"] != old["pages/"] && name.starts_with("pages"))) &&
             !name.ends_with("save-journal") && !name.ends_with("save-live");
    };
    // Each step failing, and each killed; and each forward rename after the
    // journal failing together with each later rename of the run (a step of
    // its undo) or the deletion of its journal: those runs are learnt from
    // the operations of the run that fails at the rename alone, and join the
    // runs as they are learnt.
    std::vector<std::tuple<TFileOpFault, std::uint64_t, std::uint64_t>> runs;
    for (const TFileOpFault fault : {TFileOpFault::kFail, TFileOpFault::kHalt})
      for (const std::uint64_t n : steps) runs.emplace_back(fault, n, 0);
    const auto journalAt = std::find_if(ops.begin(), ops.end(), [](const TFileOpRecord& op) {
      return op.kind == TFileOp::kRename && op.target.ends_with("save-journal");
    });
    // What the save writes beside the project's files is on the disk before
    // its journal says it is there: each file made there (a writer's
    // temporary file is flushed by its writer) is flushed first.
    for (auto op = ops.begin(); op < journalAt; ++op)
      if (op->kind == TFileOp::kCreate && op->path.find("~tarnwell~save-") != std::string::npos &&
          !op->path.ends_with("save-live") && !IsOwnTemporaryFileName(fs::path(op->path).filename().string())) {
        EXPECT_TRUE(std::any_of(op, journalAt, [&](auto& f) {
          return f.kind == TFileOp::kFlush && f.path == op->path;
        })) << DescribeFileOp(*op);
      }
    const auto hasUndo = [&](std::uint64_t n) {
      return ops.begin() + static_cast<std::ptrdiff_t>(n) > journalAt + 1 && ops[n - 1].kind == TFileOp::kRename;
    };
    // A killed run: every operation from the step on fails, so the files are
    // left as a kill there leaves them, and the designer is dropped with them.
    for (std::size_t at = 0; at < runs.size(); ++at) {
      const auto [fault, n, m] = runs[at];
      const bool kill = fault == TFileOpFault::kHalt;
      const std::string run = (kill ? "killed at " : "failed at ") + DescribeFileOp(ops[n - 1]) +
                              (m != 0 ? " and its undo's operation " + std::to_string(m) : "");
      put();
      prepare();
      std::vector<TFileOpRecord> failing;
      {
        const FileOpFaultScope scope(fault, n);
        if (m != 0) ArmFileOpFailuresForTests({n, m});
        if (!kill && m == 0 && hasUndo(n)) SetFileOpRecorderForTests(&failing);
        act();
      }
      for (std::uint64_t undo = n + 1; undo <= failing.size(); ++undo)
        if (failing[undo - 1].kind == TFileOp::kRename || failing[undo - 1].path.ends_with("save-journal"))
          runs.emplace_back(TFileOpFault::kFail, n, undo);
      // The files and their backups are one set: all before, or all after,
      // and the command says it failed exactly when it is not in; a save
      // that could not put its files back says where they stand, and the
      // next opening makes that true.
      const TSet now = set();
      const bool journal = fs::exists(web / (mainFile + ".~tarnwell~save-journal"));
      const bool putBack = Told().find("could not all be put back") != std::string::npos;
      if (!kill) {
        EXPECT_TRUE(m != 0 || now == oldSet || now == newSet) << run;
        EXPECT_EQ(failed(), now != newSet) << run;
      }
      const bool asTheyWere = Told().find("on disk are as they were") != std::string::npos ||
                              Told().find("kept as it was") != std::string::npos;
      EXPECT_TRUE(kill || !failed() || asTheyWere || putBack) << run << ": " << Told();
      // A step refused names the system's reason for it.
      EXPECT_TRUE(kill || !failed() || row.occasion == TOccasion::kCompile ||
                  Told().find(ErrnoText(DefaultFileOpError(ops[n - 1].kind))) != std::string::npos)
          << run << ": " << Told();
      EXPECT_TRUE(now == oldSet || now == newSet || (putBack && !asTheyWere)) << run << ": " << Told();
      // What each of the save's files holds, by the words for its content;
      // and the last saved state is in one of them.
      for (const auto& [name, content] : tops(writefault::Snapshot(web, own))) {
        const auto word = std::find_if(std::begin(words), std::end(words),
                                       [&](const auto& w) { return !w.first.empty() && w.first == content; });
        const std::string fact = (web / name).string() + " " +
                                 (word != std::end(words) ? word->second : "holds neither what the save wrote nor");
        // A backup that the save did not replace (a compile's) is not in its
        // journal, which then tells nothing of what it holds.
        const bool there = IsBackup(name) && Told().find((web / name).string() + " is there") != std::string::npos;
        EXPECT_TRUE(!putBack || there || Told().find(fact) != std::string::npos) << run << ": " << fact << "\n"
                                                                                 << Told();
      }
      EXPECT_TRUE(!putBack || fs::exists(web / mainFile) || Told().find(mainFile + " is missing") != std::string::npos);
      EXPECT_TRUE(!putBack ||
                  (Told().find("next opening of the project finishes the save") != std::string::npos) == journal)
          << run << ": " << Told();
      EXPECT_TRUE(!putBack || !journal || Told().find("changes are lost") == std::string::npos) << run;
      // A save that is in but could not remove what it left says so, naming its journal.
      EXPECT_TRUE(kill || !journal || now != newSet ||
                  (Told().find("is saved, but cannot delete") != std::string::npos &&
                   Told().find((web / (mainFile + ".~tarnwell~save-journal")).string()) != std::string::npos))
          << run << ": " << Told();
      const auto all = tops(writefault::Snapshot(web, [](const std::string&) { return true; }));
      for (const std::string& name : {mainFile, std::string("pages/")}) {
        EXPECT_TRUE(old[name].empty() ||
                    std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.second == old[name]; }))
            << run << ": the last saved " << name << " is in no file";
      }
      designer.reset();
      // The next opening finishes or undoes what a kill stopped, and reads
      // the project without a word; only a kill before the journal that
      // left a staged file or page set unlike the one it was to replace
      // keeps every staged file, saying it may hold the last save.
      const writefault::TFiles stopped = writefault::Snapshot(web, IsProjectFile);
      const auto staged = [&] {
        return writefault::Snapshot(web, [](const std::string& name) {
          const std::size_t mark = name.rfind("~tarnwell~");
          return mark != std::string::npos && name.find("~tarnwell~save-", mark) == mark &&
                 !name.ends_with("save-live");
        });
      };
      const writefault::TFiles stagedBefore = staged();
      bool kept = false;
      ClearMessageBoxLog();
      {
        TLoadUi loadUi;
        TProjectDocument reopened(loadUi);
        reopened.LoadProject(location, 5, 5);
        kept = !journal && loadUi.messages.find("may be the last save") != std::string::npos;
        EXPECT_TRUE(loadUi.messages.empty() || kept) << run << ": " << loadUi.messages;
      }
      EXPECT_TRUE(!kept || staged() == stagedBefore) << run;
      const TSet reopened = set();
      EXPECT_TRUE(reopened == oldSet || reopened == newSet) << run;
      if (journal) {
        EXPECT_TRUE(reopened == newSet) << run;
      } else if (!kill) {
        EXPECT_TRUE(reopened.first == stopped) << run;
      }
      EXPECT_TRUE(kept || writefault::Snapshot(web, IsLeftover).empty()) << run;
    }
  }
}

// The project file's text with eleven bytes changed and four more set so
// that its size and CRC-32 stay those of the text.
std::string SameCrcOtherBytes(std::string text) {
  const auto crc = [](const std::string& bytes) {
    return Crc32::Of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  };
  const std::uint32_t wanted = crc(text);
  for (std::size_t i = 100; i < 111; ++i) text[i] = static_cast<char>(text[i] ^ 0x20);
  // Of equal lengths, the CRC of a text with bits flipped is its CRC XOR a
  // linear function of the flips: the flips of the 32 bits at 200 that
  // bring the CRC back solve 32 equations over GF(2).
  const std::uint32_t base = crc(text);
  std::uint32_t rows[32];
  std::uint32_t picks[32];
  for (int bit = 0; bit < 32; ++bit) {
    std::string flipped = text;
    flipped[200 + bit / 8] = static_cast<char>(flipped[200 + bit / 8] ^ (1 << (bit % 8)));
    rows[bit] = crc(flipped) ^ base;
    picks[bit] = 1u << bit;
  }
  std::uint32_t rest = wanted ^ base, chosen = 0;
  for (int col = 31, rank = 0; col >= 0; --col) {
    const auto pivot = std::find_if(rows + rank, rows + 32, [&](std::uint32_t r) { return (r >> col & 1u) != 0; });
    if (pivot == rows + 32) continue;
    std::swap(*pivot, rows[rank]);
    std::swap(picks[pivot - rows], picks[rank]);
    for (int other = 0; other < 32; ++other)
      if (other != rank && (rows[other] >> col & 1u) != 0) {
        rows[other] ^= rows[rank];
        picks[other] ^= picks[rank];
      }
    if ((rest >> col & 1u) != 0) {
      rest ^= rows[rank];
      chosen ^= picks[rank];
    }
    ++rank;
  }
  for (int bit = 0; bit < 32; ++bit)
    if ((chosen >> bit & 1u) != 0) text[200 + bit / 8] = static_cast<char>(text[200 + bit / 8] ^ (1 << (bit % 8)));
  return text;
}

// Names like a save's that no save of this program staged stay as they are
// through a load, a save and a compile; a copy of the project's own file or
// pages that a killed save of ours staged before its journal goes, and so
// does a staged page folder that holds nothing but a dead writer's temporary
// file; a staged file that no longer holds what its journal lists is left
// alone, and the save that it blocks says so; so is one that differs from the
// file it was to replace only in bytes that its size and checksum miss.
struct TPlantedRow {
  bool split;
  const char* path;
  const char* content;  // null: the first 3,000 bytes of the project file
  bool kept;
  const char* copyOf = nullptr;    // else a copy of this file or folder of the project
  bool forged = false;             // else the project file, of the same size and CRC-32 but not the same bytes
  const char* told = nullptr;      // what the save and the compile, both refused, say
  const char* userFile = nullptr;  // a file of the user's among the page files, laid first
  const char* goneFile = nullptr;  // a file of the user's in a folder at the name a deleted folder takes, kept
};
constexpr TPlantedRow kPlantedRows[] = {
    {false, "pages.old/MYDRAFT.XML", "<draft />", true},
    {false, "pages.new/MYDRAFT.XML", "<draft />", true},
    {false, "Demo.xml.bak.new", nullptr, true},
    {false, "Demo.xml.new", "<web />", true},
    {false, "Demo.xml.commit", "", true},
    {true, "web.xml.bak.new", nullptr, true},
    {true, "pages.old/MYDRAFT.XML", "<draft />", true},
    {true, "pages/notes.txt", "my notes", true},
    {false, "Demo.xml.~tarnwell~save-new", nullptr, false, "Demo.xml"},
    {true, "web.xml.~tarnwell~save-pages", nullptr, false, "pages"},
    {true, "web.xml.~tarnwell~save-pages/", "", false},  // an empty folder: a save stopped right after making it
    {false, "Demo.xml.~tarnwell~123_abcdef", "", false},
    {true, "web.xml.~tarnwell~save-pages/OVERVIEW.XML.~tarnwell~123_abcdef", "<page", false},
    {false, "Demo.xml.~tarnwell~save-new", nullptr, true, nullptr, true,
     "save-new holds the project as the interrupted"},
    // The project file is not told as holding what only its size and checksum share.
    {false, "Demo.xml.~tarnwell~save-new", nullptr, true, nullptr, true, "Tarnwell/Demo.xml is there ("},
    // A backslash in a name is a letter of it: the copy of "pages\" is alike to it.
    {true, "web.xml.~tarnwell~save-pages", nullptr, false, "pages", false, nullptr, "a\\b.txt"},
    // A folder on its way out, without a journal: a copy of the pages goes, anything else stays.
    {true, "web.xml.~tarnwell~save-gone", nullptr, false, "pages"},
    {false, "Demo.xml.~tarnwell~save-gone/notes.txt", "my notes", true, nullptr, false,
     "Demo.xml.~tarnwell~save-gone/ is there"},
    // Beside a file that is no journal of ours, no folder there is a save's leftover.
    {false, "Demo.xml.~tarnwell~save-journal", "my notes", true, nullptr, false,
     "save-journal does not hold what the interrupted save staged", nullptr, "Demo.xml.~tarnwell~save-gone/notes.txt"},
};

TEST_F(WriteFaultSweep, NamesNoSaveOfOursStagedAreLeftAlone) {
  for (const TPlantedRow& row : kPlantedRows) {
    SCOPED_TRACE(row.path);
    row.split ? PutSplitDemo() : PutDemo();
    ClearMessageBoxLog();
    if (row.userFile != nullptr) std::ofstream(folder.Path() / "Tarnwell/pages" / row.userFile) << "my notes";
    if (row.goneFile != nullptr) {
      fs::create_directories((folder.Path() / "Tarnwell" / row.goneFile).parent_path());
      folder.Write(std::string("Tarnwell/") + row.goneFile, "my notes");
    }
    const fs::path planted = folder.Path() / "Tarnwell" / row.path;
    fs::create_directories(planted.parent_path());
    const std::string project = ReadBytes(folder.Path() / "Tarnwell" / (row.split ? "web.xml" : "Demo.xml"));
    const std::string content = row.forged               ? SameCrcOtherBytes(project)
                                : row.content != nullptr ? row.content
                                                         : project.substr(0, 3000);
    const auto crc = [](const std::string& bytes) {
      return Crc32::Of(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    };
    ASSERT_TRUE(!row.forged ||
                (content != project && content.size() == project.size() && crc(content) == crc(project)));
    if (row.copyOf != nullptr)
      fs::copy(folder.Path() / "Tarnwell" / row.copyOf, planted, fs::copy_options::recursive);
    else if (!std::string_view(row.path).ends_with('/'))
      folder.Write(std::string("Tarnwell/") + row.path, content);
    Open();
    MovePageUp();
    ClickButton(designer->btnSave2);
    EXPECT_EQ(designer->Document().Modified(), row.told != nullptr);
    ClickButton(designer->btnSave1);
    EXPECT_EQ(designer->lastCompile.outcome == TCompileOutcome::kFailed, row.told != nullptr);
    EXPECT_TRUE(row.told == nullptr || Told().find(row.told) != std::string::npos) << Told();
    designer.reset();
    EXPECT_EQ(fs::exists(planted) && ReadBytes(planted) == content, row.kept);
    EXPECT_TRUE(row.goneFile == nullptr || ReadBytes(folder.Path() / "Tarnwell" / row.goneFile) == "my notes");
    EXPECT_EQ(MessageBoxLog().empty(), row.told == nullptr) << Told();
  }
}

// A save killed right after its journal went in place, and then a staged
// file changed: the opening and the next save leave it as it is and say so.
// The journal proves sizes and checksums only: a staged backup that is no
// copy of the project file byte for byte is no staged file either.
struct TChangedStagedRow {
  const char* file;     // the staged file changed
  const char* content;  // what it holds then; null: other bytes of the same size and CRC-32
  const char* told;     // what the opening and the save say of it
  bool journalKept;
  const char* forgedFrom = nullptr;  // the file whose bytes it forges; null: its own
  const char* removed = nullptr;     // a staged file then gone, so that the opening drops the save
  bool split = false;                // the project in the split layout: "web.xml" and its page set
};
constexpr TChangedStagedRow kChangedStagedRows[] = {
    {"Demo.xml.~tarnwell~save-new", "<web />", "save-new does not hold what the interrupted save staged", true},
    {"Demo.xml.~tarnwell~save-bak", nullptr, "save-bak does not hold what the interrupted save staged", true},
    // A file moved aside that shares only its size and checksum with the
    // project file is no copy of it: the save dropped, it stays.
    {"Demo.xml.~tarnwell~save-was", nullptr, "save-was holds the project as it was", false, "Demo.xml",
     "Demo.xml.~tarnwell~save-new"},
    // Every staged page whole, and one file more.
    {"web.xml.~tarnwell~save-pages/EXTRA.XML", "<page />", "save-pages does not hold what the interrupted save staged",
     true, nullptr, nullptr, true},
};

TEST_F(WriteFaultSweep, AStagedFileThatChangedBlocksTheSaveAndIsTold) {
  const fs::path web = folder.Path() / "Tarnwell";
  for (const TChangedStagedRow& row : kChangedStagedRows) {
    SCOPED_TRACE(row.file);
    const std::string file = row.split ? "web.xml" : "Demo.xml";
    row.split ? PutSplitDemo() : PutDemo();
    const std::string before = ReadBytes(web / file);
    Open();
    MovePageUp();
    std::vector<TFileOpRecord> ops;
    {
      const FileOpFaultScope record(&ops);
      ClickButton(designer->btnSave2);
    }
    designer.reset();
    row.split ? PutSplitDemo() : PutDemo();
    // Killed right after the journal went in place, and the staged file changed.
    const auto journal = std::find_if(ops.begin(), ops.end(), [](const TFileOpRecord& op) {
      return op.kind == TFileOp::kRename && op.target.ends_with("save-journal");
    });
    ASSERT_NE(journal, ops.end());
    Open();
    MovePageUp();
    {
      const FileOpFaultScope halt(TFileOpFault::kHalt, static_cast<std::uint64_t>(journal - ops.begin()) + 2);
      ClickButton(designer->btnSave2);
    }
    designer.reset();
    const std::string content =
        row.content != nullptr
            ? std::string(row.content)
            : SameCrcOtherBytes(ReadBytes(web / (row.forgedFrom != nullptr ? row.forgedFrom : row.file)));
    if (row.removed != nullptr) fs::remove(web / row.removed);
    folder.Write(std::string("Tarnwell/") + row.file, content);
    ClearMessageBoxLog();
    Open();
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_NE(MessageBoxLog()[0].text.find(row.told), std::string::npos) << MessageBoxLog()[0].text;
    MovePageUp();
    ClickButton(designer->btnSave2);
    EXPECT_TRUE(designer->Document().Modified());
    EXPECT_NE(MessageBoxLog().back().text.find(row.told), std::string::npos) << MessageBoxLog().back().text;
    designer.reset();
    EXPECT_TRUE(ReadBytes(web / file) == before);
    EXPECT_TRUE(ReadBytes(web / row.file) == content);
    EXPECT_EQ(fs::exists(web / (file + ".~tarnwell~save-journal")), row.journalKept);
  }
}

// A copy of the project folder taken while a save ran (cp, rsync, a backup
// tool), or a backup of one brought back into a project saved since, holds
// the save's files in states that no stop of one run leaves: the opening
// then moves and deletes nothing, says what each of them holds, and no save
// is made until they are sorted out.
struct TCopyRow {
  const char* name;
  bool split;
  const char* stop;            // the save stops at the first rename that names this
  const char* lacking;         // what the copy lacks, names between spaces
  int savedSince;              // saves before the stopped save's files came back
  bool firstFormat;            // its journal as the program's first format wrote it
  const char* told;            // what the opening says of one file
  bool underSaveName = false;  // "web.xml" lies only under the staged name
};
const TCopyRow kCopyRows[] = {
    {"project file moved aside, nothing staged", false, "save-new to",
     "Demo.xml.~tarnwell~save-new Demo.xml.~tarnwell~save-bak Demo.xml.~tarnwell~save-big", 0, false,
     "Demo.xml.~tarnwell~save-was holds the project as it was"},
    {"older page set moved aside, no pages", true, "pages to", "pages web.xml.~tarnwell~save-pages", 0, false,
     "web.xml.~tarnwell~save-was-pages/ holds the backup of the pages as it was"},
    {"project file moved aside, no journal", false, "save-new to",
     "Demo.xml.~tarnwell~save-journal Demo.xml.~tarnwell~save-bak Demo.xml.~tarnwell~save-big", 0, false,
     "Demo.xml.~tarnwell~save-was holds the project as it was"},
    {"old and new project staged, no journal", false, "save-journal", "Demo.xml", 0, false,
     "Demo.xml.~tarnwell~save-bak holds the project as it was"},
    {"split: old and new project staged, no journal", true, "save-journal", "web.xml", 0, false,
     "web.xml.~tarnwell~save-new holds the project as the interrupted save was writing it"},
    {"split: the project only under its staged name, the single file gone, no journal", true, "save-journal",
     "web.xml web.xml.~tarnwell~save-bak Demo.xml Demo.xml.bak Demo.xml.bak.big", 0, false,
     "web.xml.~tarnwell~save-new holds the project as the interrupted save was writing it", true},
    {"split: the project only under its staged name beside the single file, no journal", true, "save-journal",
     "web.xml web.xml.~tarnwell~save-bak", 0, false,
     "web.xml.~tarnwell~save-new holds the project as the interrupted save was writing it", true},
    {"a stopped save back in a project saved since", false, "save-was", "", 2, false,
     "Demo.xml holds neither what the save wrote nor what it replaced"},
    // The save did not stage a largest backup: its journal tells nothing of
    // that file, which four saves since made a state the journal does not hold.
    {"a stopped save back in a project saved since, its largest backup", false, "save-was", "", 4, false,
     "Demo.xml.bak.big is there ("},
    {"split: a stopped save back in a project saved since", true, "save-was", "", 2, false,
     "web.xml holds neither what the save wrote nor what it replaced"},
    {"a journal of the first format", false, "save-was", "", 0, true, "Demo.xml holds the project as it was"},
    // No journal: a staged or moved-aside file goes only as a copy of the file it was to replace.
    {"the new project only under its staged name, no journal", false, "save-new to",
     "Demo.xml.~tarnwell~save-journal Demo.xml.~tarnwell~save-was Demo.xml.~tarnwell~save-bak "
     "Demo.xml.~tarnwell~save-big",
     0, false,
     "Demo.xml.~tarnwell~save-new holds the project as the interrupted save was writing it, which may be the last "
     "save (to open that save, give this file the name "},
    {"split: the new pages only under their staged name, no journal", true, "pages to",
     "web.xml.~tarnwell~save-journal web.xml.~tarnwell~save-was-pages", 0, false,
     "web.xml.~tarnwell~save-pages/ holds the pages as the interrupted save was writing them, which may be"},
    {"staged file beside a project file unlike it, no journal", false, "save-journal", "", 0, false,
     "Demo.xml.~tarnwell~save-new holds the project as the interrupted save was writing it, which may be"},
    {"split: staged pages beside pages unlike them, no journal", true, "save-journal",
     "web.xml.~tarnwell~save-new web.xml.~tarnwell~save-bak web.xml.~tarnwell~save-big", 0, false, "pages/ is there"},
    // The page set staged alone is no whole save: the files in place are the last.
    {"split: staged pages without their project file, no journal", true, "save-journal",
     "web.xml.~tarnwell~save-new web.xml.~tarnwell~save-bak web.xml.~tarnwell~save-big", 0, false,
     "web.xml.~tarnwell~save-pages/ holds the pages as the interrupted save was writing them; "},
    {"staged backup beside the new project, no journal", false, "save-bak to",
     "Demo.xml.~tarnwell~save-journal Demo.xml.~tarnwell~save-was Demo.xml.~tarnwell~save-was-bak", 0, false,
     "Demo.xml.~tarnwell~save-bak holds the project as it was"},
    // Killed while it wrote the pages: the staged set lacks pages.
    {"split: a page set stopped while its pages were written, no journal", true, "save-pages/OVERVIEW.XML.~tarnwell~",
     "", 0, false,
     "web.xml.~tarnwell~save-pages/ holds pages as the interrupted save was writing them, but not every page"},
};

TEST_F(WriteFaultSweep, ACopyTakenWhileASaveRanLosesNothingAndIsTold) {
  const fs::path web = folder.Path() / "Tarnwell";
  std::string mainFile;  // the stopped save's files: its project file's names and the page sets (not its live mark)
  const auto files = [&] {
    return writefault::Snapshot(web, [&](auto& name) {
      return (name.starts_with(mainFile) || name.starts_with("pages")) && !name.ends_with("save-live");
    });
  };
  const auto addAPage = [&] {
    Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
    ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
    ClickButton(designer->btnAddPage);
  };
  const auto saveAPage = [&](TFileOpFault fault, std::uint64_t at, std::vector<TFileOpRecord>* ops) {
    Open();
    addAPage();
    {
      const FileOpFaultScope scope(fault, at);
      if (ops != nullptr) SetFileOpRecorderForTests(ops);
      ClickButton(designer->btnSave2);
    }
    designer.reset();
  };
  for (const TCopyRow& row : kCopyRows) {
    SCOPED_TRACE(row.name);
    mainFile = row.split ? "web.xml" : "Demo.xml";
    row.split ? PutSplitDemo() : PutDemo();
    saveAPage(TFileOpFault::kNone, 0, nullptr);
    const fs::path laid = folder.Path() / "laid";
    fs::remove_all(laid);
    fs::copy(web, laid, fs::copy_options::recursive);
    std::vector<TFileOpRecord> ops;
    saveAPage(TFileOpFault::kNone, 0, &ops);
    const auto stop = std::find_if(ops.begin(), ops.end(), [&](const TFileOpRecord& op) {
      return op.kind == TFileOp::kRename && DescribeFileOp(op).find(row.stop) != std::string::npos;
    });
    ASSERT_NE(stop, ops.end());
    fs::remove_all(web);
    fs::copy(laid, web, fs::copy_options::recursive);
    // Stopped in a run of its own, as the save whose files a copy caught.
    const pid_t child = ::fork();
    if (child == 0) {
      saveAPage(TFileOpFault::kHalt, static_cast<std::uint64_t>(stop - ops.begin()) + 1, nullptr);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    RemoveOwnTemporaryFiles(web.string(), false);
    std::istringstream lacking(row.lacking);
    for (std::string name; lacking >> name;) fs::remove_all(web / name);
    const fs::path stash = folder.Path() / "stash";
    fs::remove_all(stash);
    fs::copy(web, stash, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(web))
      if (entry.path().filename().string().find("~tarnwell~save-") != std::string::npos) fs::remove_all(entry.path());
    for (int save = 0; save < row.savedSince; ++save) saveAPage(TFileOpFault::kNone, 0, nullptr);
    for (const auto& entry : fs::directory_iterator(stash))
      if (entry.path().filename().string().find("~tarnwell~save-") != std::string::npos)
        fs::copy(entry.path(), web / entry.path().filename(), fs::copy_options::recursive);
    const fs::path journal = web / (mainFile + ".~tarnwell~save-journal");
    if (row.firstFormat) {
      std::string text = std::regex_replace(ReadBytes(journal), std::regex("\nwas-[^\n]*"), "");
      text[text.find('\n') - 1] = '1';  // the header's format number
      folder.Write(fs::relative(journal, folder.Path()).string(), text);
    }
    const writefault::TFiles planted = files();
    const bool journalLeft = fs::exists(journal);
    ClearMessageBoxLog();
    Open();
    const std::string fact = (web / row.told).string();
    EXPECT_NE(Told().find("could not be finished"), std::string::npos) << Told();
    EXPECT_NE(Told().find(fact), std::string::npos) << Told();
    // Without the journal what the save wrote or replaced is not known.
    EXPECT_TRUE(journalLeft || Told().find("what the save wrote") == std::string::npos) << Told();
    // Nor is the project told as lost with a save promised that would be refused.
    EXPECT_EQ(Told().find("A save with the Save button"), std::string::npos) << Told();
    // A backup that the save only staged anew was never there to miss.
    EXPECT_TRUE(journalLeft || fs::exists(web / (mainFile + ".~tarnwell~save-was-big")) ||
                Told().find(mainFile + ".bak.big is missing") == std::string::npos)
        << Told();
    // What a user is told to move away first is there.
    const std::regex moveAway("move (\\S+) away");
    const std::string told = Told();
    for (std::sregex_iterator it(told.begin(), told.end(), moveAway), end; it != end; ++it)
      EXPECT_TRUE(fs::exists((*it)[1].str())) << (*it)[1].str();
    if (row.underSaveName) {
      EXPECT_NE(Told().find("\"" + (web / "web.xml").string() + "\" does not exist: it lies under the name of an " +
                            "interrupted save's file, \"" + (web / "web.xml.~tarnwell~save-new").string()),
                std::string::npos)
          << Told();
      // It says how to open the project, and what was loaded meanwhile.
      EXPECT_NE(Told().find("to open the project, give that file the name of the project file"), std::string::npos)
          << Told();
      EXPECT_NE(Told().find(fs::exists(web / "Demo.xml") ? "/Demo.xml\" was loaded instead" : "An empty new project"),
                std::string::npos)
          << Told();
    }
    ClearMessageBoxLog();
    // The empty new project has one page, which a page added changes.
    row.underSaveName ? addAPage() : MovePageUp();
    // No save is made in either layout while the split layout's project file
    // lies under a save's names.
    ClickButton(designer->btnSave2);
    EXPECT_TRUE(designer->Document().Modified());
    // A close that loses the changes names no file as the last save while a
    // staged one without its journal may hold it.
    designer->FCloseForced = true;
    bool canClose = true;
    designer->FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(journalLeft || Told().find("\" holds the project as it was last saved") == std::string::npos) << Told();
    // Nor says that the journal is missing while it is there.
    EXPECT_TRUE(!journalLeft || Told().find("without its journal") == std::string::npos) << Told();
    // Nor does a compile write anything, the pages for the PLC included, in either layout.
    {
      const auto sent = [&] {
        return writefault::Snapshot(folder.Path() / "SendRoot", [](const std::string&) { return true; });
      };
      const writefault::TFiles sentBefore = sent();
      ClearMessageBoxLog();
      ClickButton(designer->btnSave1);
      EXPECT_EQ(designer->lastCompile.outcome, TCompileOutcome::kFailed);
      EXPECT_TRUE(sent() == sentBefore);
      // A page that the load could not read refuses it first.
      EXPECT_TRUE(Told().find("This compile writes nothing: ") != std::string::npos ||
                  Told().find("neither saved nor compiled over the page") != std::string::npos)
          << Told();
    }
    designer.reset();
    const writefault::TFiles now = files();
    EXPECT_TRUE(now == planted);
    // The next opening tells again, and deletes nothing.
    ClearMessageBoxLog();
    Open();
    EXPECT_NE(Told().find(fact), std::string::npos) << Told();
    designer.reset();
    EXPECT_TRUE(files() == now);
  }
}

// Two runs on one project: another process's save, stopped at a step, holds
// the folder's lock and its live mark from its first staged file to its last
// rename, and a load beside it is refused with a word and changes nothing,
// also none of the temporary files a live run writes, and also when the lock
// file was deleted by hand meanwhile; continued, that save ends with the new
// set whole and says nothing.
TEST_F(WriteFaultSweep, ALoadBesideAnotherRunsSaveLeavesItsFilesAlone) {
  PutSplitDemo();
  const fs::path web = folder.Path() / "Tarnwell";
  const fs::path laid = folder.Path() / "laid";
  fs::copy(web, laid, fs::copy_options::recursive);
  const auto prepare = [&] {
    fs::remove_all(web);
    fs::copy(laid, web, fs::copy_options::recursive);
    Open();
    ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
    Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
    ClickButton(designer->btnAddPage);
  };
  const auto all = [](const std::string&) { return true; };
  prepare();
  const TProjectLocation location = designer->Host().ProjectLocation();
  std::vector<TFileOpRecord> ops;
  {
    const FileOpFaultScope record(&ops);
    ClickButton(designer->btnSave2);
  }
  const writefault::TFiles after = writefault::Snapshot(web, IsProjectFile);
  designer.reset();
  const auto at = [&](TFileOp kind, const char* mark) {
    return static_cast<std::uint64_t>(std::find_if(ops.begin(), ops.end(),
                                                   [&](const TFileOpRecord& op) {
                                                     return op.kind == kind &&
                                                            (op.path + op.target).find(mark) != std::string::npos;
                                                   }) -
                                      ops.begin()) +
           1;
  };
  const std::uint64_t journal = at(TFileOp::kRename, "save-journal");
  SetFolderLockWaitForTests(0);
  // Each stop, as it is and with the lock file deleted by hand while it lasts.
  const std::uint64_t stops[] = {at(TFileOp::kWrite, "save-pages"), journal, journal + 1, at(TFileOp::kWrite, ".webx")};
  for (std::size_t i = 0; i < 2 * std::size(stops); ++i) {
    const std::uint64_t n = stops[i / 2];
    const bool lockDeleted = i % 2 == 1;
    ASSERT_LE(n, ops.size());
    const std::string run = "stopped at " + DescribeFileOp(ops[n - 1]) + (lockDeleted ? ", lock file deleted" : "");
    prepare();
    const pid_t child = ::fork();
    if (child == 0) {
      ClearMessageBoxLog();
      ArmFileOpFaultForTests(TFileOpFault::kStop, n);
      ClickButton(designer->btnSave2);
      ::_exit(designer->Document().Modified() || !MessageBoxLog().empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << run;
    if (lockDeleted) fs::remove(web / ".~tarnwell~lock");
    // A close refused beside it does not take its files for a stopped save's.
    ClearMessageBoxLog();
    designer->FCloseForced = true;
    bool canClose = true;
    designer->FormCloseQuery(nullptr, canClose);
    EXPECT_EQ(Told().find("without its journal"), std::string::npos) << run << ": " << Told();
    designer.reset();
    const writefault::TFiles held = writefault::Snapshot(web, all);
    {
      TLoadUi loadUi;
      TProjectDocument reopened(loadUi);
      reopened.LoadProject(location, 5, 5);
      EXPECT_EQ(
          loadUi.messages.find("is not opened: another program is saving, compiling or opening") != std::string::npos,
          ops[n - 1].path.find(".webx") == std::string::npos)
          << run << ": " << loadUi.messages;
    }
    EXPECT_TRUE(writefault::Snapshot(web, all) == held) << run;
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run;
    EXPECT_TRUE(writefault::Snapshot(web, IsProjectFile) == after) << run;
    EXPECT_EQ(writefault::Snapshot(web, IsLeftover), writefault::TFiles{}) << run;
  }
  SetFolderLockWaitForTests(-1);
}

// A third program puts a file or folder at a name of the save, or of the
// opening that finishes a save stopped after its journal, while the run is
// paused before one of its steps (after that step's own checks, or before
// the checks of the next): no rename replaces it, no check takes it for the
// save's own, and no step deletes it, so what was put there stays as it was,
// and the run says what it could not do. A rename refused at the opening
// (without a file in its way) puts the old set back, also where the project
// had no backups to replace.
struct TRaceRow {
  const char* name;
  bool split;
  bool atOpening;
  const char* stop;  // the run pauses before the rename whose target ends with this
  // What the third program puts there meanwhile: a file of its own ("X/": an
  // empty folder); null: nothing, the rename is refused.
  const char* planted;
  const char* told;  // what the run says ("WEB/": the web project folder); null: nothing, it saved
  bool backups = true;
  // What is planted is this file of the project as the pause finds it, with
  // other bytes of the same size and CRC-32.
  const char* forgedFrom = nullptr;
  // The step is the deletion of the file, not the rename to it: the save is in place then.
  bool deletion = false;
  // With nothing planted: the first rename of the undo to this name is refused too.
  const char* undoStop = nullptr;
};
const TRaceRow kRaceRows[] = {
    {"the save's rename of the project file", false, false, "Demo.xml", "Demo.xml", "cannot replace WEB/Demo.xml"},
    {"the save's rename of the page set", true, false, "pages", "pages/", "cannot replace WEB/pages"},
    {"the opening's rename of the project file", false, true, "Demo.xml", "Demo.xml", "cannot replace WEB/Demo.xml"},
    // The checks of the commit's steps, each made after the pause.
    {"the project file changed before it moves aside", false, false, "Demo.xml.~tarnwell~save-journal", "Demo.xml",
     "cannot replace WEB/Demo.xml"},
    {"a page file changed before the page set moves aside", true, false, "web.xml.~tarnwell~save-journal",
     "pages/CANVAS.XML", "cannot replace WEB/pages"},
    {"a file where the project file moves aside", false, false, "Demo.xml.~tarnwell~save-journal",
     "Demo.xml.~tarnwell~save-was", "cannot replace WEB/Demo.xml.~tarnwell~save-was"},
    {"the project file moved aside changed before the save deletes it", false, false, "Demo.xml.bak.big",
     "Demo.xml.~tarnwell~save-was", nullptr},
    {"a folder where the backup is staged", false, false, "Demo.xml.~tarnwell~save-bak", "Demo.xml.~tarnwell~save-bak/",
     "cannot write WEB/Demo.xml.bak"},
    // The opening's undo: a backup that was not there is nothing to put back.
    {"the opening's rename of the backup refused, no backups", false, true, "Demo.xml.bak", nullptr,
     "cannot replace WEB/Demo.xml.bak", false},
    // A size and a checksum prove no copy: what is alike in those only stays.
    {"a file alike to the project file in size and checksum only where it moves aside", false, false,
     "Demo.xml.~tarnwell~save-journal", "Demo.xml.~tarnwell~save-was", "cannot replace WEB/Demo.xml.~tarnwell~save-was",
     true, "Demo.xml"},
    {"the project file moved aside changed in bytes its checksum misses before the save deletes it", false, false,
     "Demo.xml.bak.big", "Demo.xml.~tarnwell~save-was", nullptr, true, "Demo.xml.~tarnwell~save-was"},
    {"the same before the opening deletes it", false, true, "Demo.xml.bak.big", "Demo.xml.~tarnwell~save-was",
     "save-was does not hold what the interrupted save staged", true, "Demo.xml.~tarnwell~save-was"},
    // The opening's deletion of what the save moved aside refused: the save is in place.
    {"the opening's deletion of the project file moved aside refused", false, true, "Demo.xml.~tarnwell~save-was",
     nullptr, "the interrupted save is in place, but cannot delete WEB/Demo.xml.~tarnwell~save-was", true, nullptr,
     true},
    // A move back of the undo refused: the undo goes on with the others, and says what each file holds.
    {"the opening's rename of the largest backup refused, and the undo's first move back", false, true,
     "Demo.xml.bak.big", nullptr, "not every file of the save could be put back as it was; on disk now: ", true,
     nullptr, false, "Demo.xml.bak.big"},
};

TEST_F(WriteFaultSweep, ARenameNeverReplacesWhatAnotherProgramPutInItsWay) {
  const fs::path web = folder.Path() / "Tarnwell";
  const fs::path laid = folder.Path() / "laid";
  for (const TRaceRow& row : kRaceRows) {
    SCOPED_TRACE(row.name);
    const std::string planted = row.planted != nullptr ? row.planted : "";
    const fs::path target = web / (planted.ends_with('/') ? planted.substr(0, planted.size() - 1) : planted);
    const auto lay = [&] {
      fs::remove_all(web);
      fs::copy(laid, web, fs::copy_options::recursive);
    };
    const auto save = [&] {
      Open();
      ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
      Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
      ClickButton(designer->btnAddPage);
      ClickButton(designer->btnSave2);
    };
    TProjectLocation location;
    const auto open = [&] {
      TLoadUi loadUi;
      TProjectDocument reopened(loadUi);
      reopened.LoadProject(location, 5, 5);
      return loadUi.messages;
    };
    // What the run says; nothing when it saved.
    const auto run = [&] {
      if (row.atOpening) return open();
      save();
      return designer->Document().Modified() ? Told() : std::string();
    };
    // The operations of the run; an opening's, of a save stopped right after its journal.
    const auto indexOf = [](const std::vector<TFileOpRecord>& ops, const std::string& mark, bool deletion = false,
                            std::size_t from = 0) {
      return static_cast<std::uint64_t>(
                 std::find_if(ops.begin() + static_cast<std::ptrdiff_t>(from), ops.end(),
                              [&](const TFileOpRecord& op) {
                                return deletion ? op.kind == TFileOp::kDelete && op.path.ends_with(mark)
                                                : op.kind == TFileOp::kRename && op.target.ends_with(mark);
                              }) -
                 ops.begin()) +
             1;
    };
    row.split ? PutSplitDemo() : PutDemo();
    if (!row.backups)
      for (const char* name : {"Demo.xml.bak", "Demo.xml.bak.big"}) fs::remove(web / name);
    location = Open().Host().ProjectLocation();
    designer.reset();
    fs::remove_all(laid);
    fs::copy(web, laid, fs::copy_options::recursive);
    std::vector<TFileOpRecord> ops;
    {
      const FileOpFaultScope record(&ops);
      save();
    }
    designer.reset();
    if (row.atOpening) {
      lay();
      {
        const FileOpFaultScope halt(TFileOpFault::kHalt, indexOf(ops, "save-journal") + 1);
        save();
      }
      designer.reset();
      fs::remove_all(laid);
      fs::copy(web, laid, fs::copy_options::recursive);
      ops.clear();
      const FileOpFaultScope record(&ops);
      open();
    }
    const std::uint64_t step = indexOf(ops, "/Tarnwell/" + std::string(row.stop), row.deletion);
    ASSERT_LE(step, ops.size());
    lay();
    const std::string project = ReadBytes(web / "Demo.xml");
    if (row.planted == nullptr) {
      // The undo's move back, among the operations of the run refused at the step.
      std::uint64_t undo = 0;
      if (row.undoStop != nullptr) {
        std::vector<TFileOpRecord> refusedOps;
        {
          const FileOpFaultScope refused(TFileOpFault::kFail, step);
          SetFileOpRecorderForTests(&refusedOps);
          run();
        }
        designer.reset();
        lay();
        undo = indexOf(refusedOps, "/Tarnwell/" + std::string(row.undoStop), false, step);
        ASSERT_LE(undo, refusedOps.size());
      }
      ClearMessageBoxLog();
      std::string told;
      {
        const FileOpFaultScope refused(TFileOpFault::kFail, step);
        if (undo != 0) ArmFileOpFailuresForTests({step, undo});
        told = run();
      }
      designer.reset();
      EXPECT_NE(told.find(std::regex_replace(row.told, std::regex("WEB/"), web.string() + "/")), std::string::npos)
          << told;
      // The old set is back in place (but for the file whose move back was
      // refused), or the save is in place; the next opening finishes it.
      EXPECT_TRUE(row.undoStop != nullptr || told.find("could be put back") == std::string::npos) << told;
      EXPECT_EQ(ReadBytes(web / "Demo.xml") == project, !row.deletion);
      EXPECT_TRUE(fs::exists(web / "Demo.xml.~tarnwell~save-journal"));
      continue;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ClearMessageBoxLog();
      ArmFileOpFaultForTests(TFileOpFault::kStop, step);
      folder.Write("told", run());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    const std::string content =
        row.forgedFrom != nullptr ? SameCrcOtherBytes(ReadBytes(web / row.forgedFrom)) : "another program's file";
    if (planted.ends_with('/')) {
      ASSERT_FALSE(fs::exists(target));
      fs::create_directory(target);
    } else {
      folder.Write(fs::relative(target, folder.Path()).string(), content);
    }
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string told = folder.Read("told");
    if (row.told == nullptr)
      EXPECT_EQ(told, "");
    else
      EXPECT_NE(told.find(std::regex_replace(row.told, std::regex("WEB/"), web.string() + "/")), std::string::npos)
          << told;
    if (planted.ends_with('/'))
      EXPECT_TRUE(fs::is_directory(target) && fs::is_empty(target));
    else
      EXPECT_TRUE(ReadBytes(target) == content);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFaultTable, ::testing::ValuesIn(kSaveFaultRows),
                         [](const ::testing::TestParamInfo<TSaveFaultRow>& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
                           return name;
                         });

}  // namespace
