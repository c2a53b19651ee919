/*
 * Checks what pack and zap leave on disk and in the open work area: record order, memo pointers,
 * file sizes, and whether a file was replaced or left alone. The fixture fills NOTES with five
 * records and rewrites one memo, so that its memo file holds blocks to reclaim. Tests change the
 * table through the current work area, flush or close it so the bytes reach the disk, and then
 * read the raw files. A failed pack must leave both files unchanged and no temporary file behind.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/xbase/environment.h"
#include "test_dir.h"

namespace xbase {
namespace {

using runtime::Value;

class TablePackTest : public TestDir {
 protected:
  void SetUp() override {
    TestDir::SetUp();
    env = Environment::Main(files);
    ASSERT_TRUE(env->Create("NOTES", {{"Code", 'N', 3, 0}, {"Text", 'M', 10, 0}}).ok());
    for (int i = 1; i <= 5; ++i) {
      // Memo lengths are 100, 200, 0, 400 and 500, with letters from 'b' on; record 3 covers a
      // memo that has no blocks at all.
      std::string memo = i == 3 ? "" : std::string(100 * i, static_cast<char>('a' + i));
      ASSERT_TRUE(area().Insert({Value::Num(i), Value::Text(memo)}).ok());
    }
    // Orphaned blocks from rewrites: pack drops them.
    ASSERT_TRUE(area().Go(5).ok());
    ASSERT_TRUE(area().Replace("text", Value::Text("five")).ok());
  }
  // Follows the selection, so after another table is created in a new area this means that table
  // and no longer NOTES.
  WorkArea& area() { return env->current(); }
  std::unique_ptr<Environment> env;
};

TEST_F(TablePackTest, PackRemovesDeletedRecordsAndKeepsMemos) {
  ASSERT_TRUE(area().Go(2).ok());
  ASSERT_TRUE(area().Delete().ok());
  ASSERT_TRUE(area().Go(4).ok());
  ASSERT_TRUE(area().Delete().ok());
  ASSERT_TRUE(area().Flush().ok());
  // Measured after the flush, or buffered memo blocks could be missing from the size.
  size_t fpt_before = Read("NOTES.FPT").size();
  ASSERT_TRUE(area().Pack().ok());
  EXPECT_EQ(area().record_count(), 3u);
  EXPECT_EQ(area().recno(), 1u);
  std::vector<std::pair<int, std::string>> rows;
  // A null condition visits the records in order; returning true goes on to the next one.
  ASSERT_TRUE(area().Scan(nullptr, [&](WorkArea& a) -> Result<bool> {
    rows.push_back({int(a.Get("code")->number()), a.Get("text")->text()});
    EXPECT_FALSE(a.deleted());
    return true;
  }).ok());
  EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{
                      {1, std::string(100, 'b')}, {3, ""}, {5, "five"}}));
  ASSERT_TRUE(env->CloseAll().ok());
  std::string dbf = Read("NOTES.DBF");
  // The header is 32 bytes, two 32-byte field descriptors, an end mark and 263 more bytes: 360. A
  // record is a deletion flag, three digits and a 4-byte memo pointer: 8. Three records and the
  // end byte give a file of 385 bytes.
  const size_t hl = 32 + 2 * 32 + 1 + 263, rl = 1 + 3 + 4;
  ASSERT_EQ(dbf.size(), hl + 3 * rl + 1);
  EXPECT_EQ(uint8_t(dbf[4]), 3);
  EXPECT_EQ(uint8_t(dbf.back()), 0x1A);
  // Memo of record 1 (108 bytes: 2 blocks) at block 8, "five" at block 10.
  std::string fpt = Read("NOTES.FPT");
  EXPECT_EQ(fpt.size(), 11u * 64);
  EXPECT_LT(fpt.size(), fpt_before);
  // The memo header holds the next free block in big-endian order: 8 header blocks, 2 for record 1
  // and 1 for "five" make 11. The pointers in the table itself are little-endian.
  EXPECT_EQ(fpt.substr(0, 4), std::string("\0\0\0\x0b", 4));
  EXPECT_EQ(dbf.substr(hl + 4, 4), std::string("\x08\0\0\0", 4));
  EXPECT_EQ(dbf.substr(hl + 2 * rl + 4, 4), std::string("\x0a\0\0\0", 4));
  // Working files of the pack carry ".~" in their names; none may remain.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
}

TEST_F(TablePackTest, AFailedPackLeavesTheFilesAsTheyWere) {
  // Record 4's memo pointer goes past the end of the memo file.
  ASSERT_TRUE(env->CloseAll().ok());
  std::string dbf = Read("NOTES.DBF");
  const size_t hl = 32 + 2 * 32 + 1 + 263, rl = 8;
  // The low byte of the pointer becomes 127, and block 127 would start at byte 8128, far beyond
  // the roughly 1,200 characters of memo text and the 512-byte header.
  dbf[hl + 3 * rl + 4] = '\x7f';
  Write("NOTES.DBF", dbf);
  std::string fpt = Read("NOTES.FPT");
  ASSERT_TRUE(env->Use("notes").ok());
  Status s = area().Pack();
  EXPECT_TRUE(s.IsCorruption()) << s.message();
  EXPECT_EQ(s.error_number(), runtime::err::kTableCorrupt);
  EXPECT_NE(s.message().find("NOTES.FPT"), std::string::npos);
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Read("NOTES.DBF"), dbf);
  EXPECT_EQ(Read("NOTES.FPT"), fpt);
  // Just the table and its memo file; a half-written copy would raise the count.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST_F(TablePackTest, ZapEmptiesTableAndMemoFile) {
  ASSERT_TRUE(area().Zap().ok());
  EXPECT_EQ(area().record_count(), 0u);
  EXPECT_TRUE(area().eof());
  ASSERT_TRUE(area().Insert({Value::Num(9), Value::Text("again")}).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  std::string dbf = Read("NOTES.DBF");
  const size_t hl = 32 + 2 * 32 + 1 + 263;
  ASSERT_EQ(dbf.size(), hl + 8 + 1);
  // A blank flag, "  9" and a pointer to block 8: the memo file starts again right after its
  // 512-byte header. "again" with its 8-byte block head fits one block, hence 9 blocks.
  EXPECT_EQ(dbf.substr(hl, 8), std::string("   9\x08\0\0\0", 8));
  EXPECT_EQ(Read("NOTES.FPT").size(), 9u * 64);
}

// A table without memo fields and with nothing to remove is left as it is:
// the same file, the same bytes.
TEST_F(TablePackTest, PackWithNothingToRemoveLeavesTheFileAlone) {
  ASSERT_TRUE(env->Select(0).ok());
  ASSERT_TRUE(env->Create("CODES", {{"Code", 'N', 3, 0}, {"Name", 'C', 5, 0}}).ok());
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(area().Insert({Value::Num(i), Value::Text("N" + std::to_string(i))}).ok());
  }
  ASSERT_TRUE(area().Flush().ok());
  const std::string before = Read("CODES.DBF");
  // Comparing bytes cannot show whether an identical copy took the file's place; the inode number
  // can.
  const auto inode = [&] {
    struct stat st {};
    ::stat((dir / "CODES.DBF").c_str(), &st);
    return st.st_ino;
  };
  const auto ino = inode();
  ASSERT_TRUE(area().Pack().ok());
  EXPECT_EQ(area().record_count(), 4u);
  EXPECT_EQ(inode(), ino);
  ASSERT_TRUE(area().Go(3).ok());
  EXPECT_EQ(area().Get("name")->text(), "N3   ");
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Read("CODES.DBF"), before);

  // Bytes after the records, or a deleted record: rewritten.
  Write("CODES.DBF", before + "junk");
  // The pack must cut the four stray bytes, which gives back the earlier contents but in a new
  // file.
  ASSERT_TRUE(env->Use("codes").ok());
  ASSERT_TRUE(area().Pack().ok());
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Read("CODES.DBF"), before);
  EXPECT_NE(inode(), ino);
  ASSERT_TRUE(env->Use("codes").ok());
  ASSERT_TRUE(area().Go(2).ok());
  ASSERT_TRUE(area().Delete().ok());
  ASSERT_TRUE(area().Pack().ok());
  EXPECT_EQ(area().record_count(), 3u);
}

// With memo fields a pack compacts the memo file even when no record goes.
TEST_F(TablePackTest, PackWithNothingToRemoveStillCompactsTheMemoFile) {
  ASSERT_TRUE(area().Flush().ok());
  // The 500-character memo replaced by "five" in the fixture is what there is to reclaim here.
  const size_t fpt_before = Read("NOTES.FPT").size();
  ASSERT_TRUE(area().Pack().ok());
  EXPECT_EQ(area().record_count(), 5u);
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_LT(Read("NOTES.FPT").size(), fpt_before);
}

TEST_F(TablePackTest, PackOfAnEmptyTable) {
  ASSERT_TRUE(area().Zap().ok());
  ASSERT_TRUE(area().Pack().ok());
  EXPECT_EQ(area().record_count(), 0u);
  ASSERT_TRUE(env->CloseAll().ok());
  EXPECT_EQ(Read("NOTES.DBF").size(), 32u + 64 + 1 + 263 + 1);
  EXPECT_EQ(Read("NOTES.FPT").size(), 512u);
}

// Memos of several megabytes, packed: the memo file holds the kept memos
// one after the other, as a table made afresh from the kept records does.
TEST_F(TablePackTest, ALargeMemoFileIsPackedAsAFreshTableWouldHoldIt) {
  ASSERT_TRUE(env->Select(0).ok());
  ASSERT_TRUE(env->Create("BIG", {{"Code", 'N', 5, 0}, {"Text", 'M', 10, 0}}).ok());
  std::vector<std::pair<int, std::string>> kept;
  for (int i = 1; i <= 5000; ++i) {
    // Lengths run from 200 to 1699, so memos take differing numbers of blocks; every seventh is
    // empty. Record 1, for example, gets 237 characters of 'b'.
    const std::string memo = i % 7 == 0 ? "" : std::string(200 + (i * 37) % 1500, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(area().Insert({Value::Num(i), Value::Text(memo)}).ok());
    if (i % 3 == 0) {
      // Insert leaves the area on the new record, so this marks record i. Of 5000 records 1666 go
      // and 3334 stay.
      ASSERT_TRUE(area().Delete().ok());
    } else {
      kept.emplace_back(i, memo);
    }
  }
  ASSERT_TRUE(area().Pack().ok());
  ASSERT_TRUE(env->Select(0).ok());
  ASSERT_TRUE(env->Create("FRESH", {{"Code", 'N', 5, 0}, {"Text", 'M', 10, 0}}).ok());
  for (const auto& [code, memo] : kept) ASSERT_TRUE(area().Insert({Value::Num(code), Value::Text(memo)}).ok());
  ASSERT_TRUE(env->CloseAll().ok());
  const std::string fpt = Read("BIG.FPT");
  // Guards the test's own premise that the packed memo file exceeds 2 MiB.
  EXPECT_GT(fpt.size(), 2u << 20);
  EXPECT_EQ(fpt, Read("FRESH.FPT"));
  std::string packed = Read("BIG.DBF"), fresh = Read("FRESH.DBF");
  // Bytes 1 to 3 of a table header hold the date of last update, which could differ between the
  // two files around midnight.
  packed.replace(1, 3, "...");
  fresh.replace(1, 3, "...");
  EXPECT_EQ(packed, fresh);
}

}  // namespace
}  // namespace xbase
