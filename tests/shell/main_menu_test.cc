/*
 * Drives the main menu window over a menu table: source files are written to a temporary
 * directory, tz_ldmnu builds the table from them, and opening the menu builds a form with an
 * option tree. Tests either call the window's handlers directly after Open, or enter the blocking
 * loop through RunMenu, whose callback acts once events are running. Selecting an option by its
 * key runs the program of that name in the runtime's registry, so test lambdas registered there
 * take the place of programs. Results are read from the forms, menu bar, handlers and table
 * environments left afterwards.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/key_codes.h"
#include "platform/ui/qt_widgets.h"
#include "shell/menu_fixture.h"
#include "shell/tz_errw.h"

namespace shell {
namespace {

using runtime::Value;

class MainMenuTest : public MenuFixture {
 protected:
  MainMenuTest() {
    // Byte 0xF3 is an accented o in the Windows Latin code page; the first test expects it as
    // U+00F3 in the caption.
    rt.values().Set("tz_mnu_tit", Value::Text("Reorganizaci\xf3n"));  // single-byte text
    rt.values().Set("tz_global_date", Value::Text("BRITISH"));
    // Any error ends the test's run at once rather than waiting for a key.
    rt.dispatcher().SetHandler([](const runtime::Error&) { return runtime::HandlerAnswer::kQuit; });
    // An empty handler makes installed() true from the start, so a later false shows that the
    // shutdown removed it.
    desktop.shutdown().Install([] {});
  }
  MainMenu& menu() { return area.main_menu(); }
  // The menu table from these source files, as the loader builds it.
  void MenuFiles(const std::vector<SourceRow>& main, const std::map<std::string, std::vector<SourceRow>>& subs = {}) {
    WriteSource("MREODB.RQM", main);
    for (const auto& [name, rows] : subs) WriteSource(name + ".RQM", rows);
    const Value arg = Value::Text("MREODB");
    rt.registry().Call("tz_ldmnu", runtime::Args(&arg, 1));
  }
  void Open() { menu().Open("MREODB", "MREODB"); }
  TzMainForm& window() { return *menu().mainmenu(); }
  ui::OptionTree& tree() { return *window().form()->Tree(kMainTreeMember); }
  QTreeView* view() {
    return static_cast<QTreeView*>(ui::MemberWidget(*window().form(), kMainTreeMember));
  }
  // Runs tz_vmenu; `inside` runs once its loop is up.
  void RunMenu(std::function<void()> inside) {
    EXPECT_TRUE(Bounded(inside, [&] { menu().TzVmenu("MREODB", "MREODB"); }))
        << "the main loop did not end";
  }
  void Register(const std::string& name, std::function<void()> body) {
    // The body is copied into the registry, but locals it captures by reference must still be
    // alive when the option runs.
    rt.registry().Register("", name, [body](runtime::Args) {
      body();
      return Value();
    });
  }
  std::vector<std::string> Keys(const std::vector<std::unique_ptr<ui::OptionNode>>& nodes) {
    std::vector<std::string> keys;
    for (const auto& n : nodes) keys.push_back(n->key);
    return keys;
  }
};

// MAIN01 and main01 differ only in case and must stay two options. MREODB2 is the sub-menu whose
// name begins with the main menu's.
const std::vector<SourceRow> kMain = {
    {"ALL", "MREODB", "MAIN01", "MN", "Tablas"},
    {"ALL", "MREODB", "main01", "PR", "minusculas"},
    {"ALL", "MREODB", "TZ_INTEW", "PR", "Ayuda"},
    {"ALL", "MREODB", "TZ_UPGRW", "PR", "Reorganizar"},
    {"ALL", "MREODB", "TABLAS", "PR", "Tablas sueltas"},
    {"ALL", "MREODB", "MREODB2", "MN", "Mas"},
    {"ALL", "MREODB", "INDICES", "PR", "Indices"},
};
const std::map<std::string, std::vector<SourceRow>> kSubs = {
    {"MAIN01", {{"ALL", "MAIN01", "REPORTE", "PR", "Reporte"}, {"ALL", "MAIN01", "MAIN03", "MN", "Hondo"}}},
    {"MAIN03", {{"ALL", "MAIN03", "HOJA", "PR", "Hoja"}}},
    {"MREODB2", {{"ALL", "MREODB2", "PRG2", "PR", "Arriba"}}},
};

TEST_F(MainMenuTest, ShowsTheOptionsInTheTablesOrderWithTheirImages) {
  MenuFiles(kMain, kSubs);
  Open();
  ui::Form& f = *window().form();
  EXPECT_EQ(f.caption(), "Reorganizaci\u00f3n");
  EXPECT_EQ(f.geometry().width, kMainFormWidth);
  EXPECT_EQ(f.geometry().height, kMainFormHeight);
  EXPECT_TRUE(f.visible());
  EXPECT_EQ(tree().title(), "Menu Principal");
  // A sub-menu whose group begins with the main menu's name is on the top
  // level, its options right after its own node.
  EXPECT_EQ(Keys(tree().top()), (std::vector<std::string>{"MAIN01", "main01", "TZ_INTEW", "TZ_UPGRW",
                                                          "TABLAS", "MREODB2", "PRG2", "INDICES"}));
  const ui::OptionNode* main01 = tree().Find("MAIN01");
  EXPECT_EQ(Keys(main01->children), (std::vector<std::string>{"REPORTE", "MAIN03"}));
  EXPECT_EQ(Keys(tree().Find("MAIN03")->children), std::vector<std::string>{"HOJA"});
  // The image depends on more than the type: in this list PR rows give 7 for TZ_INTEW, 0 for
  // TABLAS, 1 and 2 for the options from sub-menu files, and 8 for the others. Only MAIN01, a
  // sub-menu, changes picture when expanded.
  struct Images {
    const char* key;
    int image, expanded;
    bool submenu;
  } images[] = {{"MAIN01", 6, 5, true}, {"main01", 8, 8, false}, {"TZ_INTEW", 7, 7, false},
                {"TZ_UPGRW", 8, 8, false}, {"TABLAS", 0, 0, false}, {"INDICES", 8, 8, false},
                {"REPORTE", 1, 1, false}, {"PRG2", 2, 2, false}};
  for (const Images& i : images) {
    const ui::OptionNode* n = tree().Find(i.key);
    ASSERT_NE(n, nullptr) << i.key;
    EXPECT_EQ(n->image, i.image) << i.key;
    EXPECT_EQ(n->expanded_image, i.expanded) << i.key;
    EXPECT_EQ(n->submenu, i.submenu) << i.key;
  }
  EXPECT_EQ(tree().Find("TABLAS")->caption, "Tablas sueltas");
  EXPECT_EQ(desktop.menu_bar().pad_count(), 0u);
  // The picture of the window with its tree, its first sub-menus open.
  view()->expandAll();
  EXPECT_TRUE(f.SaveImage(MENU_BUILD_DIR "/main_window.png"));
}

TEST_F(MainMenuTest, TheTreeIsTitledInTheLanguageOfTheRun) {
  MenuFiles({{"ALL", "MREODB", "INDICES", "PR", "Indices"}});
  struct Case {
    const char* tz_msgl;
    const char* title;
  } cases[] = {{"spa", "Menu Principal"}, {"por", "Menu Principal"}, {"ita", "Menu principale"},
               {"eng", "MENU MANAGER"}, {"", "MENU MANAGER"}};
  for (const Case& c : cases) {
    // Open is repeated over the window of the round before, so tree() is called again each time
    // instead of keeping a reference that might belong to a released form.
    rt.values().Set("tz_msgl", Value::Text(c.tz_msgl));
    Open();
    EXPECT_EQ(tree().title(), c.title) << c.tz_msgl;
  }
}

TEST_F(MainMenuTest, OptionsRunInTheWindowsOwnTableEnvironment) {
  MenuFiles({{"ALL", "MREODB", "ABRIR", "PR", "Abrir"}});
  xbase::Environment* in_force = nullptr;
  // Registered in lower case and selected as ABRIR: the registry finds programs without regard to
  // case. The address is taken while the option runs, because afterwards current_tables() is the
  // main program's again.
  Register("abrir", [&] {
    in_force = &sys.current_tables();
    ASSERT_TRUE(in_force->Create("PROPIA.DBF", {{"codigo", 'N', 4, 0}}).ok());
  });
  Open();
  window().OptionSelected("ABRIR");
  EXPECT_EQ(in_force, &window().tables());
  EXPECT_TRUE(window().tables().Used("PROPIA"));
  EXPECT_FALSE(tables->Used("PROPIA"));
  EXPECT_EQ(&sys.current_tables(), tables.get()) << "the main program's again after the option";
  // Its load step's settings are its own.
  EXPECT_FALSE(window().tables().settings().confirm_overwrite);
  EXPECT_EQ(window().tables().settings().date.format, runtime::DateFormat::kBritish);
  EXPECT_FALSE(window().tables().settings().exclusive);
  EXPECT_TRUE(tables->settings().confirm_overwrite);
  EXPECT_NE(window().form(), nullptr) << "any other option leaves the window open";
}

TEST_F(MainMenuTest, TheReorganizeOptionEndsTheRunAfterItsProgramReturns) {
  MenuFiles({{"ALL", "MREODB", "TZ_UPGRW", "PR", "Reorganizar"}, {"ALL", "MREODB", "tz_upgrw", "PR", "otra"}});
  int runs = 0;
  Register("tz_upgrw", [&] { ++runs; });
  Open();
  // Both spellings run the same registered program, so `runs` goes to 1 and then 2, but the key
  // that ends the menu is compared exactly.
  window().OptionSelected("tz_upgrw");  // lower case: the window stays
  EXPECT_EQ(runs, 1);
  ASSERT_NE(menu().mainmenu(), nullptr);
  window().OptionSelected("TZ_UPGRW");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(menu().mainmenu(), nullptr);
  EXPECT_FALSE(desktop.forms().Exists(kMainFormName));
  EXPECT_FALSE(desktop.shutdown().installed());
  EXPECT_FALSE(rt.dispatcher().has_handler());
  EXPECT_TRUE(desktop.menu_bar().HasPad("_MSM_FILE"));
}

TEST_F(MainMenuTest, ANameThatIsNoProgramIsReportedAndTheCreateOptionStillEndsTheRun) {
  // With no handler, the error goes to the recording reporter and the menu stays usable; the
  // constructor's handler would answer kQuit.
  rt.dispatcher().RemoveHandler();
  MenuFiles({{"ALL", "MREODB", "TZLRED", "PR", "x"}, {"ALL", "MREODB", "TZ_CREAW", "PR", "Crear"}});
  Open();
  window().OptionSelected("TZLRED");
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0], "Procedure 'TZLRED' is not found.");
  ASSERT_NE(menu().mainmenu(), nullptr);
  // TZ_CREAW fails here too, which makes the second report. The menu ends all the same, because
  // that depends on the key chosen and not on the program's success.
  window().OptionSelected("TZ_CREAW");
  EXPECT_EQ(Reported().size(), 2u);
  EXPECT_EQ(menu().mainmenu(), nullptr);
}

TEST_F(MainMenuTest, AFailedOptionLeavesNoWaitOrOneLineWindowBehind) {
  rt.dispatcher().RemoveHandler();
  MenuFiles({{"ALL", "MREODB", "REHACER", "PR", "Rehacer"}, {"ALL", "MREODB", "BIEN", "PR", "Bien"}});
  // Opens the wait window, writes its line and fails before its end.
  Register("rehacer", [&] {
    const Value set = Value::Text("SET");
    rt.registry().Call("tzauxwin", runtime::Args(&set, 1));
    const Value line = Value::Text("Creando el indice ACREED ...");
    rt.registry().Call("tz_msgw", runtime::Args(&line, 1));
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kFileDoesNotExist, "gone"));
  });
  Register("bien", [&] {
    const Value line = Value::Text("una linea");
    rt.registry().Call("tz_rmsgw", runtime::Args(&line, 1));
  });
  Open();
  window().OptionSelected("REHACER");
  EXPECT_EQ(Reported().size(), 1u);
  EXPECT_FALSE(desktop.windows().Exists("_wwait"));
  EXPECT_FALSE(desktop.windows().Exists("_wmsg"));
  EXPECT_EQ(desktop.WindowOnTop(), kMainFormName);
  // An option that ends well keeps its one-line window.
  window().OptionSelected("BIEN");
  EXPECT_TRUE(desktop.windows().Exists("_wmsg"));
}

TEST_F(MainMenuTest, EscapeInTheTreeEndsTheMainLoop) {
  MenuFiles(kMain, kSubs);
  RunMenu([&] { QTest::keyClick(view(), Qt::Key_Escape); });
  EXPECT_EQ(menu().mainmenu(), nullptr);
  EXPECT_TRUE(desktop.forms().All().empty());
  EXPECT_EQ(desktop.loops().depth(), 0u);
}

TEST_F(MainMenuTest, ClosingTheWindowEndsTheMainLoopThroughItsDestroy) {
  MenuFiles(kMain, kSubs);
  ui::Form& other = desktop.forms().Create("otra");
  bool other_destroyed = false;
  other.set_destroy_handler([&] { other_destroyed = true; });
  RunMenu([&] {
    // A failed ASSERT leaves only this lambda: the close would be skipped and the guard would have
    // to end the loop after five seconds.
    ASSERT_TRUE(window().tables().Used("MREODB"));
    ui::FormWindowWidget(*window().form()).close();
  });
  EXPECT_EQ(menu().mainmenu(), nullptr);
  EXPECT_TRUE(other_destroyed) << "the shutdown releases every form";
  EXPECT_FALSE(desktop.shutdown().installed());
}

TEST_F(MainMenuTest, TheArrowKeysMoveInTheTreeBeforeItSeesThem) {
  MenuFiles(kMain, kSubs);
  Open();
  ui::Form& f = *window().form();
  EXPECT_EQ(f.CurrentOption(kMainTreeMember), "MAIN01");
  // True means the key was handled and the tree widget must not get it as well, or the selection
  // would move twice; the 'a' at the end gives false and is left to the tree.
  EXPECT_TRUE(window().KeyPress(ui::key::kDown));
  EXPECT_EQ(f.CurrentOption(kMainTreeMember), "main01");
  // Up goes back to MAIN01 and Right opens it, so Down now enters its first child instead of the
  // next sibling main01. Left then climbs from REPORTE to its parent.
  window().KeyPress(ui::key::kUp);
  window().KeyPress(ui::key::kRight);  // opens MAIN01
  window().KeyPress(ui::key::kDown);
  EXPECT_EQ(f.CurrentOption(kMainTreeMember), "REPORTE");
  window().KeyPress(ui::key::kLeft);
  EXPECT_EQ(f.CurrentOption(kMainTreeMember), "MAIN01");
  EXPECT_FALSE(window().KeyPress('a'));
}

TEST_F(MainMenuTest, ShutdownInInterpreterModeKeepsTheWindowAndPutsUpTheDevelopmentMenu) {
  MenuFiles(kMain, kSubs);
  Register("tz_devmenu", [&] {
    desktop.menu_bar().DefinePad({"tzutils", "Tessaly", 'T', "Alt+G", ""});
    rt.values().Set("tz_msgl", Value::Text("eng"));
  });
  Open();
  rt.values().Set("tzgointerpreter", Value::Logical(true));
  // Leaves one saved level of key assignments, which the shutdown has to unwind to depth 0.
  desktop.keys().assignments().Push(false);
  menu().TzDestroyAll();
  ASSERT_NE(menu().mainmenu(), nullptr);
  EXPECT_TRUE(window().form()->visible());
  EXPECT_TRUE(desktop.menu_bar().HasPad("_MSM_FILE"));
  EXPECT_EQ(desktop.menu_bar().PadAt(3), "TZUTILS");
  EXPECT_EQ(rt.values().Get("tz_msgl"), Value::Text("eng"));
  EXPECT_FALSE(rt.dispatcher().has_handler());
  EXPECT_FALSE(desktop.shutdown().installed());
  EXPECT_EQ(desktop.keys().assignments().depth(), 0u);
  // The pad alone also means interpreter mode.
  rt.values().Set("tzgointerpreter", Value::Logical(false));
  menu().TzDestroyAll();
  EXPECT_NE(menu().mainmenu(), nullptr);
}

TEST_F(MainMenuTest, UseInterpreterPutsBackTheHandlerInForce) {
  InstallTzErrw(rt, sys.error_screen());
  // The result is 0 for neither sign, the pad's position when the pad exists, and 1 when
  // tzgointerpreter is true. The steps below trace it as 0, 3, 0, 1.
  EXPECT_EQ(menu().UseInterpreter(), 0);
  ASSERT_TRUE(rt.dispatcher().has_handler());
  // target<TzErrw>() is null when the handler holds another type, so this shows that the TzErrw
  // installed above is in force again after the call.
  EXPECT_NE(rt.dispatcher().handler().target<TzErrw>(), nullptr);
  desktop.menu_bar().RestoreDefault();
  desktop.menu_bar().DefinePad({"tzutils", "Tessaly", 'T', "", ""});
  EXPECT_EQ(menu().UseInterpreter(), 3);
  desktop.menu_bar().DefinePad({"TZUTILSX", "x", 0, "", ""});  // exact names only
  desktop.menu_bar().RemovePad("tzutils");
  EXPECT_EQ(menu().UseInterpreter(), 0);
  rt.values().Set("tzgointerpreter", Value::Logical(true));
  EXPECT_EQ(menu().UseInterpreter(), 1);
  rt.dispatcher().RemoveHandler();
  // Having no handler is also a state to put back: the call must not leave one behind.
  EXPECT_EQ(menu().UseInterpreter(), 1);
  EXPECT_FALSE(rt.dispatcher().has_handler());
  // C++ has no arrays of length zero, so one unused element is passed with a count of 0.
  const Value none[] = {Value()};
  EXPECT_EQ(rt.registry().Call("UseInterpreter", runtime::Args(none, 0)), Value::Num(1));
}

TEST_F(MainMenuTest, ActivationHidesTheStatusBarAndTakesTzDsid) {
  MenuFiles(kMain);
  Open();
  // Both bars are put up after Open, so that their absence below comes from the activation and not
  // from the opening.
  desktop.status_bar().Create();
  desktop.menu_bar().RestoreDefault();
  rt.values().Set("tz_dsid", Value::Num(4));
  window().Activate();
  window().GotFocus();
  EXPECT_EQ(rt.values().Get("tz_dsid"), Value::Num(-1));
  EXPECT_FALSE(desktop.status_bar().visible());
  EXPECT_EQ(desktop.menu_bar().pad_count(), 0u);
}

TEST_F(MainMenuTest, AMissingMenuTableFailsTheRoadAndLeavesNoWindow) {
  // No MenuFiles call comes first, so the table is missing. The handler is removed so that the
  // error reaches the reporter.
  rt.dispatcher().RemoveHandler();
  EXPECT_THROW(Open(), runtime::ProgramFailed);
  EXPECT_FALSE(desktop.forms().Exists(kMainFormName));
  EXPECT_EQ(menu().mainmenu(), nullptr);
  ASSERT_FALSE(Reported().empty());
  EXPECT_NE(Reported().back().find("MREODB.DBM"), std::string::npos);
}

TEST_F(MainMenuTest, TheWindowsHelpFileIsApphlpHlpWhenThere) {
  MenuFiles(kMain);
  Write("apphlp.hlp", "help");
  Open();
  EXPECT_EQ(sys.help_file().filename(), "apphlp.hlp");
}

}  // namespace
}  // namespace shell
