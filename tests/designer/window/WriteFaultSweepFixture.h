#pragma once
// The fixture of the fault sweeps of the designer's writes (WriteFaultSweepTest.cpp,
// OtherRunsSweepTest.cpp): a designer window on a copy of the demo project,
// with a compile host whose writes can be made to fail.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <tuple>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/Crc.h"
#include "base/ScopeExit.h"
#include "core/FileHelpers.h"
#include "core/HostEnvironment.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Driver.h"
#include "platform/vcl/Menus.h"
#include "platform/win/FileFault.h"
#include "platform/win/FileLock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SystemError.h"
#include "plugin/StConstants.h"
#include "project/FormGlobalSettings.h"
#include "tests/core/services/ServicesTestSupport.h"
#include "tests/designer/window/WindowTestSupport.h"
#include "tests/support/FakeCompileHost.h"
#include "tests/support/WriteFaultSweep.h"

using namespace windowtest;

namespace writefaultsweep {

namespace fs = std::filesystem;
using namespace windowtest;

class TSweepHost : public TTestHost {
 public:
  using TTestHost::TTestHost;
  TCompileHost& CompileHost() override { return compileHost; }
  // With stConstants, a host project with operator panels: the save writes
  // the ST constants file into the web project folder, as the plug-in does.
  std::string UpdateStConstants(TmyXmlNode* root) override {
    return stConstants ? WriteStConstants(ProjectLocation().hostProjectDir + "Tarnwell\\", nullptr, root) : "";
  }
  FakeCompileHost compileHost;
  bool stConstants = false;
};

class WriteFaultSweep : public WindowTest {
 protected:
  // The compile finds the project's pictures through the host's project manager.
  void SetUp() override {
    WindowTest::SetUp();
    manager.projectFolder = folder.Path().string() + "\\";
    manager.projectName = "Demo";
    SetHostProjectManager(&manager);
  }
  void TearDown() override {
    SetHostProjectManager(nullptr);
    WindowTest::TearDown();
  }

  // The demo's web project with a backup larger than its biggest backup, so
  // that a save writes the biggest anew.
  void PutDemo() {
    fs::remove_all(folder.Path() / "Tarnwell");
    fs::remove_all(folder.Path() / "SendRoot");
    CopyTree("examples/demo/Tarnwell");
    folder.Write("Tarnwell/Demo.xml.bak", ReadBytes(SourcePath("examples/demo/Tarnwell/Demo.xml")));
    folder.Write("Tarnwell/Demo.xml.bak.big", "<web />");
  }

  // The demo saved once with its pages in files of their own.
  void PutSplitDemo() {
    PutDemo();
    TFormDesign1& d = Open();
    d.Document().SetSplitLayout(true);
    d.SetModified();
    ClickButton(d.btnSave2);
    ASSERT_TRUE(fs::exists(folder.Path() / "Tarnwell/pages"));
    designer.reset();
  }

  TFormDesign1& Open() {
    auto testHost = std::make_unique<TSweepHost>(folder, "Demo");
    sweepHost = testHost.get();
    host = testHost.get();
    designer = std::make_unique<TFormDesign1>(nullptr, std::move(testHost));
    designer->Show();
    designer->FTreeChangeSuppressed = false;
    Driver::OnModal("TFormStatus1", [](TCustomForm&) { return mrOk; });
    return *designer;
  }

  // A change as the user makes one: the second page of the first group moves up.
  void MovePageUp() {
    TTreeNode* group = designer->tvPageList->Items()->GetFirstNode();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getFirstChild(), nullptr);
    ClickNode(group->getFirstChild()->getNextSibling());
    ClickButton(designer->btnPageUp);
    ASSERT_TRUE(designer->Document().Modified());
  }
  // The demo opened with a change that the Compile button stores in the
  // project file (`split`: the split layout, in its copy for the compile);
  // with `changedSince` a change after the compile too.
  void CompileAChange(bool changedSince, bool split = false) {
    split ? PutSplitDemo() : PutDemo();
    Open();
    MovePageUp();
    ClickButton(designer->btnSave1);
    ASSERT_EQ(designer->lastCompile.outcome, TCompileOutcome::kCompiled);
    if (changedSince) ClickButton(designer->btnPageDown);
  }

  bool TimeNotRecorded() const {
    const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
    return std::any_of(boxes.begin(), boxes.end(), [](const MessageBoxRecord& box) {
      return box.text.ends_with("the time of this save is not recorded.");
    });
  }
  long BoxesWith(const std::string& text) const {
    const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
    return std::count_if(boxes.begin(), boxes.end(),
                         [&](auto& box) { return box.text.find(text) != std::string::npos; });
  }
  // Another run's save: a page added to the project as the disk holds it.
  void AddPageAndSave() {
    Open();
    ClickNode(designer->tvPageList->Items()->GetFirstNode()->getFirstChild());
    Driver::OnModal("TFormPageProperties", [](TCustomForm&) { return mrOk; });
    ClickButton(designer->btnAddPage);
    ClickButton(designer->btnSave2);
    ASSERT_FALSE(designer->Document().Modified());
    designer.reset();
  }
  // AddPageAndSave in a process of its own; true when it went well.
  bool AddPageAndSaveElsewhere() {
    const pid_t child = ::fork();
    if (child == 0) {
      AddPageAndSave();
      ::_exit(HasFailure() ? 1 : 0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool UserWasTold() const { return !MessageBoxLog().empty() || !sweepHost->compileHost.messages.empty(); }
  // What the user was told, one message a line.
  std::string Told() const {
    std::string text;
    for (const MessageBoxRecord& box : MessageBoxLog()) text += box.text + "\n";
    for (const auto& message : sweepHost->compileHost.messages) text += message.second + "\n";
    return text;
  }

  // The sweep of the web project's files; `failed` reads the command's result.
  void Sweep(const std::function<void()>& put, const std::function<void()>& prepare, const std::function<void()>& act,
             const std::function<bool()>& failed) {
    writefault::Sweep(folder.Path() / "Tarnwell", writefault::IsUserFile,
                      {put,
                       [&] {
                         prepare();
                         ClearMessageBoxLog();
                         sweepHost->compileHost.messages.clear();
                       },
                       act, [&] { EXPECT_FALSE(failed()); },
                       [&](const std::string& run) {
                         // A save that wrote every file and then could not
                         // stamp its time is done, with a warning.
                         EXPECT_TRUE(failed() || TimeNotRecorded()) << run;
                         EXPECT_TRUE(UserWasTold()) << run;
                       },
                       [this] { designer.reset(); }});
  }

  servicestest::FakeProjectManager manager;
  TSweepHost* sweepHost = nullptr;
};

enum class TChange { kMovePage, kAddPage, kDeletePage, kSplit };
enum class TOccasion { kSaveButton, kClose, kCompile };

inline bool IsProjectFile(const std::string& name) {
  return name == "Demo.xml" || name == "web.xml" || name.starts_with("pages/");
}
inline bool IsBackup(const std::string& name) {
  return name.ends_with(".bak") || name.ends_with(".bak.big") || name.starts_with("pages.bak/");
}
inline bool IsLeftover(const std::string& name) {
  return name.ends_with(".new") || name.ends_with(".commit") || name.starts_with("pages.new/") ||
         name.starts_with("pages.old/") || name.find("~tarnwell~") != std::string::npos;
}

}  // namespace writefaultsweep
