// The menu road of a whole run, wired as the program `menu` wires it: the
// loader and the main window, the reorganization window its reorganize
// option opens, and the index rebuild its INDICES option runs, over the
// real table engine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>

#include "catalog/indexes/index_definitions.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/key_source.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_area.h"
#include "reorg/tz_reorg_window.h"
#include "road_runs.h"
#include "sample_checks.h"
#include "shell/menu_area.h"
#include "shell/register_shell.h"
#include "shell/system.h"
#include "shell/window_names.h"
#include "startup/start_up.h"
#include "startup/system_host.h"
#include "support/fault_file_system.h"
#include "support/loop_guard.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace startup {
namespace {

using runtime::Value;

class MenuRoadTest : public ::testing::Test {
 protected:
  // The comma expression for reorg_area registers the shell's procedures before ReorgArea and
  // MenuArea are built. The body then replaces the runtime's clock, keys and reporter, which has
  // to happen before a test calls Run.
  MenuRoadTest()
      : dir(temp.path()),
        rt(dir),
        tables(xbase::Environment::Main(rt.files())),
        desktop(ui::DesktopOptions{/*unattended=*/true}),
        sys(rt, *tables, desktop),
        keys(&clock),
        reorg_area((shell::RegisterShell(sys), sys)),
        menu_area(sys),
        host(sys),
        start(rt, host, utility) {
    rt.set_clock(&clock);
    rt.set_keys(&keys);
    rt.dispatcher().SetReporter(&reporter);
    DefineStartupModules(rt.registry());
    // A fixed client size, set before any window is opened.
    desktop.screen().set_client_size(1000, 700);
    Write("MREODB.RQM", Row("TZ_UPGRW", "Reorganizar") + Row("INDICES", "Indices"));
  }
  // Qt holds back objects given to deleteLater until an event loop handles them. Sending those
  // events here destroys them while the desktop and the other members still exist.
  ~MenuRoadTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  static std::string Row(const std::string& member, const std::string& title) {
    return "\"ALL\",\"MREODB\",\"" + member + "\",\"PR\",0,0,0,0,T,F,F,\"" + title + "\",0\r\n";
  }
  void Write(const std::string& name, const std::string& bytes) { temp.Write(name, bytes); }
  shell::TzMainForm* Window() { return menu_area.main_menu().mainmenu(); }
  // Runs the program's road; `inside` runs once the main loop is up. A run
  // that has not ended within `ms` (ten seconds) is ended and the test fails.
  int Run(std::function<void()> inside, int ms = 10000) {
    QTimer::singleShot(0, [&] { inside(); });
    testsupport::LoopGuard guard(desktop.loops());
    guard.Arm(ms);
    const int code = start.Run(std::nullopt);
    guard.Disarm();
    EXPECT_FALSE(guard.fired()) << "the road did not end";
    return code;
  }

  testsupport::RecordingReporter reporter;
  testsupport::TempDir temp;
  fs::path dir;
  runtime::Runtime rt;
  std::unique_ptr<xbase::Environment> tables;
  ui::Desktop desktop;
  shell::System sys;
  runtime::ManualClock clock;
  runtime::ScriptedKeys keys;
  reorg::ReorgArea reorg_area;
  shell::MenuArea menu_area;
  SystemHost host;
  UtilityLibrary utility;
  StartUp start;
};

TEST_F(MenuRoadTest, TheReorganizeOptionOpensTheReorganizationWindowAndItsEndEndsTheRun) {
  bool window_seen = false;
  bool main_tables_in_force = false;
  const int code = Run([&] {
    ASSERT_NE(Window(), nullptr);
    // The option runs inside the main window's handler; its window's loop
    // nests there.
    QTimer::singleShot(0, [&] {
      ui::Form* reorg = desktop.forms().Find(shell::kReorgWindowForm);
      window_seen = reorg != nullptr && reorg->visible();
      main_tables_in_force = &sys.current_tables() == tables.get();
      if (reorg != nullptr) reorg->Click(reorg::kCancelMember);
    });
    Window()->OptionSelected("TZ_UPGRW");
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(window_seen);
  EXPECT_TRUE(main_tables_in_force) << "the reorganization works in the main program's tables";
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(desktop.forms().All().empty());
  EXPECT_TRUE(fs::exists(dir / "MREODB.RQO")) << "the loader ran first";
  EXPECT_TRUE(reporter.errors.empty());
}

// DBBANC with a deleted record and an index file whose extra tag calls
// tzdesc, and the other tables of this version's index programs, empty;
// the catalogue's index programs, whose tables are not here, stand in.
void MakeThisVersionsTables(runtime::Runtime& rt) {
  {
    xbase::KeyFunctions functions;
    functions.Register("tzdesc", [](std::span<const Value> a) { return a[0]; });
    auto env = xbase::Environment::Main(rt.files());
    ASSERT_TRUE(env->Create("DBBANC.dbf", {{"Bco_cod", 'N', 3, 0}, {"Bco_des", 'C', 25, 0}}).ok());
    xbase::WorkArea& a = env->current();
    for (int i = 3; i >= 1; --i) {
      ASSERT_TRUE(a.Insert({Value::Num(i), Value::Text("Banco " + std::to_string(i))}).ok());
    }
    ASSERT_TRUE(a.Delete().ok());
    ASSERT_TRUE(xbase::IndexOn(*a.table(), functions, "tzdesc(bco_des)", "viejo").ok());
    // The other tables of this version's index programs, empty.
    const std::vector<std::pair<const char*, std::vector<xbase::FieldSpec>>> others = {
        {"CONTRAT.dbf", {{"CarpTipo", 'C', 4, 0}, {"CarpNro", 'N', 9, 0}, {"FldSubCli", 'N', 4, 0}}},
        {"ESCALA.dbf", {{"EscaCod", 'N', 4, 0}}},
        {"ESCALON.dbf", {{"EscaCod", 'N', 4, 0}, {"Escalon", 'N', 10, 2}}},
        {"SUPERV.dbf", {{"SPerCod", 'N', 4, 0}}},
        {"SPERCORR.dbf", {{"SPerCod", 'N', 4, 0}, {"Cod_corred", 'N', 3, 0}}}};
    for (const auto& [name, fields] : others) {
      ASSERT_TRUE(env->Select(0).ok());
      ASSERT_TRUE(env->Create(name, fields).ok()) << name;
    }
    ASSERT_TRUE(env->CloseAll().ok());
  }
  for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) {
    rt.registry().Register("", d.program, [](runtime::Args) { return Value(); });
  }
}

TEST_F(MenuRoadTest, TheIndexOptionRebuildsTheIndexesInTheMainWindowsTables) {
  // Opening DBBANC needs the key functions in the window's tables too; the
  // first stand-in looks at the tables the rebuild works in.
  MakeThisVersionsTables(rt);
  xbase::Environment* in_force = nullptr;
  bool old_tag_works = false;
  rt.registry().Register("", "tzi0001", [&](runtime::Args) {
    in_force = &sys.current_tables();
    if (in_force->Use("DBBANC").ok()) {
      old_tag_works = in_force->current().table()->index_set() != nullptr &&
                      in_force->current().SetOrder("viejo").ok();
    }
    return Value();
  });
  xbase::Environment* window_tables = nullptr;
  const int code = Run([&] {
    window_tables = &Window()->tables();
    Window()->OptionSelected("INDICES");
    ASSERT_NE(Window(), nullptr) << "the window stays after the index rebuild";
    Window()->KeyPressed(27);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(reporter.errors.empty()) << reporter.Messages().front();
  EXPECT_EQ(in_force, window_tables);
  EXPECT_TRUE(old_tag_works) << "tables open with their index and its key functions there";
  EXPECT_TRUE(tables->settings().confirm_overwrite) << "the main program's settings are untouched";

  auto env = xbase::Environment::Private(rt.files());
  xbase::KeyFunctions none;
  env->set_index_opener(xbase::CdxIndexOpener(none));
  xbase::Status opened = env->Use("DBBANC");
  ASSERT_TRUE(opened.ok()) << opened.message();
  xbase::WorkArea& a = env->current();
  EXPECT_EQ(a.record_count(), 2u) << "packed";
  ASSERT_TRUE(a.SetOrder("banc").ok());
  ASSERT_TRUE(a.GoTop().ok());
  EXPECT_EQ(a.Get("Bco_cod")->number(), 2);
  EXPECT_TRUE(a.SetOrder("bancdes").ok());
  EXPECT_FALSE(a.SetOrder("viejo").ok());
  EXPECT_TRUE(env->CloseAll().ok());
}

TEST_F(MenuRoadTest, TheIndexOptionBuildsADamagedIndexFileAnew) {
  MakeThisVersionsTables(rt);
  const fs::path cdx = rt.files().PathFor("DBBANC.CDX");
  std::string bytes = testsupport::ReadFile(cdx);
  ASSERT_GE(bytes.size(), 1024u);
  std::fill_n(bytes.begin(), 1024, '\0');
  testsupport::WriteFile(cdx, bytes);
  const int code = Run([&] {
    Window()->OptionSelected("INDICES");
    ASSERT_NE(Window(), nullptr);
    Window()->KeyPressed(27);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(reporter.errors.empty()) << reporter.Messages().front();
  auto env = xbase::Environment::Private(rt.files());
  xbase::KeyFunctions none;
  env->set_index_opener(xbase::CdxIndexOpener(none));
  ASSERT_TRUE(env->Use("DBBANC").ok());
  EXPECT_EQ(env->current().record_count(), 2u);
  EXPECT_TRUE(env->current().SetOrder("bancdes").ok());
  EXPECT_TRUE(env->CloseAll().ok());
}

// A disk that fills while an index file is written: one report, the
// rebuild stops, its wait window goes, the main window goes on and Escape
// ends the run; the table is untouched.
TEST_F(MenuRoadTest, AFullDiskWhileAnIndexFileIsWrittenIsReportedOnceAndTheWaitWindowGoes) {
  MakeThisVersionsTables(rt);
  runtime::ScriptedPrompter prompter;
  rt.set_prompter(&prompter);
  testing_support::FaultFileSystem full(*testing_support::ParseFaultPlan("write@DBBANC.CDX* 1+ ENOSPC"));
  runtime::SetFileSystem(&full);
  bool window_goes_on = false;
  bool wait_window_gone = false;
  const int code = Run([&] {
    Window()->OptionSelected("INDICES");
    window_goes_on = Window() != nullptr;
    wait_window_gone = !desktop.windows().Exists("_wwait");
    ASSERT_NE(Window(), nullptr);
    Window()->KeyPressed(27);
  });
  runtime::SetFileSystem(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(window_goes_on);
  EXPECT_TRUE(wait_window_gone);
  EXPECT_EQ(reporter.errors.size() + prompter.shown().size(), 1u);
  for (const auto& e : reporter.errors) EXPECT_NE(e.message.find("No space left"), std::string::npos) << e.message;
  for (const auto& b : prompter.shown()) EXPECT_NE(b.text.find("No space left"), std::string::npos) << b.text;
  auto env = xbase::Environment::Private(rt.files());
  xbase::UseOptions without_index;
  without_index.ignore_missing_index = true;
  ASSERT_TRUE(env->Use("DBBANC", without_index).ok());
  EXPECT_EQ(env->current().record_count(), 2u);
  EXPECT_TRUE(env->CloseAll().ok());
}

// make_sample's all-tables sample: the index option rebuilds every table
// that has an index definition, each tag as its definition gives it.
TEST_F(MenuRoadTest, TheIndexOptionRebuildsEveryTableOfTheAllTablesSample) {
  testsupport::TempDir other;
  const fs::path sample = other.path() / "sample";
  ASSERT_TRUE(road_testing::MakeSample(sample, {"--all-tables", "--records", "12"}));
  for (const auto& e : fs::directory_iterator(sample)) {
    fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  const std::map<std::string, size_t> live = sample_checks::LiveRecords(dir);
  ASSERT_EQ(live.size(), reorg::AllIndexDefinitions().size());
  const int code = Run(
      [&] {
        Window()->OptionSelected("INDICES");
        ASSERT_NE(Window(), nullptr);
        Window()->KeyPressed(27);
      },
      120000);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(reporter.errors.empty()) << reporter.Messages().front();
  EXPECT_EQ(sample_checks::IndexMismatches(dir, live), "");
}

TEST_F(MenuRoadTest, AfterTheDevelopmentHelpDoMenuInTheCommandWindowRunsTheMainProgramAgain) {
  Write("MREODB.RQM", Row("TZ_INTEW", "Ayuda") + Row("INDICES", "Indices"));
  runtime::ScriptedPrompter prompter;
  rt.set_prompter(&prompter);
  // The prompter hands out its answers in the order they were pushed, so the help window's answer
  // has to come before the command window's.
  prompter.PushReadResult({1, {}});            // the help window's button
  prompter.PushReadResult({1, {"do menu"}});   // the command window
  shell::TzMainForm* first = nullptr;
  bool second_opened = false;
  // The second main window is ended by Escape once it is up.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    shell::TzMainForm* now = Window();
    // The poll does nothing until the first window has been recorded. After that, a different
    // window means that the main program has started again.
    if (first != nullptr && now != nullptr && now != first) {
      second_opened = true;
      now->KeyPressed(27);
    }
  });
  // Started before Run, because Run does not return until the second window has been closed.
  poll.start(10);
  const int code = Run([&] {
    first = Window();
    // Changes the language in the first run, so that finding "spa" afterwards shows that the
    // start-up set it anew.
    rt.values().Set("tz_msgl", Value::Text("por"));
    first->OptionSelected("TZ_INTEW");
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(second_opened);
  ASSERT_EQ(prompter.reads().size(), 2u);
  EXPECT_EQ(prompter.reads()[0].window, "_wwait");
  EXPECT_EQ(prompter.reads()[1].window, "_wcommand");
  EXPECT_EQ(rt.values().Get("tz_msgl"), Value::Text("spa")) << "the main program ran from its start";
  EXPECT_FALSE(rt.values().IsTrue("tzgointerpreter"));
  EXPECT_TRUE(desktop.forms().All().empty());
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(MenuRoadTest, AnEmptyMenuTableStillOpensAWindowThatEscapeEnds) {
  Write("MREODB.RQM", "");
  const int code = Run([&] {
    ASSERT_NE(Window(), nullptr);
    // With no source rows the tree has no top entries, yet the window must still open and take the
    // key that ends the run.
    EXPECT_TRUE(Window()->form()->Tree(shell::kMainTreeMember)->top().empty());
    Window()->KeyPressed(27);
  });
  EXPECT_EQ(code, 0);
}

TEST_F(MenuRoadTest, ASubMenuSourceFileThatIsAFolderEndsTheRunNamingIt) {
  Write("MREODB.RQM", "\"ALL\",\"MREODB\",\"MAIN01\",\"MN\",0,0,0,0,T,F,F,\"Tablas\",0\r\n");
  fs::create_directory(dir / "MAIN01.RQM");
  const std::vector<std::string> before = testsupport::FileNames(dir);
  testsupport::LoopGuard guard(desktop.loops());
  guard.Arm(10000);
  const int code = start.Run(std::nullopt);
  guard.Disarm();
  EXPECT_FALSE(guard.fired()) << "a window opened";
  EXPECT_EQ(code, 1);
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_NE(reporter.errors[0].message.find("'MAIN01.RQM'"), std::string::npos)
      << reporter.errors[0].message;
  EXPECT_EQ(testsupport::FileNames(dir), before) << "no table made, nothing left aside";
}

// Loaded once each; shown in every place they are named, that is 2^22
// times the last: the tree stops at its bound and says so.
TEST_F(MenuRoadTest, SubMenusThatEachNameTheNextTwiceOpenTheWindow) {
  runtime::ScriptedPrompter prompter;
  rt.set_prompter(&prompter);
  auto name = [](int n) { return std::string(n < 10 ? "G0" : "G") + std::to_string(n); };
  auto mn = [](const std::string& group, const std::string& member) {
    return "\"ALL\",\"" + group + "\",\"" + member + "\",\"MN\",0,0,0,0,T,F,F,\"" + member + "\",0\r\n";
  };
  Write("MREODB.RQM", mn("MREODB", "G01") + mn("MREODB", "G01"));
  for (int n = 1; n < 22; ++n) Write(name(n) + ".RQM", mn(name(n), name(n + 1)) + mn(name(n), name(n + 1)));
  Write("G22.RQM", Row("TZ_UPGRW", "Reorganizar"));
  const auto started = std::chrono::steady_clock::now();
  double seconds = -1;
  size_t options = 0;
  const int code = Run([&] {
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_NE(Window(), nullptr);
    options = Window()->form()->Tree(shell::kMainTreeMember)->size();
    Window()->KeyPressed(27);
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 5);
  EXPECT_EQ(options, shell::kMaxTreeOptions);
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].text,
            "The menu MREODB.DBM gives more than 20000 options: only the first are shown.");
}

}  // namespace
}  // namespace startup
