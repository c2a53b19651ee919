// `menu -NOGUI` as a process, on the sample's previous-version directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog/indexes/index_definitions.h"
#include "catalog/tables/table_definitions.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace reorg {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::ReadFile;
using testsupport::TempDir;

// Root of the build tree, set by the build as a string literal; the sample maker and the menu
// program are run from below it.
const std::string kBuild = MENU_BUILD_DIR;

// A newline at the end of the text adds no empty line, but empty lines in between are kept as
// empty strings; the creation test counts on them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Upper-cases the names so that the tests need not know in which letter case the program wrote a
// file. Two names that differ only in case become one entry.
std::set<std::string> UpperNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.insert(n);
  }
  return names;
}

// Gives a test its own temporary folder with a fresh sample in work. A test changes the files
// there, calls Menu, and then reads out, err and the folder; a further call to Menu overwrites
// both texts.
class NoGuiRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample folder is named relative to the current directory.
    work = dir.path() / "work";
    // The && makes the status zero only when both the change of folder and the sample maker
    // succeed.
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && '" + kBuild +
                           "/tools/make_sample/make_sample' work >/dev/null")
                              .c_str()),
              0);
  }
  // Runs menu -NOGUI in the work folder; stdout in `out`.
  int Menu() {
    // Both output files lie beside the work folder, not in it, so they do not show up among the
    // names the tests look for there.
    const fs::path out_file = dir.path() / "out.txt";
    const std::string cmd = "cd '" + work.string() + "' && '" + kBuild +
                            "/src/startup/menu' -NOGUI >'" + out_file.string() + "' 2>'" +
                            (dir.path() / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    out = ReadFile(out_file);
    err = ReadFile(dir.path() / "err.txt");
    // A shell that did not exit normally has no exit code; -1 differs from both codes the tests
    // expect, 0 and 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir;
  fs::path work;
  std::string out, err;
};

TEST_F(NoGuiRun, ReorganizesTheSampleAndLeavesTheModelFiles) {
  ASSERT_EQ(Menu(), 0) << out;
  EXPECT_EQ(err, "") << "a successful unattended run writes nothing to standard error";
  const std::vector<std::string> lines = Lines(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "1. Bloqueando el uso de tablas a reorganizar.");
  EXPECT_EQ(lines.back(), "Reorganizacion completa");
  EXPECT_EQ(lines[lines.size() - 2], "Eliminando las especificaciones de reorganizacion");
  const std::set<std::string> names = UpperNames(work);
  for (const char* f :
       {"CONTRAT.DBF", "CONTRAT.CDX", "DBBANC.DBF", "DBBANC.CDX", "ESCALA.DBF", "ESCALA.CDX",
        "ESCALON.DBF", "ESCALON.CDX", "SUPERV.DBF", "SUPERV.CDX", "SPERCORR.DBF", "SPERCORR.CDX",
        "REORGTBL.EXP", "REORGPGM.EXP", "CPYMDL.DAT", "RMENU.PRG", "TZ_ATT.DBF", "TZ_CMDL.DBF"}) {
    EXPECT_EQ(names.count(f), 1u) << f;
  }
  // Searching backwards from position 0 can match only at the start, so this says that no name
  // begins with TZA: the temporary tables are gone.
  for (const std::string& n : names) EXPECT_NE(n.rfind("TZA", 0), 0u) << n;
  EXPECT_EQ(names.count("REORGPGM.GEN"), 0u);
  EXPECT_EQ(names.count("REORGTBL.PRG"), 0u);
  EXPECT_EQ(names.count("RMENU.EXE"), 0u);
  // After the run the two programs must hold the same bytes.
  EXPECT_EQ(ReadFile(work / "rmenu.prg"), ReadFile(work / "menu.prg"));
  // The lengths add up to 43, so the file must have 2 * 43 = 86 bytes.
  EXPECT_EQ(ReadFile(work / "CPYMDL.DAT").size(), 2u * (3 + 30 + 8 + 2));
}

TEST_F(NoGuiRun, MissingReorganizationFileEndsWithTheFailTextAndExitOne) {
  fs::remove(work / "REORGPGM.GEN");
  EXPECT_EQ(Menu(), 1);
  // The whole output is compared, so the run has to stop before the message about locking the
  // tables. The two lines are those of the REO row for spa with no files in MissingCases.
  EXPECT_EQ(out, "No existen especificaciones de reorganizacion\nReorganizacion no completada\n");
  EXPECT_FALSE(fs::exists(work / "REORGPGM.exp"));
}

TEST_F(NoGuiRun, BusyTableIsRetriedUntilAnotherProcessReleasesIt) {
  // Another process holds CONTRAT for three seconds, as a table in use.
  const fs::path ready = dir.path() / "held";
  // The script locks one byte at offset 0x7FFFFFFF and creates the marker file only after the lock
  // is granted. The lock ends with the process, after the sleep. The final & puts it in the
  // background, so the shell returns at once.
  const std::string holder =
      "/usr/bin/python3 -c \"import fcntl, time, sys; f = open(sys.argv[1], 'rb+'); "
      "fcntl.lockf(f, fcntl.LOCK_EX, 1, 0x7FFFFFFF); open(sys.argv[2], 'w').close(); "
      "time.sleep(3)\" '" +
      (work / "CONTRAT.DBF").string() + "' '" + ready.string() + "' &";
  ASSERT_EQ(std::system(holder.c_str()), 0);
  // A zero status above only means that the shell started the holder. The marker file shows that
  // the lock is held; the wait for it is at most 200 * 25 ms = 5 s.
  for (int i = 0; i < 200 && !fs::exists(ready); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(fs::exists(ready));
  // The clock starts when the holder's three seconds are already running, so the run may wait a
  // little less than three.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Menu(), 0) << out;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int busy = 0;
  for (const std::string& l : Lines(out)) {
    if (l.find("CONTRAT") != std::string::npos && l.find("in use") != std::string::npos) ++busy;
  }
  // One message at every try, about two seconds apart, over three seconds.
  EXPECT_GE(busy, 1) << out;
  // With tries at about 0, 2 and 4 seconds the first two find the table busy and the third gets
  // it, which gives two messages. The bounds of 1 and 3 leave room for a slow start or shorter
  // waits.
  EXPECT_LE(busy, 3) << out;
  EXPECT_GE(seconds, 2.0);
  EXPECT_EQ(Lines(out).back(), "Reorganizacion completa");
}

// Other programs hold a table by flock(2) or by a POSIX lock of the whole
// file: either is a busy table, and nothing replaces it under its holder.
TEST_F(NoGuiRun, ATableHeldByEitherKindOfLockIsWaitedFor) {
  for (testsupport::ForeignLockKind kind :
       {testsupport::ForeignLockKind::kFlockExclusive, testsupport::ForeignLockKind::kFlockShared,
        testsupport::ForeignLockKind::kFcntlExclusive}) {
    const std::string label = testsupport::ForeignLockName(kind);
    // SetUp makes the sample in the same place again, so the folder the previous pass converted
    // must go first.
    fs::remove_all(work);
    SetUp();  // a fresh sample
    testsupport::ForeignLock holder(work / "CONTRAT.DBF", kind, 3000);
    ASSERT_TRUE(holder.held()) << label;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Menu(), 0) << label << "\n" << out;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lock is tied to the open file, not to its name; if the run had put a new file under the
    // name during the hold, the holder would be left with the old one.
    EXPECT_TRUE(holder.Release()) << label << ": CONTRAT.DBF was replaced under its holder";
    int busy = 0;
    for (const std::string& l : Lines(out)) {
      if (l.find("CONTRAT") != std::string::npos && l.find("in use") != std::string::npos) ++busy;
    }
    EXPECT_GE(busy, 1) << label << "\n" << out;
    EXPECT_LE(busy, 3) << label << "\n" << out;
    EXPECT_GE(seconds, 2.0) << label;
    EXPECT_EQ(Lines(out).back(), "Reorganizacion completa") << label;
  }
}

// Old records counted, and the converted tables read back, by python3-dbf.
std::string Python(const std::string& script, const fs::path& dir) {
  // The output lands in the folder the script runs in, and the next call overwrites it.
  const fs::path out = dir / "py.txt";
  // The script stands between double quotes in the shell command, so it must use single quotes for
  // its own strings and contain no dollar sign or backquote. Error output goes to the same file,
  // so a traceback appears in the failure message.
  const std::string cmd = "cd '" + dir.string() + "' && /usr/bin/python3 -c \"" + script + "\" >'" +
                          out.string() + "' 2>&1";
  // ASSERT_EQ cannot be used in a function that returns a value, so a failed script is recorded
  // and its output still returned.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadFile(out);
  return ReadFile(out);
}

TEST_F(NoGuiRun, ConvertedTablesHoldTheUndeletedRecordsInKeyOrder) {
  const std::string count_live =
      "import dbf\n"
      "for n in ('CONTRAT', 'DBBANC'):\n"
      "    t = dbf.Table(n + '.DBF'); t.open()\n"
      "    print(n, sum(1 for r in t if not dbf.is_deleted(r)))\n"
      "    t.close()\n";
  // Counted before the run, because the conversion replaces both tables.
  const std::string before = Python(count_live, work);
  ASSERT_EQ(Menu(), 0) << out;
  EXPECT_EQ(Python(count_live, work), before);
  // The records are read in their physical order and compared as tuples, carptipo first, then
  // carpnro, then fldsubcli, so the order is tested without the index. The sets collect the values
  // of the new fields: one (0, 0) means zeros in all records, and an empty table would give an
  // empty set and fail.
  const std::string check =
      "import dbf\n"
      "t = dbf.Table('CONTRAT.DBF'); t.open()\n"
      "k = [(r.carptipo, r.carpnro, r.fldsubcli) for r in t]\n"
      "print(t.field_names, k == sorted(k), set((r.fclistatus, r.fclititula) for r in t))\n"
      "t.close()\n"
      "t = dbf.Table('DBBANC.DBF'); t.open()\n"
      "print(t.field_names, set(r.bcorefe for r in t) == {' ' * 25})\n"
      "t.close()\n";
  EXPECT_EQ(Python(check, work),
            "['carptipo', 'carpnro', 'fldsubcli', 'fclistatus', 'fclititula'] True {(0, 0)}\n"
            "['bco_cod', 'bco_des', 'bcointcard', 'bcobic', 'bcoempr', 'bcoconv', 'bcorefe'] "
            "True\n");
}

// The road's files, byte for byte (a table's date aside), and every tag's
// keys and records as libdbd-xbase-perl walks them, are what this road wrote
// before it was made faster: digests kept in the fixtures.
TEST_F(NoGuiRun, TheRoadWritesTheSameTablesAndTagsAsBefore) {
  const struct {
    std::string options, fixture;
  } cases[] = {
      {"", "sample_after_road.txt"},
      {"--contrat 100000 --dbbanc 20000", "large_sample_after_road.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Menu runs in whatever folder work names, so the sample from SetUp stays unused and the two
    // cases do not mix.
    work = dir.path() / ("work-" + c.fixture);
    ASSERT_EQ(std::system(("'" + kBuild + "/tools/make_sample/make_sample' " + c.options + " '" +
                           work.string() + "' >/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(Menu(), 0) << out << err;
    // Kept outside the folder being digested.
    const fs::path digests = dir.path() / "digests.txt";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" MENU_SOURCE_DIR "/tests/reorg/road_digests.py' '" +
                           work.string() + "' >'" + digests.string() + "'")
                              .c_str()),
              0);
    // Lines starting with # are notes in the fixture. The others get their newline back, so a
    // missing newline at the end of the fixture makes no difference.
    std::string expected;
    for (const std::string& line : Lines(ReadFile(fs::path(MENU_FIXTURE_DIR) / "road" / c.fixture))) {
      if (!line.starts_with("#")) expected += line + "\n";
    }
    EXPECT_EQ(ReadFile(digests), expected);
  }
}

// A saved-values file that names the creation menu: the memory-variable
// entry of one text value.
std::string SavedText(const std::string& name, const std::string& value) {
  // The header is 32 zero bytes with the name at the start. TZ_MNU_FIL fills bytes 0 to 9 and
  // leaves byte 10 as its terminator; a name of more than 11 characters would run into the type at
  // byte 11.
  std::string h(32, '\0');
  h.replace(0, name.size(), name);
  h[11] = 'C';
  // The length includes the closing zero byte and has to fit in one byte: MCREDB gives 7, and the
  // whole entry takes 32 + 6 + 1 = 39 bytes.
  h[16] = static_cast<char>(value.size() + 1);
  return h + value + std::string(1, '\0');
}

// The creation road creates the catalogue's tables and then rebuilds the
// index tags table after table; it stops at the first index program whose
// table no step creates: KSESION, which the application's database holds
// already. The old CONTRAT, further on, is left as it was.
TEST_F(NoGuiRun, CreationStopsAtTheFirstIndexProgramWhoseTableIsMissing) {
  // With the old table and index gone, the DBBANC.CDX found at the end must come from this run.
  fs::remove(work / "DBBANC.DBF");
  fs::remove(work / "DBBANC.CDX");
  testsupport::WriteFile(work / "CREATE.PRG", "* creacion\r\n");
  // The byte 0x1A closes the list of entries.
  testsupport::WriteFile(work / "TZ_posky.DAT", SavedText("TZ_MNU_FIL", "MCREDB") + "\x1A");
  const std::string count_live =
      "import dbf\n"
      "t = dbf.Table('CONTRAT.DBF'); t.open()\n"
      "print(sum(1 for r in t if not dbf.is_deleted(r)))\n"
      "t.close()\n";
  const std::string count_all =
      "import dbf\n"
      "t = dbf.Table('CONTRAT.DBF'); t.open()\n"
      "print(len(t))\n"
      "t.close()\n";
  const std::string live = Python(count_live, work);
  // The two counts must differ, or the checks at the end could not tell an untouched CONTRAT from
  // one rebuilt without its deleted records.
  ASSERT_NE(Python(count_all, work), live);  // the sample has deleted records
  EXPECT_EQ(Menu(), 1);
  std::vector<std::string> expected = {"1. Bloqueando el uso de tablas a reorganizar."};
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    expected.push_back("Creando la tabla " + t.table + " (Local).");
  }
  // Every table created, in ascending index number, up to KSESION (309).
  std::map<int, const catalog::IndexDefinition*> indexed;
  // The map sorts by number, whatever the order of the catalogue, and the messages are expected in
  // that order.
  for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) indexed[d.number] = &d;
  // DBBANC's index is put in by hand under 165. The loop reads only the tag names, so the key
  // parts stay empty.
  const catalog::IndexDefinition dbbanc{165, "tzi0165", "DBBANC", {{"banc", {}}, {"bancdes", {}}}};
  indexed[165] = &dbbanc;
  for (const auto& [n, d] : indexed) {
    if (n >= 309) break;
    for (const catalog::TagDefinition& t : d->tags) {
      std::string tag = t.name;
      for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The two bytes are í in UTF-8, so the tag banc gives "Creando el índice BANC ...".
      expected.push_back(std::string("Creando el \xC3\xAD") + "ndice " + tag + " ...");
      // An empty line follows each index message in the output.
      expected.push_back("");
    }
  }
  expected.push_back("Creacion no completada");
  // Compared line by line and in order, so an extra or missing message fails too.
  EXPECT_THAT(Lines(out), ::testing::ElementsAreArray(expected));
  EXPECT_THAT(ReadFile(dir.path() / "err.txt"), HasSubstr("KSESION"));
  const std::set<std::string> names = UpperNames(work);
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    EXPECT_EQ(names.count(t.table + ".DBF"), 1u) << t.table;
  }
  EXPECT_EQ(names.count("DBBANC.CDX"), 1u);
  EXPECT_EQ(names.count("ACREED.CDX"), 1u);
  EXPECT_EQ(names.count("KSESION.DBF"), 0u);
  // A creation run writes no CPYMDL.DAT, unlike the reorganization, and leaves REORGPGM.GEN under
  // its name.
  EXPECT_FALSE(fs::exists(work / "CPYMDL.DAT"));
  EXPECT_TRUE(fs::exists(work / "REORGPGM.GEN"));
  // CONTRAT (474) is not reached.
  EXPECT_NE(Python(count_all, work), live);
  EXPECT_EQ(Python(count_live, work), live);
}

}  // namespace
}  // namespace reorg
