/*
 * Tests FileResolver, which finds a file on disk whatever the letter case of the name asked for,
 * and the writes, copies, renames and erases made through it. Tests commonly put files on disk
 * directly and then reach them under another spelling. The later ones cover the directory listing
 * it keeps: its own changes must not cause another read, and those of another process must still
 * be seen. Operations return an optional error, so EXPECT_FALSE around one means success.
 */
#include "platform/runtime/file_resolver.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace runtime {
namespace {

class FileResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { files.set_dir(dir); }
  // Writes past the resolver, which has to notice the file by itself.
  void Write(const std::string& name, const std::string& body) { testsupport::WriteFile(dir / name, body); }
  std::string Read(const fs::path& p) { return testsupport::ReadFile(p); }
  std::vector<std::string> Listing() { return testsupport::FileNames(dir); }
  testsupport::TempDir temp{"resolver"};
  const fs::path dir = temp.path();
  FileResolver files;
};

TEST_F(FileResolverTest, FindsAFileInAnyCase) {
  Write("contrat.DBF", "x");
  auto p = files.Find("CONTRAT.dbf");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->filename(), "contrat.DBF");
  EXPECT_TRUE(files.Exists("Contrat.Dbf"));
  EXPECT_FALSE(files.Exists("CONTRAT.CDX"));
}

TEST_F(FileResolverTest, WriteUnderANewCaseReplacesTheOldFile) {
  Write("reorgpgm.gen", "old");
  // PathFor gives the spelling already on disk. With the name as asked, a case-sensitive file
  // system would end up with two files.
  const fs::path p = files.PathFor("REORGPGM.GEN");
  std::ofstream(p, std::ios::binary | std::ios::trunc) << "new";
  EXPECT_EQ(Listing(), std::vector<std::string>{"reorgpgm.gen"});
  EXPECT_EQ(Read(dir / "reorgpgm.gen"), "new");
}

TEST_F(FileResolverTest, EraseOfAnAbsentFileIsNotAnError) {
  EXPECT_FALSE(files.Erase("NOFILE.DBF"));
  Write("Tza0474.dbf", "x");
  EXPECT_FALSE(files.Erase("TZA0474.DBF"));
  EXPECT_TRUE(Listing().empty());
}

TEST_F(FileResolverTest, RenameReplacesTheTargetInItsOwnCase) {
  Write("TZA0474.dbf", "new");
  Write("contrat.dbf", "old");
  // The source is matched in any case, and the target keeps the spelling of the file it replaces.
  ASSERT_FALSE(files.Rename("tza0474.DBF", "CONTRAT.dbf"));
  EXPECT_EQ(Listing(), std::vector<std::string>{"contrat.dbf"});
  EXPECT_EQ(Read(dir / "contrat.dbf"), "new");
  // The first rename used up the source, so the same call now reports a missing file.
  auto e = files.Rename("TZA0474.dbf", "CONTRAT.dbf");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number, err::kFileDoesNotExist);
}

TEST_F(FileResolverTest, CopyWritesAWholeFile) {
  Write("REORGTBL.PRG", "spec");
  ASSERT_FALSE(files.Copy("reorgtbl.prg", "REORGTBL.exp"));
  // With no such target on disk, the copy takes the spelling asked for.
  EXPECT_EQ(Read(dir / "REORGTBL.exp"), "spec");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"REORGTBL.PRG", "REORGTBL.exp"}));
}

TEST_F(FileResolverTest, CopyKeepsThePermissionBits) {
  Write("menu.exe", "program");
  // Mode 0740 has an execute bit, which a file created the usual way with 0666 lacks, so the bits
  // must have been copied.
  fs::permissions(dir / "menu.exe", fs::perms::owner_all | fs::perms::group_read);
  ASSERT_FALSE(files.Copy("MENU.EXE", "rmenu.exe"));
  EXPECT_EQ(fs::status(dir / "rmenu.exe").permissions(), fs::perms::owner_all | fs::perms::group_read);
}

TEST_F(FileResolverTest, CopyOfAnEmptyFileIsAnEmptyFile) {
  Write("EMPTY.GEN", "");
  ASSERT_FALSE(files.Copy("empty.gen", "EMPTY.exp"));
  EXPECT_EQ(Read(dir / "EMPTY.exp"), "");
}

TEST_F(FileResolverTest, WriteReplacesTheWholeFileAndLeavesNothingAside) {
  Write("Out.xml", "an older and longer content");
  // The fourth byte is a zero, so the content must be written by its length and not as a C string.
  ASSERT_FALSE(files.Write("OUT.XML", std::string("new\0", 4)));
  EXPECT_EQ(Read(dir / "Out.xml"), std::string("new\0", 4));
  EXPECT_EQ(Listing(), std::vector<std::string>{"Out.xml"});
}

TEST_F(FileResolverTest, WriteGivesExactlyTheModeAsked) {
  // With the mask at zero, nothing but the mode argument can keep other users out. The old mask is
  // restored before the assertion, so a failure does not carry it into later tests.
  const mode_t old = ::umask(0);
  MaybeError e = files.Write("secret.xml", "x", 0600);
  ::umask(old);
  ASSERT_FALSE(e);
  EXPECT_EQ(fs::status(dir / "secret.xml").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileResolverTest, FailedWriteLeavesTheOldFile) {
  Write("keep.txt", "old");
  // The aside name cannot be made.
  fs::create_directory(dir / ("keep.txt.~" + std::to_string(::getpid())));
  // A directory in the way stops even root, whom a missing write permission would not stop.
  EXPECT_TRUE(files.Write("keep.txt", "new"));
  EXPECT_EQ(Read(dir / "keep.txt"), "old");
}

TEST_F(FileResolverTest, GlobMatchesIgnoringCase) {
  Write("a.PRG", "");
  Write("B.prg", "");
  Write("c.dbf", "");
  // In byte order "B" comes before "a", so this list shows an order that ignores case.
  EXPECT_EQ(files.Glob("*.prg"), (std::vector<std::string>{"a.PRG", "B.prg"}));
  EXPECT_EQ(files.Glob("?.DBF"), std::vector<std::string>{"c.dbf"});
  EXPECT_TRUE(MatchesPattern("TZA0474.DBF", "tza*.dbf"));
  EXPECT_FALSE(MatchesPattern("TZA0474.CDX", "tza*.dbf"));
}

TEST_F(FileResolverTest, DirectoriesAreResolvedToo) {
  fs::create_directories(dir / "Export");
  Write("Export/menu.prg", "m");
  // Folder and file are both asked for in another case, so each part of the path has to be
  // matched.
  auto p = files.Find("EXPORT/MENU.PRG");
  ASSERT_TRUE(p);
  EXPECT_EQ(Read(*p), "m");
}

TEST(PlainFileNameTest, OnlyNamesOfTheDirectoryItselfPass) {
  // The literal is split after \xd1 because the following "A" would be read as another hex digit.
  // "..x" passes: leading dots alone do not make a name a parent folder.
  for (const char* ok : {"MREODB", "mreodb.rqm", "MENU 2", "a.b.c", "\xd1" "ANDU", "..x"}) {
    EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  }
  // Backslash and drive colon are ordinary characters in Linux names but are refused here, as are
  // control characters.
  for (const char* bad : {"", ".", "..", "../MREODB", "sub/MENU", "/etc/passwd", "C:MENU",
                          "a\\b", "MEN\nU", "x\x7f"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
}

// Another process's changes, made while this one keeps the directory's
// listing.
void InAnotherProcess(const std::function<void()>& change) {
  // The child gets a copy of this process's memory, so its changes reach the parent's resolver
  // through the file system alone.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
}

TEST_F(FileResolverTest, ADirectoryIsReadOnceForManyLookups) {
  for (int i = 0; i < 50; ++i) Write("tabla" + std::to_string(i) + ".dbf", "x");
  Write("acreed.cdx", "x");
  ASSERT_TRUE(files.Find("ACREED.CDX"));
  // Taken after the first lookup has loaded the listing, so a further read of the directory would
  // show in the comparison at the end.
  const size_t reads = DirectoryReads();
  for (int i = 0; i < 50; ++i) {
    auto p = files.Find("TABLA" + std::to_string(i) + ".DBF");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->filename(), "tabla" + std::to_string(i) + ".dbf");
  }
  // An absent name must be answered from the listing as well, without another look at the disk.
  EXPECT_FALSE(files.Find("NADA.DBF"));
  // The program's own writes, renames and erases are in the listing.
  ASSERT_FALSE(files.Write("nuevo.dbf", "n"));
  EXPECT_EQ(files.PathFor("NUEVO.DBF").filename(), "nuevo.dbf");
  ASSERT_FALSE(files.Rename("ACREED.CDX", "otro.cdx"));
  EXPECT_FALSE(files.Find("ACREED.CDX"));
  EXPECT_EQ(files.PathFor("OTRO.CDX").filename(), "otro.cdx");
  ASSERT_FALSE(files.Erase("TABLA0.DBF"));
  EXPECT_FALSE(files.Exists("TABLA0.DBF"));
  EXPECT_EQ(DirectoryReads(), reads);
}

TEST_F(FileResolverTest, ChangesOfAnotherProcessAfterTheListingAreSeen) {
  Write("acreed.dbf", "x");
  Write("acreed.cdx", "x");
  Write("medida.dbf", "x");
  // Loads the listing that the child's changes then make out of date.
  ASSERT_TRUE(files.Find("ACREED.DBF"));
  const fs::path d = dir;
  InAnotherProcess([&d] {
    std::ofstream(d / "contrat.dbf") << "c";
    ::rename((d / "acreed.cdx").c_str(), (d / "licenc.cdx").c_str());
    ::unlink((d / "medida.dbf").c_str());
    ::rename((d / "acreed.dbf").c_str(), (d / "Acreed.DBF").c_str());
    // Its own lookups take none of the events this process is to see.
    (void)FileResolver(d).Find("CONTRAT.DBF");
  });
  auto p = files.Find("CONTRAT.DBF");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->filename(), "contrat.dbf");
  EXPECT_FALSE(files.Find("ACREED.CDX"));
  EXPECT_EQ(files.PathFor("LICENC.CDX").filename(), "licenc.cdx");
  EXPECT_FALSE(files.Find("MEDIDA.DBF"));
  // Once the file is gone its old spelling is forgotten, and the name comes back as asked.
  EXPECT_EQ(files.PathFor("MEDIDA.DBF").filename(), "MEDIDA.DBF");
  // A rename that changes only the case must also replace the spelling kept.
  EXPECT_EQ(files.PathFor("acreed.dbf").filename(), "Acreed.DBF");
}

TEST_F(FileResolverTest, AFolderMadeAgainUnderTheSameNameIsReadAgain) {
  fs::create_directory(dir / "sub");
  Write("sub/viejo.dbf", "x");
  ASSERT_TRUE(files.Find("SUB/VIEJO.DBF"));
  const fs::path d = dir;
  InAnotherProcess([&d] {
    // The error_code forms do not throw for file system errors, which keeps an exception from
    // running back into the test runner inside the child.
    std::error_code ec;
    fs::remove_all(d / "sub", ec);
    fs::create_directory(d / "sub", ec);
    std::ofstream(d / "sub" / "nuevo.dbf") << "n";
  });
  // A listing kept by path alone would still find the old file, since the new folder has the same
  // name.
  EXPECT_FALSE(files.Find("SUB/VIEJO.DBF"));
  auto p = files.Find("SUB/NUEVO.DBF");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->filename(), "nuevo.dbf");
}

}  // namespace
}  // namespace runtime
