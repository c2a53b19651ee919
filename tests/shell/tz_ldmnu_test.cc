#include "shell/tz_ldmnu.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/runtime/file_system.h"
#include "platform/xbase/cdx_index_commands.h"
#include "shell/menu_fixture.h"
#include "shell/window_names.h"
#include "support/fault_file_system.h"

namespace shell {
namespace {

using runtime::Value;

class TzLdmnuTest : public MenuFixture {
 protected:
  // Goes through the registry by name with a single text argument, the menu name without an
  // extension.
  void Load(const std::string& menu = "MREODB") {
    const Value arg = Value::Text(menu);
    rt.registry().Call("tz_ldmnu", runtime::Args(&arg, 1));
  }
  // Treats any file name with a tilde as one put aside during a load. A completed load must leave
  // none.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> aside;
    for (const auto& [name, bytes] : Snapshot()) {
      if (name.find('~') != std::string::npos) aside.push_back(name);
    }
    return aside;
  }
};

// Each row gives user, group, member, type, title and order. The group ties a row to its parent
// menu, and an MN row leads to the source file named after its member, so kMain01 leads to MAIN01
// while the PR row kUpgrw leads to no file.
const SourceRow kUpgrw{"ALL", "MREODB", "TZ_UPGRW", "PR", "Reorganizar", 1};
const SourceRow kMain01{"ALL", "MREODB", "MAIN01", "MN", "Tablas", 2};
const SourceRow kIndices{"ALL", "MREODB", "INDICES", "PR", "Indices", 3};
const SourceRow kMain02{"ALL", "MREODB", "MAIN02", "MN", "Otros", 4};
// A row for MAIN01 in the main file: MAIN01's own file replaces it.
const SourceRow kStale{"ALL", "MAIN01", "VIEJA", "PR", "Vieja", 0};
// A row of another user for MAIN01: it stays.
const SourceRow kOtherUser{"JUAN", "MAIN01", "PROPIA", "PR", "Propia", 0};
const SourceRow kTablas{"ALL", "MAIN01", "TABLAS", "PR", "Tabla 1", 1};
const SourceRow kProg{"ALL", "MAIN02", "PROG1", "PR", "Programa", 1};

TEST_F(TzLdmnuTest, RebuildsTheTableFromTheMainFileAndEverySubMenu) {
  Write("MREODB.DBM", "an old table");
  Write("mreodb.cdm", "an old index");
  WriteSource("MREODB.RQM", {kUpgrw, kMain01, kStale, kOtherUser, kIndices, kMain02});
  WriteSource("main01.rqm", {kTablas});
  WriteSource("MAIN02.RQO", {kProg});  // no MAIN02.RQM: the previous copy serves
  // Taken before the load, because the load moves these bytes to MREODB.RQO and the .RQM name is
  // gone afterwards.
  const std::string main_source = Read("MREODB.RQM");
  Load();

  // Append order: the root row, the main file's, then the sub-menus in the
  // walk's order (type, then member); the replaced row packed away.
  EXPECT_EQ(TableRows(), (std::vector<TableRow>{Root(), Of(kUpgrw), Of(kMain01), Of(kOtherUser),
                                                Of(kIndices), Of(kMain02), Of(kTablas), Of(kProg)}));
  EXPECT_FALSE(Has("MREODB.RQM"));
  EXPECT_EQ(Read("MREODB.RQO"), main_source);
  EXPECT_TRUE(Has("main01.rqm"));
  EXPECT_TRUE(Has("MAIN02.RQO"));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(Has("MREODB.DBM~"));
  EXPECT_TRUE(Has("mreodb.cdm")) << "replaced in its own case";

  // The fields, and a table that names no structural index.
  auto env = xbase::Environment::Private(rt.files());
  ASSERT_TRUE(env->Use("MREODB.DBM").ok());
  xbase::Table& t = *env->current().table();
  const std::vector<xbase::FieldSpec> want = MenuTableFields();
  ASSERT_EQ(t.fields().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // The open table gives its field names in upper case, so the wanted names are raised before
    // comparing.
    EXPECT_EQ(t.fields()[i].name, runtime::ToUpperAscii(want[i].name));
    EXPECT_EQ(t.fields()[i].type, want[i].type);
    EXPECT_EQ(t.fields()[i].width, want[i].width);
  }
  EXPECT_FALSE(t.has_structural_index_flag());
  EXPECT_EQ(t.index_set(), nullptr);
  EXPECT_FALSE(Has("MREODB.CDX"));
  // The three tags, up to date after the pack.
  xbase::KeyFunctions none;
  // The index has to be opened by name, since the table carries no flag for it. An empty set of
  // key functions is enough for its three tags.
  ASSERT_TRUE(xbase::OpenIndexFile(t, none, rt.files(), "MREODB.CDM").ok());
  xbase::WorkArea& a = env->current();
  ASSERT_TRUE(a.SetOrder("gr_mmbr").ok());
  ASSERT_TRUE(a.Seek(Value::Text("TABLAS")).ok());
  EXPECT_TRUE(a.found());
  ASSERT_TRUE(a.SetOrder("gr_usrord").ok());
  // The key is the group padded to 50 characters followed by the order right-aligned in five, 55
  // in all. Order 3 in MREODB is the INDICES row.
  ASSERT_TRUE(a.Seek(Value::Text(runtime::PadRight("MREODB", 50) + "    3")).ok());
  ASSERT_TRUE(a.found());
  EXPECT_EQ(runtime::Trim(a.Get("tz_gr_mmbr")->text()), "INDICES");
  ASSERT_TRUE(a.SetOrder("gr_name").ok());
  ASSERT_TRUE(a.Seek(Value::Text(runtime::PadRight("MAIN01", 50))).ok());
  // Two MAIN01 rows remain, PROPIA and TABLAS, and PROPIA comes first in this tag.
  EXPECT_EQ(runtime::Trim(a.Get("tz_gr_mmbr")->text()), "PROPIA");
  EXPECT_TRUE(env->CloseAll().ok());
}

TEST_F(TzLdmnuTest, WithoutANewMainFileNothingChanges) {
  WriteSource("MREODB.RQM", {kUpgrw, kMain01});
  WriteSource("MAIN01.RQM", {kTablas});
  Load();
  const auto before = Snapshot();
  WriteSource("MAIN01.RQM", {kProg});  // a new sub-menu file alone starts no rebuild
  // Taken after the new sub-menu file is written, so the comparison covers the second load alone.
  // The last check proves that the write itself did change the directory.
  const auto with_new_sub = Snapshot();
  Load();
  EXPECT_EQ(Snapshot(), with_new_sub);
  EXPECT_NE(before, with_new_sub);
}

// An empty main file still counts as a new one and starts a rebuild. The menu name is given in
// lower case here and still finds MREODB.RQM.
TEST_F(TzLdmnuTest, AMainFileWithNoRowsGivesTheRootRowAlone) {
  Write("MREODB.RQM", "");
  Load("mreodb");
  EXPECT_EQ(TableRows(), std::vector<TableRow>{Root()});
}

TEST_F(TzLdmnuTest, AGroupWalkEndsAtARowOfAnotherUser) {
  // In tag order: A1, A2 (another user's), A3.
  WriteSource("MREODB.RQM", {{"ALL", "MREODB", "A3", "MN", "tres"},
                             {"OTRO", "MREODB", "A2", "MN", "dos"},
                             {"ALL", "MREODB", "A1", "MN", "uno"}});
  WriteSource("A1.RQM", {{"ALL", "A1", "P1", "PR", "p1"}});
  WriteSource("A2.RQM", {{"ALL", "A2", "P2", "PR", "p2"}});
  WriteSource("A3.RQM", {{"ALL", "A3", "P3", "PR", "p3"}});
  Load();
  std::vector<std::string> members;
  for (const TableRow& r : TableRows()) members.push_back(r.member);
  // All three MN rows stay in the table in append order, but the walk stops at A2, so only A1's
  // file is loaded: P1 is there, P2 and P3 are not.
  EXPECT_EQ(members, (std::vector<std::string>{"MREODB", "A3", "A2", "A1", "P1"}));
}

TEST_F(TzLdmnuTest, GroupsMatchWholeAndASubMenuNamedTwiceIsKeptOnce) {
  // Two groups that share their first ten characters, each naming SHARED,
  // which is loaded where it is first named.
  WriteSource("MREODB.RQM", {{"ALL", "MREODB", "GRUPO_LARGO_1", "MN", "uno"},
                             {"ALL", "MREODB", "GRUPO_LARGO_2", "MN", "dos"}});
  WriteSource("GRUPO_LARGO_1.RQM", {{"ALL", "GRUPO_LARGO_1", "SHARED", "MN", "comun"}});
  WriteSource("GRUPO_LARGO_2.RQM", {{"ALL", "GRUPO_LARGO_2", "SHARED", "MN", "comun"}});
  WriteSource("SHARED.RQM", {{"ALL", "SHARED", "X", "PR", "x"}});
  Load();
  std::vector<std::string> members;
  for (const TableRow& r : TableRows()) members.push_back(r.group + ">" + r.member);
  EXPECT_EQ(members, (std::vector<std::string>{"_MAIN>MREODB", "MREODB>GRUPO_LARGO_1",
                                               "MREODB>GRUPO_LARGO_2", "GRUPO_LARGO_1>SHARED",
                                               "SHARED>X", "GRUPO_LARGO_2>SHARED"}));
}

// A names itself and B, and B names A and the main menu. The load has to end with each of these
// rows kept once.
TEST_F(TzLdmnuTest, SubMenusThatNameEachOtherEnd) {
  WriteSource("MREODB.RQM", {{"ALL", "MREODB", "A", "MN", "a"}});
  WriteSource("A.RQM", {{"ALL", "A", "B", "MN", "b"}, {"ALL", "A", "A", "MN", "itself"}});
  WriteSource("B.RQM", {{"ALL", "B", "A", "MN", "back to a"}, {"ALL", "B", "MREODB", "MN", "main"}});
  Load();
  std::vector<std::string> members;
  for (const TableRow& r : TableRows()) members.push_back(r.group + ">" + r.member);
  EXPECT_EQ(members, (std::vector<std::string>{"_MAIN>MREODB", "MREODB>A", "A>B", "A>A", "B>A",
                                               "B>MREODB"}));
}

TEST_F(TzLdmnuTest, EachGroupIsLoadedOnceHoweverOftenItIsNamed) {
  // 22 groups, each naming the next twice: loaded for every naming, the
  // last would load 2^21 times. Each file is opened twice (its check and
  // its append); a 45th open of the groups' files fails the load.
  std::vector<SourceRow> main_rows(2, SourceRow{"ALL", "MREODB", "G01", "MN", "g01"});
  WriteSource("MREODB.RQM", main_rows);
  auto name = [](int n) { return std::string(n < 10 ? "G0" : "G") + std::to_string(n); };
  for (int n = 1; n < 22; ++n) {
    WriteSource(name(n) + ".RQM", std::vector<SourceRow>(2, {"ALL", name(n), name(n + 1), "MN", "x"}));
  }
  WriteSource("G22.RQM", {{"ALL", "G22", "PROG", "PR", "last"}});
  testing_support::FaultFileSystem faulty(*testing_support::ParseFaultPlan("open@G*.RQM 45+ EIO"));
  runtime::SetFileSystem(&faulty);
  const auto started = std::chrono::steady_clock::now();
  Load();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  runtime::SetFileSystem(nullptr);
  EXPECT_TRUE(Reported().empty()) << Reported()[0];
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(TableRows().size(), 1u + 2 + 2 * 21 + 1);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(Has("MREODB.RQO"));
}

TEST_F(TzLdmnuTest, ATableOfMoreRowsThanTheBoundIsRefusedAndNothingIsLeft) {
  // Names that differ in case are groups of their own that read the same
  // file: eight of them load SUB.RQM's ten rows eight times.
  std::vector<SourceRow> main_rows;
  for (const char* g : {"sub", "Sub", "sUb", "suB", "SUb", "SuB", "sUB", "SUB"}) {
    main_rows.push_back({"ALL", "MREODB", g, "MN", g});
  }
  WriteSource("MREODB.RQM", main_rows);
  WriteSource("SUB.RQM", std::vector<SourceRow>(10, {"ALL", "SUB", "PROG", "PR", "p"}));
  const auto before = Snapshot();
  MenuLoader loader(sys, /*max_rows=*/50);
  EXPECT_THROW(loader.Load("MREODB"), runtime::ProgramFailed);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_NE(Reported()[0].find("more than 50 rows"), std::string::npos) << Reported()[0];
  EXPECT_NE(Reported()[0].find("MREODB.DBM is not rebuilt"), std::string::npos) << Reported()[0];
  EXPECT_EQ(Snapshot(), before);

  // Within the bound the same files load.
  MenuLoader(sys, /*max_rows=*/100).Load("MREODB");
  EXPECT_EQ(TableRows().size(), 1u + 8 + 8 * 10);
}

// Opens `fifo` for writing once `seconds` have passed, unless the guard has
// gone by then, so that a reader blocked in its open of the FIFO reads an
// end of file and the test fails instead of waiting for ever.
class FifoGuard {
 public:
  FifoGuard(std::filesystem::path fifo, int seconds)
      : thread_([this, fifo, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return over_; })) return;
          fired_ = true;
          const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
        }) {}
  ~FifoGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  bool fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  bool fired_ = false;
  std::thread thread_;
};

TEST_F(TzLdmnuTest, ASourceFileThatIsNoRegularFileIsReportedByNameAndNothingIsLeft) {
  WriteSource("MREODB.RQM", {kUpgrw, kMain01, kMain02});
  std::filesystem::create_directory(Path("MAIN01.RQM"));
  const auto before = Snapshot();
  EXPECT_THROW(Load(), runtime::ProgramFailed);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_NE(Reported()[0].find("'MAIN01.RQM'"), std::string::npos) << Reported()[0];
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(tables->current().table() == nullptr);

  // A FIFO, which nobody writes: its open does not wait.
  std::filesystem::remove(Path("MAIN01.RQM"));
  ASSERT_EQ(::mkfifo(Path("MAIN02.RQM").c_str(), 0600), 0);
  const auto with_fifo = Snapshot();
  {
    FifoGuard guard(Path("MAIN02.RQM"), 5);
    EXPECT_THROW(Load(), runtime::ProgramFailed);
    EXPECT_FALSE(guard.fired()) << "the load waited on the FIFO";
  }
  ASSERT_EQ(Reported().size(), 2u);
  EXPECT_NE(Reported()[1].find("'MAIN02.RQM'"), std::string::npos) << Reported()[1];
  EXPECT_EQ(Snapshot(), with_fifo);
}

TEST_F(TzLdmnuTest, ANameThatIsNoPlainFileNameIsReportedAndNotLoaded) {
  // The file really exists one level above the working directory, so a missing EVIL row cannot be
  // put down to a missing file.
  const std::filesystem::path outside = rt.files().dir().parent_path() / "OUTSIDE.RQM";
  std::ofstream(outside, std::ios::binary) << SourceLine({"ALL", "../OUTSIDE", "EVIL", "PR", "x"});
  WriteSource("MREODB.RQM", {{"ALL", "MREODB", "../OUTSIDE", "MN", "fuera"}, kUpgrw});
  Load();
  // Removed before the checks, because a failing ASSERT leaves the test early and would leave the
  // file behind.
  std::filesystem::remove(outside);
  // The odd row stays in the table as a menu entry; only its file is not read, and the row after
  // it loads as usual.
  EXPECT_EQ(TableRows(), (std::vector<TableRow>{Root(), {"ALL", "MREODB", "../OUTSIDE", "MN", "fuera"},
                                                Of(kUpgrw)}));
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_NE(prompter.shown()[0].text.find("'../OUTSIDE'"), std::string::npos);

  // A menu name that is none: nothing is read or written.
  Write("OUT.RQM", SourceLine(kUpgrw));
  const auto before = Snapshot();
  Load("sub/../OUT");
  EXPECT_EQ(Snapshot(), before);
  // The prompter keeps its messages across loads: one from the first load and one from this call.
  EXPECT_EQ(prompter.shown().size(), 2u);
}

TEST_F(TzLdmnuTest, ADamagedSourceFileIsReportedWithItsLineAndNothingIsLost) {
  WriteSource("MREODB.RQM", {kUpgrw, kMain01});
  WriteSource("MAIN01.RQM", {kTablas});
  Load();
  // A new main file whose sub-menu is damaged: a row with a fourteenth value.
  WriteSource("MREODB.RQM", {kUpgrw, kMain01, kIndices});
  Write("MAIN01.RQM", SourceLine(kTablas) + "\"ALL\",\"MAIN01\",\"X\",\"PR\",0,0,0,0,T,F,F,\"x\",1,99\r\n");
  // Includes the new main file, so the later comparison also shows that it keeps its .RQM name
  // after the failure and can be loaded again.
  const auto before = Snapshot();
  EXPECT_THROW(Load(), runtime::ProgramFailed);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_NE(Reported()[0].find("'MAIN01.RQM', line 2"), std::string::npos)
      << Reported()[0];
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(tables->current().table() == nullptr) << "the menu table is not left open";

  // A main file cut off inside a text value.
  Write("MREODB.RQM", SourceLine(kUpgrw) + "\"ALL\",\"MREODB\",\"INDI");
  EXPECT_THROW(Load(), runtime::ProgramFailed);
  EXPECT_NE(Reported().back().find("'MREODB.RQM', line 2"), std::string::npos);
  // Only the table is compared here, because MREODB.RQM was rewritten after the snapshot.
  EXPECT_EQ(Read("MREODB.DBM"), before.at("MREODB.DBM"));
}

TEST_F(TzLdmnuTest, TheProgressWindowShowsOnlyAboveTenSourceFiles) {
  MenuLoader loader(sys);
  EXPECT_FALSE(loader.ShowProgress(10));
  EXPECT_FALSE(desktop.windows().Exists(kProgressWindow));
  struct Case {
    const char* tz_msgl;
    const char* line;
  } cases[] = {{"spa", "Cargando menu..."}, {"por", "Carregando o menu..."},
               {"ita", "Loading menu..."}, {"eng", "Loading menu..."}};
  for (const Case& c : cases) {
    rt.values().Set("tz_msgl", Value::Text(c.tz_msgl));
    // The previous language's window has to go first, as a call that finds one already there only
    // gives the notice checked at the end.
    desktop.windows().Release(kProgressWindow);
    EXPECT_TRUE(loader.ShowProgress(11));
    const ui::CharWindow* w = desktop.windows().Find(kProgressWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->spec().title, " TZ UTILS ");
    EXPECT_EQ(w->spec().row, 1);
    EXPECT_EQ(w->spec().col, 1);
    EXPECT_EQ(w->spec().rows, 2);
    EXPECT_EQ(w->spec().cols, 40);
    EXPECT_EQ(desktop.WindowOnTop(), kProgressWindow);
    EXPECT_EQ(std::vector<std::string>(w->lines().begin(), w->lines().end()),
              std::vector<std::string>{c.line})
        << c.tz_msgl;
  }
  EXPECT_TRUE(prompter.wait_messages().empty());
  EXPECT_TRUE(loader.ShowProgress(12));  // there already
  EXPECT_EQ(prompter.wait_messages(), std::vector<std::string>{"Window already exist( tzutil )"});
}

TEST_F(TzLdmnuTest, ALoadOfManySourceFilesReleasesItsProgressWindow) {
  WriteSource("MREODB.RQM", {kUpgrw});
  // Ten files beside the main one make eleven, just above the limit of ten. No menu row names
  // them, so the table gets only the root row and kUpgrw.
  for (int i = 0; i < 10; ++i) WriteSource("OTRO" + std::to_string(i) + ".RQM", {kProg});
  Load();
  EXPECT_FALSE(desktop.windows().Exists(kProgressWindow));
  EXPECT_EQ(TableRows().size(), 2u);
}

}  // namespace
}  // namespace shell
