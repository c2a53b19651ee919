/*
 * Runs StartUp against a host, keyboard, clock and error reporter that live in memory, and checks
 * what it leaves behind. Prepare fills the program values and the host's settings; Run does the
 * same, then takes the menu road or the unattended road and returns 0 when the road finished, 1 on
 * a failure and 2 when the operator ended the run. Programs registered through Record append to
 * one list of calls, so a test can compare which ran, in what order and with what arguments. Files
 * that start-up looks for must be written to the fixture's directory before Prepare or Run is
 * called.
 */
#include "startup/start_up.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/runtime/clock.h"
#include "platform/runtime/key_source.h"
#include "shell/runtime_library.h"
#include "startup/program_defaults.h"
#include "startup/tz_ldlibs.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace startup {
namespace {

using runtime::Value;

// Records what start-up does outside the runtime.
class RecordingErrorScreen : public shell::ErrorScreen {
 public:
  std::string TopWindow() const override { return ""; }
  bool WindowExists(std::string_view) const override { return false; }
  void DefineMessagePlaceholder() override {}
  void ActivateWindow(std::string_view, bool) override {}
  void ReleaseWindow(std::string_view) override {}
  // Keeps the text alone, which is what the Escape test compares.
  void ShowMessage(const Value& v) override { messages.push_back(v.text()); }
  void SetOutputDevice(shell::OutputDevice) override {}
  void ReleaseEverything() override {}
  std::vector<std::string> messages;
};

// Calls whose order matters go into events as short strings; the decimal point, the separator and
// the help file only overwrite a field and leave no event, so they don't appear in the expected
// event lists.
class RecordingHost : public StartupHost {
 public:
  void ShowMenuBarAutomatically() override { events.push_back("menu bar"); }
  // The handler is kept so that a test can call it; an empty function means that none was set.
  void SetShutdownHandler(std::function<void()> h) override {
    shutdown = std::move(h);
    events.push_back("shutdown handler");
  }
  int DisplayWidth() const override { return width; }
  // Points are cut to a whole number, so 11.0 is recorded as "font MS Sans serif 11".
  void SetScreenFont(const std::string& name, double points) override {
    events.push_back("font " + name + " " + std::to_string(static_cast<int>(points)));
  }
  void SetScreenTitle(const std::string& title) override { events.push_back("title " + title); }
  // Made-up metrics that follow from the size alone: half the points rounded down, and the points
  // plus 3. So 11 gives 5 and 14, 13 gives 6 and 16, and 20 gives 10 and 23, which are the tzsx
  // and tzsy values the tests expect.
  FontSize MeasureFont(const std::string&, double points) const override {
    return {static_cast<int>(points) / 2, static_cast<int>(points) + 3};
  }
  void SetInputFieldsBorderless() override { events.push_back("borderless"); }
  void SetHelpFile(const fs::path& p) override { help = p; }
  shell::ErrorScreen& error_screen() override { return screen; }
  void SetExclusive(bool e) override { events.push_back(e ? "exclusive" : "shared"); }
  std::string DecimalPoint() const override { return point; }
  void SetDecimalPoint(const std::string& p) override { point = p; }
  void SetThousandsSeparator(const std::string& s) override { separator = s; }
  void CloseAllTables() override { events.push_back("close all"); }

  // Above 1000, so a test that doesn't set the width gets 13 points.
  int width = 1024;
  std::string point = ".";
  std::string separator = ",";
  fs::path help;
  std::function<void()> shutdown;
  std::vector<std::string> events;
  RecordingErrorScreen screen;
};

// Memory-variable records for a saved-values file.
std::string Header(const std::string& name, char type, uint8_t b16, uint8_t b17) {
  // The header has 32 bytes, zero wherever nothing is written: the name from byte 0, the type
  // letter at 11 and the two size bytes at 16 and 17.
  std::string h(32, '\0');
  std::memcpy(h.data(), name.data(), name.size());
  h[11] = type;
  h[16] = static_cast<char>(b16);
  h[17] = static_cast<char>(b17);
  return h;
}
std::string SavedText(const std::string& name, const std::string& v) {
  // The size counts the closing zero byte: "ita" is stored with 4 in byte 16 and four bytes of
  // data. Byte 17 stays 0, so a text may have at most 254 characters.
  return Header(name, 'C', static_cast<uint8_t>(v.size() + 1), 0) + v + std::string(1, '\0');
}
std::string SavedNumber(const std::string& name, double v) {
  // A number is the eight raw bytes of the double, whatever its value.
  std::string data(8, '\0');
  std::memcpy(data.data(), &v, 8);  // little-endian machine
  return Header(name, 'N', 10, 0) + data;
}

// One call of a recorded program, with its arguments copied so that they can be compared after the
// call has returned.
struct Call {
  std::string name;
  std::vector<Value> args;
};

// Member order matters here: temp comes before dir, and the runtime, host and utility that start
// refers to come before it, so they are built first and destroyed last.
class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest()
      : rt(dir),
        keys(&clock),
        start(rt, host, utility) {
    rt.set_clock(&clock);
    rt.set_keys(&keys);
    rt.dispatcher().SetReporter(&reporter);
    // Without these modules Run returns 1, as the test with the bare runtime shows.
    DefineStartupModules(rt.registry());
  }

  void Write(const std::string& name, const std::string& body) {
    // The stream is a temporary, so the file is closed and complete when this statement ends. A
    // string is written at its full length, zero bytes included.
    std::ofstream(dir / name, std::ios::binary) << body;
  }
  // Registers `name` as a program that records its calls.
  void Record(const std::string& name, Value result = Value()) {
    // The name and the result are captured by copy, because the registered function outlives this
    // call.
    rt.registry().Register("", name, [this, name, result](runtime::Args a) {
      calls.push_back({name, std::vector<Value>(a.begin(), a.end())});
      return result;
    });
  }
  // With the programs of both roads present, a wrong choice of road shows up in calls instead of
  // failing as a missing program.
  void RegisterBothRoads() {
    Record("tzreorgw");
    Record("tz_ldmnu");
    Record("tz_vmenu");
  }

  testsupport::TempDir temp{"startup"};
  const fs::path dir = temp.path();
  runtime::Runtime rt;
  runtime::ManualClock clock;
  runtime::ScriptedKeys keys;
  RecordingHost host;
  testsupport::RecordingReporter reporter;
  UtilityLibrary utility;
  StartUp start;
  std::vector<Call> calls;
};

struct FontRow {
  int width;
  int points;
};

// GoogleTest finds PrintTo through the namespace of its argument and uses it to print the
// parameter, so it must stay beside the struct.
void PrintTo(const FontRow& r, std::ostream* os) { *os << r.width; }

class ScreenFontTest : public ::testing::TestWithParam<FontRow> {};

TEST_P(ScreenFontTest, PointsByDisplayWidth) {
  EXPECT_EQ(ScreenFontPoints(GetParam().width), GetParam().points);
}

// Both limits belong to the smaller size: 700 gives 8 and 701 gives 11, 1000 gives 11 and 1001
// gives 13.
INSTANTIATE_TEST_SUITE_P(Thresholds, ScreenFontTest,
                         ::testing::Values(FontRow{1000, 11}, FontRow{700, 8}, FontRow{1024, 13},
                                           FontRow{800, 11}, FontRow{1001, 13}, FontRow{701, 11},
                                           FontRow{640, 8}));

TEST_F(StartUpTest, ScreenTakesTheFontOfItsWidthAndTheModelTitle) {
  // Needed for the "shutdown handler" event; without this program host.shutdown stays empty.
  Record("TZDestroyAll");
  host.width = 800;
  start.Prepare(std::nullopt);
  EXPECT_EQ(rt.values().Get("tz_sfont"), Value::Num(11));
  EXPECT_EQ(rt.values().Get("tzsx"), Value::Num(5));
  EXPECT_EQ(rt.values().Get("tzsy"), Value::Num(14));
  // The whole list is compared, so an additional, missing or moved call fails the test.
  const std::vector<std::string> expected = {
      "menu bar",   "shutdown handler",      "exclusive",
      "borderless", "font MS Sans serif 11", "title Reorganizacion de la base de datos"};
  EXPECT_EQ(host.events, expected);
}

TEST_F(StartUpTest, ValuesAreMadeInOrder) {
  start.Prepare(std::string("-NOGUI"));
  // Names are compared as a sequence, so creating a value earlier or later fails too. No
  // saved-values file exists here, hence only start-up's own names.
  const std::vector<std::string> expected = {
      "tz_gui",   "tz_global_date", "tz_dvc",     "tz_mdlnum",   "tz_mdlwrk",
      "tz_msgl",  "tz_mnu_fil",     "tz_mnu_tit", "tz_font",     "tz_font2",
      "tz_sfont", "tzsx",           "tzsy",       "tzreadevents"};
  EXPECT_EQ(rt.values().Names(), expected);
  const runtime::ProgramValues& v = rt.values();
  EXPECT_EQ(v.Get("tz_gui"), Value::Text("-NOGUI"));
  EXPECT_EQ(v.Get("tz_global_date"), Value::Text("BRITISH"));
  EXPECT_EQ(v.Get("tz_dvc"), Value::Text("SCR"));
  EXPECT_EQ(v.Get("tz_mdlnum"), Value::Num(1));
  EXPECT_EQ(v.Get("tz_mdlwrk"), Value::Num(2));
  EXPECT_EQ(v.Get("tz_msgl"), Value::Text("spa"));
  EXPECT_EQ(v.Get("tz_mnu_fil"), Value::Text("MREODB"));
  // The two font names differ only in the case of one letter, and the comparison is exact.
  EXPECT_EQ(v.Get("tz_font"), Value::Text("MS Sans serif"));
  EXPECT_EQ(v.Get("tz_font2"), Value::Text("MS Sans Serif"));
  EXPECT_EQ(v.Get("tz_sfont"), Value::Num(13));
  EXPECT_EQ(v.Get("tzreadevents"), Value::Logical(false));
  // By the end of Prepare the error handler is in force; the tests below show that it isn't yet
  // while the PKI declaration runs, nor after a failed restore.
  EXPECT_TRUE(rt.dispatcher().has_handler());
}

TEST_F(StartUpTest, NoArgumentMakesTzGuiFalse) {
  start.Prepare(std::nullopt);
  EXPECT_EQ(rt.values().Get("tz_gui"), Value::Logical(false));
}

TEST_F(StartUpTest, ProcedureFilesLoadInOrderAndDecpkiRunsBeforeXqr) {
  // Each list is a snapshot of the loaded files, taken at the moment the declaring function is
  // called.
  std::vector<std::string> loaded_at_decpki;
  std::vector<std::string> loaded_at_declare;
  rt.registry().Register(shell::kShellProcedures, shell::kDeclareShellFunctions,
                         [&](runtime::Args) {
                           loaded_at_declare = rt.registry().loaded();
                           return Value();
                         });
  rt.registry().Register(einvoice::kCryptoModule, einvoice::kDeclarePki, [&](runtime::Args) {
    loaded_at_decpki = rt.registry().loaded();
    // An error raised at this point would not reach the program's own handler.
    EXPECT_FALSE(rt.dispatcher().has_handler());
    return Value();
  });
  start.Prepare(std::nullopt);
  const std::vector<std::string> all = {"_RTCLASSES", "_RTFORMS", "_RTOFFICE",   "_RTDIALOGS",
                                        "_RTSHELL",   "XCRYPTO",  "XSDTCLASSES", "XQR"};
  EXPECT_EQ(rt.registry().loaded(), all);
  // The shell functions are declared after the first five files, with _RTSHELL the last of them
  // and XCRYPTO not yet loaded.
  EXPECT_EQ(loaded_at_declare, std::vector<std::string>(all.begin(), all.begin() + 5));
  // One file short of the full list: XSDTCLASSES is in, XQR is not.
  EXPECT_EQ(loaded_at_decpki, std::vector<std::string>(all.begin(), all.end() - 1));
}

TEST_F(StartUpTest, SavedValuesOverrideAndAdd) {
  // The file name is in lower case here and in mixed case in the tests below, and both are found.
  // Names saved in capitals replace the values that start-up made, while TZ_DSID is a new one.
  Write("tz_posky.dat", SavedText("TZ_MSGL", "ita") + SavedText("TZ_MNU_FIL", "MCREDB") +
                            SavedNumber("TZ_MDLNUM", 7) + SavedNumber("TZ_SFONT", 20) +
                            SavedText("TZ_DSID", "x") + "\x1A");
  RegisterBothRoads();
  EXPECT_EQ(start.Run(std::string("-nogui")), 0);
  const runtime::ProgramValues& v = rt.values();
  EXPECT_EQ(v.Get("tz_msgl"), Value::Text("ita"));
  EXPECT_EQ(v.Get("tz_mnu_fil"), Value::Text("MCREDB"));
  EXPECT_EQ(v.Get("tz_mdlnum"), Value::Num(7));
  EXPECT_EQ(v.Get("tz_dsid"), Value::Text("x"));
  // The font was set before the restore; tzsx and tzsy measure the restored size.
  EXPECT_NE(std::find(host.events.begin(), host.events.end(), "font MS Sans serif 13"),
            host.events.end());
  // Measured from the saved size of 20 points: 20 / 2 = 10 and 20 + 3 = 23.
  EXPECT_EQ(v.Get("tzsx"), Value::Num(10));
  EXPECT_EQ(v.Get("tzsy"), Value::Num(23));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "tzreorgw");
  // The saved language is passed on to the road. The second argument is NOGUI_CRE with these saved
  // values and NOGUI_REO with the defaults, as SwitchTest shows.
  EXPECT_EQ(calls[0].args, (std::vector<Value>{Value::Text("ita"), Value::Text("NOGUI_CRE")}));
}

TEST_F(StartUpTest, SavedValuesCannotOverrideWhatIsSetAfterThem) {
  Write("TZ_posky.DAT", SavedNumber("TZSX", 99) + SavedText("TZREADEVENTS", "y") + "\x1A");
  start.Prepare(std::nullopt);
  // The size is measured after the restore, so the saved 99 is replaced by 13 / 2 = 6.
  EXPECT_EQ(rt.values().Get("tzsx"), Value::Num(6));
  EXPECT_EQ(rt.values().Get("tzreadevents"), Value::Logical(false));
}

TEST_F(StartUpTest, DamagedSavedValuesFileIsReportedAndChangesNothing) {
  // The first record is whole; the second announces 200 bytes of data but only two follow.
  Write("TZ_posky.DAT", SavedText("TZ_MSGL", "ita") + Header("TZ_MNU_FIL", 'C', 200, 0) + "MC");
  RegisterBothRoads();
  EXPECT_EQ(start.Run(std::nullopt), 1);
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.errors[0].number, runtime::err::kMemvarFileInvalid);
  EXPECT_NE(reporter.errors[0].message.find("TZ_posky.DAT"), std::string::npos);
  // The restore is all or nothing: "ita" was readable, yet the default stays.
  EXPECT_EQ(rt.values().Get("tz_msgl"), Value::Text("spa"));
  EXPECT_FALSE(rt.dispatcher().has_handler());
  EXPECT_TRUE(calls.empty());
  // Tables are closed even when start-up fails before a road is chosen.
  EXPECT_EQ(host.events.back(), "close all");
}

TEST_F(StartUpTest, MissingProcedureFileIsReportedByThePlatform) {
  // A second runtime on the same directory, since the fixture's own already has every module. It
  // needs the reporter set again, or the error would not be recorded in this test.
  runtime::Runtime bare(dir);
  bare.dispatcher().SetReporter(&reporter);
  shell::DefineRuntimeLibrary(bare.registry());  // no invoice modules
  StartUp s(bare, host, utility);
  EXPECT_EQ(s.Run(std::nullopt), 1);
  ASSERT_EQ(reporter.errors.size(), 1u);
  EXPECT_EQ(reporter.errors[0].number, runtime::err::kFileDoesNotExist);
}

struct PointRow {
  const char* point;
  const char* separator;
  const char* want_point;
  const char* want_separator;
};

void PrintTo(const PointRow& r, std::ostream* os) {
  *os << "'" << r.point << "' '" << r.separator << "'";
}

// WithParamInterface adds only the parameter. TestWithParam would bring a second testing::Test
// base beside the one in StartUpTest.
class DecimalPointTest : public StartUpTest, public ::testing::WithParamInterface<PointRow> {};

TEST_P(DecimalPointTest, PointBecomesDotAndOnlyThenTheSeparatorComma) {
  host.point = GetParam().point;
  host.separator = GetParam().separator;
  start.Prepare(std::nullopt);
  EXPECT_EQ(host.point, GetParam().want_point);
  EXPECT_EQ(host.separator, GetParam().want_separator);
}

// When the point is already a dot the separator is left alone, even in the last row, where the two
// are equal.
INSTANTIATE_TEST_SUITE_P(Rule, DecimalPointTest,
                         ::testing::Values(PointRow{",", ".", ".", ","},
                                           PointRow{",", " ", ".", ","},
                                           PointRow{".", " ", ".", " "},
                                           PointRow{".", ".", ".", "."}));

struct SwitchRow {
  const char* argument;  // nullptr: none given
  bool switch_given;
};

// Streaming a null char pointer is undefined, so the row without an argument gets a text of its
// own.
void PrintTo(const SwitchRow& r, std::ostream* os) { *os << (r.argument ? r.argument : "(none)"); }

class SwitchTest : public StartUpTest, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(SwitchTest, ChoosesTheRoad) {
  RegisterBothRoads();
  std::optional<std::string> arg;
  // A null pointer must not reach the std::string constructor, so the optional stays empty; the
  // row with "" tests an argument that is given but empty.
  if (GetParam().argument) arg = GetParam().argument;
  EXPECT_EQ(start.Run(arg), 0);
  if (GetParam().switch_given) {
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "tzreorgw");
    EXPECT_EQ(calls[0].args, (std::vector<Value>{Value::Text("spa"), Value::Text("NOGUI_REO")}));
  } else {
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "tz_ldmnu");
    EXPECT_EQ(calls[0].args, std::vector<Value>{Value::Text("MREODB")});
    EXPECT_EQ(calls[1].name, "tz_vmenu");
    // The viewer gets the menu name twice, and runs after the loader.
    EXPECT_EQ(calls[1].args, (std::vector<Value>{Value::Text("MREODB"), Value::Text("MREODB")}));
  }
}

// The argument must begin with -NOGUI in any letter case, and what follows doesn't matter: -NOGUIX
// counts, while -NOGU is too short and x-NOGUI has it in the wrong place.
INSTANTIATE_TEST_SUITE_P(Arguments, SwitchTest,
                         ::testing::Values(SwitchRow{"-NOGUI", true}, SwitchRow{"-nogui", true},
                                           SwitchRow{"-NOGUIX", true}, SwitchRow{"-NoGui", true},
                                           SwitchRow{"NOGUI", false}, SwitchRow{"-NOGU", false},
                                           SwitchRow{"x-NOGUI", false}, SwitchRow{"", false},
                                           SwitchRow{nullptr, false}));

// Neither road's programs are registered, so each run gets as far as its road and fails there. The
// same StartUp can be run twice.
TEST_F(StartUpTest, RoadThatIsNotBuiltIsReportedAndFails) {
  EXPECT_EQ(start.Run(std::nullopt), 1);
  EXPECT_EQ(start.Run(std::string("-NOGUI")), 1);
}

TEST_F(StartUpTest, RoadFailureReportedByThePlatformExitsOne) {
  rt.registry().Register("", "tzreorgw", [&](runtime::Args) -> Value {
    // With the program's handler removed, the error goes to the platform's reporter, which is what
    // this test counts.
    rt.dispatcher().RemoveHandler();
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kFieldNotFound, "Variable not found."));
  });
  EXPECT_EQ(start.Run(std::string("-NOGUI")), 1);
  EXPECT_EQ(reporter.errors.size(), 1u);
}

TEST_F(StartUpTest, MenuRoadStopsWhenTheLoaderFails) {
  rt.registry().Register("", "tz_ldmnu", [&](runtime::Args) -> Value {
    rt.dispatcher().RemoveHandler();
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kFileDoesNotExist, "No menu."));
  });
  Record("tz_vmenu");
  EXPECT_EQ(start.Run(std::nullopt), 1);
  // The failing loader doesn't record itself, so an empty list means that tz_vmenu was not called.
  EXPECT_TRUE(calls.empty());
}

struct NotifyRow {
  const char* model_file;  // nullptr: none in the directory
  bool notified;
};

void PrintTo(const NotifyRow& r, std::ostream* os) {
  *os << (r.model_file ? r.model_file : "(none)");
}

class NotificationTest : public StartUpTest, public ::testing::WithParamInterface<NotifyRow> {};

TEST_P(NotificationTest, SentExactlyWhenTheModelFileExists) {
  if (GetParam().model_file) Write(GetParam().model_file, "1 2\r\n");
  RegisterBothRoads();
  EXPECT_EQ(start.Run(std::nullopt), 0);
  if (GetParam().notified) {
    EXPECT_TRUE(utility.loaded());
    EXPECT_EQ(utility.messages(), std::vector<std::string>{"TZReorgOk"});
  } else {
    // Only the messages are checked here; whether the library was loaded is left open.
    EXPECT_TRUE(utility.messages().empty());
  }
}

// The file name matches in any letter case, but the extension must be DAT.
INSTANTIATE_TEST_SUITE_P(ModelFile, NotificationTest,
                         ::testing::Values(NotifyRow{"CPYMDL.DAT", true},
                                           NotifyRow{"cpymdl.dat", true},
                                           NotifyRow{"CPYMDL.TXT", false},
                                           NotifyRow{nullptr, false}));

TEST_F(StartUpTest, NotificationFollowsAFailedRoadToo) {
  Write("CPYMDL.DAT", "1 2\r\n");
  EXPECT_EQ(start.Run(std::string("-NOGUI")), 1);  // no window registered
  EXPECT_EQ(utility.messages(), std::vector<std::string>{"TZReorgOk"});
}

TEST_F(StartUpTest, RunEndedAtOnceClosesTablesAndSendsNoNotification) {
  Write("CPYMDL.DAT", "1 2\r\n");
  // Queued before the run, so the key is already waiting when the error message asks for one.
  keys.Push(runtime::key::kEscape);
  rt.registry().Register("", "tzreorgw", [&](runtime::Args) -> Value {
    // The action fails with an error under the program's handler, which shows the message and
    // reads the Escape. That ends the run inside this call, so the lines after it must not be
    // reached.
    rt.dispatcher().Run([] {
      return runtime::MaybeError(
          runtime::MakeError(runtime::err::kFileInUseByOther, "File 'CONTRAT.dbf' is in use."));
    });
    ADD_FAILURE() << "went on after Escape";
    return Value();
  });
  // Exit code 2 sets this apart from a failed road, which returns 1 and still sends the
  // notification.
  EXPECT_EQ(start.Run(std::string("-NOGUI")), 2);
  EXPECT_EQ(host.screen.messages, std::vector<std::string>{"File 'CONTRAT.dbf' is in use."});
  EXPECT_TRUE(utility.messages().empty());
  EXPECT_EQ(host.events.back(), "close all");
}

TEST_F(StartUpTest, HelpFileIsSetWhenItExists) {
  start.Prepare(std::nullopt);
  EXPECT_TRUE(host.help.empty());
  Write("apphlp.chm", "x");
  // Prepare looks for the file again on each call, so the second one finds what was written in
  // between.
  start.Prepare(std::nullopt);
  EXPECT_EQ(host.help.filename(), "apphlp.chm");
}

TEST_F(StartUpTest, WithoutTzDestroyAllThePlatformShutdownStays) {
  start.Prepare(std::nullopt);
  EXPECT_FALSE(host.shutdown);
}

TEST_F(StartUpTest, ShutdownRunsTzDestroyAll) {
  Record("TZDestroyAll");
  start.Prepare(std::nullopt);
  // Calling an empty std::function throws, so the test stops here if no handler was set.
  ASSERT_TRUE(host.shutdown);
  host.shutdown();
  // Exactly one call, so Prepare itself did not run the program.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "TZDestroyAll");
}

}  // namespace
}  // namespace startup
