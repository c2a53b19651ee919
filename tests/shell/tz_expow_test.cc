/*
 * Checks the application export at two levels: tz_expow, which shows the dialog, and tz_expcopy,
 * which does the copying and can be called by itself. Answers are queued before Export runs, and
 * the on_read and on_box hooks look at the desktop while a read or a box is up. A refused answer
 * leads to another read, so such tests end their queue with a cancel. The copy goes through
 * numbered groups in turn, so a later group can replace an earlier one's file, and the report file
 * expt.err depends on whether the first group found anything.
 */
#include "shell/tz_expow.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "shell/menu_fixture.h"
#include "support/fault_file_system.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

using runtime::ReadResult;
using runtime::Value;

// Calls `on_box` as each message box shows.
class ExportPrompter : public WatchingPrompter {
 public:
  std::function<void()> on_box;
  void Message(const std::string& title, const std::string& text, runtime::BoxIcon icon) override {
    if (on_box) on_box();
    WatchingPrompter::Message(title, text, icon);
  }
};

class TzExpowTest : public MenuFixture {
 protected:
  TzExpowTest() { rt.set_prompter(&watching); }
  void Export() { rt.registry().Call("tz_expow"); }
  // The target is passed as given. The dialog turns its field into upper case, so direct calls use
  // upper case where the name matters.
  void Copy(bool compiled, bool windows, const std::string& target) {
    const Value args[] = {Value::Logical(compiled), Value::Logical(windows), Value::Text(target)};
    rt.registry().Call("tz_expcopy", runtime::Args(args, 3));
  }
  // Button 1 is Ok and 2 is Cancel, in the order of the captions; 0 stands for Escape.
  void Answer(int button, const std::string& target) { watching.PushReadResult({button, {target}}); }
  std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Path(folder))) names.insert(e.path().filename().string());
    return names;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& s : watching.shown()) texts.push_back(s.text);
    return texts;
  }
  ExportPrompter watching;
};

// One file for each group, some twice, and some that no group takes.
const char* const kApplication[] = {
    "TZ_SFNUM.DBF", "tz_sfnum.cdx", "TZ_TBL.DBF", "TZ_ATT.DBF", "REORGTBL.exp", "reorgpgm.exp",
    "tzr01.prg", "TZDRIN02.PRG", "menu.prg", "menu.exe", "tz_help.txt", "REORGPGM.GEN",
    "CREATE.PRG", "MREODB.DBM", "MREODB.CDM", "app.ico", "lib.DLL", "TZCLASS.VCX",
    "TZCLASS.VCT", "tools.FLL", "other.txt", "XREODB.DBM"};

TEST_F(TzExpowTest, EveryGroupCopiesWhatItsPatternMatchesUnderTheNameItGives) {
  // Each file holds its own name, so a copy under a new name can be traced to its source:
  // REORGTBL.prg must hold the bytes of REORGTBL.exp.
  for (const char* f : kApplication) Write(f, std::string("bytes of ") + f);
  fs::create_directory(Path("OUT"));
  Copy(/*compiled=*/false, /*windows=*/true, "OUT");
  // menu.exe, other.txt and XREODB.DBM are left out. tzr01.prg and TZDRIN02.PRG come out twice,
  // once as .gen and once under their own names.
  EXPECT_EQ(NamesIn("OUT"),
            (std::set<std::string>{"TZ_SFNUM.DBF", "tz_sfnum.cdx", "TZ_TBL.DBF", "TZ_ATT.DBF",
                                   "REORGTBL.prg", "reorgpgm.gen", "tzr01.gen", "TZDRIN02.gen",
                                   "tzr01.prg", "TZDRIN02.PRG", "menu.prg", "CREATE.PRG",
                                   "tz_help.txt", "MREODB.DBM", "MREODB.CDM",
                                   "app.ico", "lib.DLL", "TZCLASS.VCX", "TZCLASS.VCT", "tools.FLL"}));
  EXPECT_EQ(Read("OUT/REORGTBL.prg"), "bytes of REORGTBL.exp");
  EXPECT_EQ(Read("OUT/tzr01.gen"), "bytes of tzr01.prg");
  EXPECT_EQ(Read("OUT/tzr01.prg"), "bytes of tzr01.prg");
  // Names in a directory match without regard to case: group 10's
  // REORGPGM.GEN replaces the copy that group 5 made of reorgpgm.exp.
  EXPECT_EQ(Read("OUT/reorgpgm.gen"), "bytes of REORGPGM.GEN");

  // Compiled: programs go as .exe files; no run-time files without windows.
  fs::remove_all(Path("OUT2"));
  fs::create_directory(Path("OUT2"));
  Copy(/*compiled=*/true, /*windows=*/false, "OUT2");
  const std::set<std::string> out2 = NamesIn("OUT2");
  EXPECT_EQ(out2.count("menu.exe"), 1u);
  EXPECT_EQ(out2.count("menu.prg"), 0u);
  EXPECT_EQ(out2.count("CREATE.PRG"), 1u) << "by group 11 alone";
  EXPECT_EQ(out2.count("tzr01.gen"), 1u);
  // The .gen copy is made in both modes, but the copy under its own name belongs to the programs
  // group, which takes .exe files here.
  EXPECT_EQ(out2.count("tzr01.prg"), 0u);
  for (const char* f : {"MREODB.DBM", "MREODB.CDM", "app.ico", "lib.DLL", "TZCLASS.VCX", "tools.FLL"}) {
    EXPECT_EQ(out2.count(f), 0u) << f;
  }
  EXPECT_EQ(TargetName("tzr01.prg", ".gen"), "tzr01.gen");
  EXPECT_EQ(TargetName("noext", ".gen"), "noext.gen");
  EXPECT_EQ(TargetName("a.b.prg", ""), "a.b.prg");
}

TEST_F(TzExpowTest, TheReportFileIsReplacedByGroupOneAndAddedToByTheOthers) {
  Write("expt.err", "an earlier export\n");
  Write("TZ_TBL.DBF", "t");
  Write("CREATE.PRG", "c");
  fs::create_directory(Path("OUT"));
  // No file for group 1: this export's reports follow the old contents.
  Copy(false, true, "OUT");
  const std::string first = Read("expt.err");
  // rfind with position 0 can only match at the start, so this tests how the file begins.
  EXPECT_EQ(first.rfind("an earlier export\ncopy TZ_TBL.* ", 0), 0u) << first;
  EXPECT_NE(first.find("TZ_TBL.DBF -> TZ_TBL.DBF\n"), std::string::npos);
  EXPECT_NE(first.find("copy CREATE.prg "), std::string::npos);
  EXPECT_EQ(first.find("TZ_SFNUM"), std::string::npos) << "a group with no match writes nothing";
  EXPECT_EQ(first.find("reorgpgm"), std::string::npos);

  Write("TZ_SFNUM.DBF", "s");
  // Now group 1 has a match and starts the file afresh, so the earlier export's line is gone while
  // the later groups still add theirs.
  Copy(false, true, "OUT");
  const std::string second = Read("expt.err");
  EXPECT_EQ(second.rfind("copy TZ_SFNUM.* ", 0), 0u) << second;
  EXPECT_EQ(second.find("an earlier export"), std::string::npos);
  EXPECT_NE(second.find("copy TZ_TBL.* "), std::string::npos);

  // A copy that fails is reported and the others go on: a folder of the
  // file's name in the target.
  fs::remove(Path("OUT/TZ_SFNUM.DBF"));
  fs::create_directory(Path("OUT/TZ_SFNUM.DBF"));
  Copy(false, true, "OUT");
  const std::string failed = Read("expt.err");
  EXPECT_NE(failed.find("TZ_SFNUM.DBF: not copied: "), std::string::npos) << failed;
  EXPECT_NE(failed.find("        0 file(s) copied.\n"), std::string::npos);
  EXPECT_NE(failed.find("copy CREATE.prg "), std::string::npos);
}

TEST_F(TzExpowTest, ATargetThatIsNoFolderIsReportedOnceAndNothingIsCopied) {
  for (const char* f : kApplication) Write(f, "x");
  Write("OUT", "a file");
  // The dialog's upper case shows in the reported paths. The first target is a plain file, the
  // second lies below one, and the third is in /proc, where Linux lets no one make folders.
  struct Case {
    const char* target;
    std::string path;  // as reported
    const char* report;
  } cases[] = {
      {"out", (dir() / "OUT").string(), "is not a folder: Not a directory"},
      {"out/sub", (dir() / "OUT" / "SUB").string(), "cannot be made a folder: Not a directory"},
      {"/proc/nuevo", "/proc/NUEVO", "cannot be made a folder: No such file or directory"},
  };
  for (const Case& c : cases) {
    // Written anew in each round, so the exact comparison shows that the report replaces the old
    // contents.
    Write("expt.err", "an earlier export\n");
    Answer(1, c.target);
    Export();
    EXPECT_EQ(Read("expt.err"), "The export target '" + c.path + "' " + c.report + "\n") << c.target;
    EXPECT_EQ(Boxes().back(), "Proceso de copia terminado") << "the done box all the same";
    EXPECT_EQ(Read("OUT"), "a file");
    // Joining an absolute path to the directory gives the absolute path itself, so this looks in
    // the real /proc.
    EXPECT_FALSE(Has("/proc/NUEVO"));
  }
  EXPECT_EQ(Boxes().size(), std::size(cases));
  // The copy by itself, on a missing folder.
  Copy(false, true, "MISSING");
  EXPECT_EQ(Read("expt.err"), "The export target '" + (dir() / "MISSING").string() +
                                  "' is not a folder: No such file or directory\n");
  EXPECT_FALSE(Has("MISSING"));
}

TEST_F(TzExpowTest, HoweverTheExportEndsItsWindowAndItsProgressTextGo) {
  Write("CREATE.PRG", "c");
  Write("TZ_ATT.DBF", "a");
  Write("expt.err", "an earlier export\n");
  // No file for group 1, so the copy reads expt.err, which fails.
  testing_support::FaultFileSystem faulty(*testing_support::ParseFaultPlan("open@expt.err 1+ EIO"));
  // Replaces the file system for the whole process. `faulty` must outlive its use, and
  // EXPECT_THROW rather than an ASSERT lets the reset below run even when the check fails.
  runtime::SetFileSystem(&faulty);
  Answer(1, "OUT");
  EXPECT_THROW(Export(), runtime::ProgramFailed);
  runtime::SetFileSystem(nullptr);
  EXPECT_EQ(Reported().size(), 1u);
  EXPECT_FALSE(desktop.windows().Exists(kExportWindow));
  EXPECT_EQ(desktop.status_bar().text(), "");

  // Another message on the bar meanwhile stays.
  Answer(1, "OUT");
  // The bar is changed while the done box is up, before the window closes; the export may clear
  // only the text it set itself.
  watching.on_box = [&] { desktop.status_bar().set_text("otro aviso"); };
  Export();
  EXPECT_EQ(desktop.status_bar().text(), "otro aviso");
}

TEST_F(TzExpowTest, AReportFileThatCannotBeReadIsAnErrorAndKeepsItsContents) {
  Write("expt.err", "an earlier export\n");
  Write("TZ_TBL.DBF", "t");
  fs::create_directory(Path("OUT"));
  testing_support::FaultPlan plan = *testing_support::ParseFaultPlan("open@expt.err 1 EIO");
  testing_support::FaultFileSystem faulty(plan);
  runtime::SetFileSystem(&faulty);
  // With no match for group 1 the old report has to be read before anything is added. Going on
  // after a failed read would replace it with the new lines alone.
  EXPECT_THROW(Copy(false, true, "OUT"), runtime::ProgramFailed);
  runtime::SetFileSystem(nullptr);
  EXPECT_EQ(Read("expt.err"), "an earlier export\n");
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_NE(Reported()[0].find("expt.err"), std::string::npos) << Reported()[0];
}

TEST_F(TzExpowTest, CancelAndEscapeCopyNothing) {
  for (const char* f : kApplication) Write(f, "x");
  const auto before = Snapshot();
  Answer(2, "OUT");
  Export();
  Answer(0, "OUT");
  Export();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(desktop.windows().Exists(kExportWindow));
}

TEST_F(TzExpowTest, WithoutTheApplicationEveryOkShowsTheBoxAndTheFieldKeepsItsText) {
  // A data table alone does not count as the application; the tests whose export goes ahead have
  // CREATE.PRG in the directory.
  Write("TZ_TBL.DBF", "t");
  Answer(1, "OUT");
  Answer(1, "OUT");
  Answer(2, "OUT");
  Export();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"El diretorio de la aplicacion no contiene datos",
                                               "El diretorio de la aplicacion no contiene datos"}));
  // Two refused answers and the cancel make three reads. The second starts with OUT, the text
  // typed in the first.
  ASSERT_EQ(watching.reads().size(), 3u);
  EXPECT_EQ(watching.reads()[0].fields, std::vector<std::string>{""});
  EXPECT_EQ(watching.reads()[1].fields, std::vector<std::string>{"OUT"});
  EXPECT_FALSE(Has("OUT"));
  EXPECT_FALSE(Has("expt.err"));
}

TEST_F(TzExpowTest, OkCopiesIntoTheTargetInUpperCaseWithTheProgressAndDoneTexts) {
  Write("CREATE.PRG", "c");
  Write("TZ_ATT.DBF", "a");
  fs::create_directory(Path("Sub"));
  rt.values().Set("tz_msgl", Value::Text("ita"));
  std::vector<std::string> bar_at_box;
  // Read while the done box is up: the progress text is still on the bar and goes only when the
  // window closes.
  watching.on_box = [&] { bar_at_box.push_back(desktop.status_bar().text()); };
  // Upper case makes this SUB/NUEVO DIR. Sub is found for the first part, so no second SUB
  // appears, and only the last part is made.
  Answer(1, "sub/nuevo dir");
  Export();
  // The existing part found without regard to case, the rest made.
  EXPECT_EQ(NamesIn("Sub"), std::set<std::string>{"NUEVO DIR"});
  EXPECT_EQ(NamesIn("Sub/NUEVO DIR"), (std::set<std::string>{"CREATE.PRG", "TZ_ATT.DBF"}));
  EXPECT_EQ(bar_at_box, std::vector<std::string>{"Copia programmi applicazione in esecuzione..."});
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Esecuzione copia terminata"});
  EXPECT_FALSE(desktop.windows().Exists(kExportWindow));
  EXPECT_EQ(desktop.status_bar().text(), "") << "the progress text goes with the window";
}

TEST_F(TzExpowTest, AnEmptyTargetOrTheWorkingDirectoryIsRefused) {
  Write("CREATE.PRG", "c");
  Write("TZ_SFNUM.DBF", "live");
  Write("TZ_SFNUM.exp", "old");
  const auto before = Snapshot();
  // A blank target, then three ways to name the working directory. The dialog's upper case does
  // not hide the last two, because existing names are found without regard to case.
  for (const std::string& t : {std::string("   "), std::string("."), std::string("../") + dir().filename().string(),
                               dir().string()}) {
    Answer(1, t);
  }
  Answer(2, "");
  Export();
  EXPECT_EQ(Boxes(), std::vector<std::string>(4, "Indique un directorio destino que no sea el de la aplicacion"));
  EXPECT_EQ(Snapshot(), before);
  // Called by itself, the copy refuses it too.
  EXPECT_THROW(Copy(false, true, "."), runtime::ProgramFailed);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TzExpowTest, TheWorkingDirectoryIsRefusedHoweverItIsNamedBeforeAnythingIsMade) {
  Write("CREATE.PRG", "c");
  Write("TZ_SFNUM.DBF", "live");
  // A link is a different path to the same directory, so comparing spellings would let ENLACE
  // through; the check has to follow links.
  fs::create_directory_symlink(dir(), Path("ENLACE"));
  const auto before = Snapshot();
  // sub and nuevo do not exist, so the test for the working directory must come before folders are
  // made along the path.
  const std::vector<std::string> targets = {"sub/..", "sub/../", "./", "sub/./..", dir().string() + "/",
                                            "enlace", "enlace/", "nuevo/../enlace"};
  for (const std::string& t : targets) Answer(1, t);
  Answer(2, "");
  Export();
  EXPECT_EQ(Boxes(), std::vector<std::string>(targets.size(),
                                              "Indique un directorio destino que no sea el de la aplicacion"));
  EXPECT_EQ(Snapshot(), before) << "no SUB, no NUEVO";
  for (const char* t : {"sub/..", "enlace/"}) {
    EXPECT_THROW(Copy(false, true, runtime::ToUpperAscii(t)), runtime::ProgramFailed) << t;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TzExpowTest, TheWindowShowsItsTextsInTheLanguageOfTheRun) {
  struct Case {
    const char* tz_msgl;
    const char* heading;
    const char* input;
    const char* closing2;
  } cases[] = {
      {"spa", "Exportar Aplicacion", "Directorio destino............: ", "en el directorio destino."},
      {"por", "Exportar Aplicacao", "Diretorio destino.............: ", "no diretorio destino."},
      {"ita", "Esporta [l'applicazione]", "Directory di arrivo...........: ",
       "[l'applicazione] stand alone direttamente dalla directory di arrivo."},
      {"eng", "Export Aplication", "Target directory .............: ", "by moving to the target directory."},
  };
  for (const Case& c : cases) {
    rt.values().Set("tz_msgl", Value::Text(c.tz_msgl));
    std::vector<std::string> texts;
    size_t frames = 0;
    ui::ButtonsItem buttons;
    ui::FieldItem field;
    // The window is gone when Export returns, so what the checks below need is copied out while
    // the read is up.
    watching.on_read = [&](const std::string& window) {
      const ui::CharWindow* w = desktop.windows().Find(window);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->spec().rows, kExportRows);
      // A lower bound: texts such as the long Italian closing line may need a wider window.
      EXPECT_GE(w->spec().cols, kExportCols);
      for (const ui::TextItem& t : w->texts()) texts.push_back(t.text);
      frames = w->figures().size();
      ASSERT_EQ(w->buttons().size(), 1u);
      buttons = w->buttons()[0];
      ASSERT_EQ(w->fields().size(), 1u);
      field = w->fields()[0];
      if (std::string(c.tz_msgl) == "spa") {
        EXPECT_TRUE(desktop.screen().SaveImage(MENU_BUILD_DIR "/export_window.png"));
      }
    };
    Export();
    ASSERT_EQ(texts.size(), 7u) << c.tz_msgl;
    EXPECT_EQ(texts[0], c.heading);
    EXPECT_EQ(texts[4], c.input);
    EXPECT_EQ(texts[6], c.closing2);
    EXPECT_EQ(frames, 6u) << "three etched frames of two rectangles";
    EXPECT_EQ(buttons.captions, (std::vector<std::string>{"Ok", "Cancel"}));
    EXPECT_EQ(buttons.initial, 1);
    // Twenty of the 64 characters are visible at once, so longer paths scroll.
    EXPECT_EQ(field.length, 64);
    EXPECT_EQ(field.shown, 20);
    EXPECT_TRUE(field.upper);
  }
}

}  // namespace
}  // namespace shell
