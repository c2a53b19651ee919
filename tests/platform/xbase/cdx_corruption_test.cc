// A damaged index file gives Corruption, never a crash or a hang: bytes
// poked at named offsets of a small valid file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/coding.h"
#include "support/temp_dir.h"

namespace xbase {
namespace {

// One tag of 3000 keys of 20 bytes: several leaves and two levels.
// Layout (ours): directory header at 0, the tag header at 1024, its leaves
// from 2048, then its interior nodes, then the directory tree.
constexpr uint32_t kTag = cdx::kHeaderSize;
// Holds because the image has a single tag, whose leaves follow its header directly. If the writer
// changes that layout, the pokes hit other bytes than their names say.
constexpr uint32_t kFirstLeaf = kTag + cdx::kHeaderSize;

std::vector<uint8_t> ValidImage(const std::filesystem::path& path) {
  auto f = CdxFile::Create(path);
  TagKeys keys(20);
  char buf[32];
  for (uint32_t i = 1; i <= 3000; ++i) {
    // One letter, seven digits and blanks up to 20 characters. The zero padding makes text order
    // equal number order, so the keys are appended ascending: K0000007, K0000014, up to K0021000.
    std::snprintf(buf, sizeof buf, "K%07u            ", i * 7);
    keys.Append(std::string_view(buf, 20), i);
  }
  f->PutTag({"T", "K", "", 20, false, false, false}, std::move(keys));
  EXPECT_TRUE(f->Save().ok());
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Some damage shows when the file is opened and some only when a tag's keys are read, so this does
// both and returns the first failure.
Status OpenAndWalk(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  {
    // The block closes the stream, so the bytes are flushed before Open reads the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto f = CdxFile::Open(path);
  if (!f.ok()) return f.status();
  for (size_t i = 0; i < (*f)->tag_count(); ++i) {
    auto k = (*f)->Keys(i);
    if (!k.ok()) return k.status();
  }
  return Status::OK();
}

// One kind of damage: a text for the failure message and a function that changes an image in
// place.
struct Poke {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
};

// The root lies behind the leaves, so its offset depends on how many there are and is read from
// the tag header.
uint32_t Root(const std::vector<uint8_t>& b) { return LoadLE32(b.data() + kTag + cdx::kHdrRoot); }

// Each entry makes one small change and leaves the rest of the image as it was. The links that
// lead back to an earlier page matter most for hangs: a reader that followed them without a check
// would go round for ever.
const Poke kPokes[] = {
    {"root not on a page boundary", [](auto& b) { StoreLE32(b.data() + kTag + cdx::kHdrRoot, kFirstLeaf + 3); }},
    {"root beyond the file", [](auto& b) { StoreLE32(b.data() + kTag + cdx::kHdrRoot, 0x7FFFFE00); }},
    {"directory root beyond the file", [](auto& b) { StoreLE32(b.data() + cdx::kHdrRoot, 0x00100000); }},
    {"first leaf's right sibling is itself",
     [](auto& b) { StoreLE32(b.data() + kFirstLeaf + cdx::kNodeRight, kFirstLeaf); }},
    {"second leaf links back to the first",
     [](auto& b) { StoreLE32(b.data() + kFirstLeaf + cdx::kPageSize + cdx::kNodeRight, kFirstLeaf); }},
    {"root's first child is the root",
     [](auto& b) {
       uint32_t root = Root(b);
       // An interior entry is the 20-byte key, a 4-byte record number and a 4-byte child offset,
       // so 20 + 4 reaches the child of the first entry. These numbers are big-endian, unlike
       // those in the headers.
       StoreBE32(b.data() + root + cdx::kInteriorEntries + 20 + 4, root);
     }},
    {"leaf key count beyond the page",
     [](auto& b) { StoreLE16(b.data() + kFirstLeaf + cdx::kNodeKeyCount, 400); }},
    {"leaf entry widths do not add up", [](auto& b) { b[kFirstLeaf + cdx::kLeafRecBits] = 3; }},
    {"trailing count beyond the key length",
     [](auto& b) {
       // The top bits of the first entry hold its trailing count: set them all.
       uint32_t bytes = b[kFirstLeaf + cdx::kLeafEntryBytes];
       // Entries are packed little-endian, so the top bits are in the last byte; for an entry of 3
       // bytes that is offset 2.
       b[kFirstLeaf + cdx::kLeafEntries + bytes - 1] = 0xFF;
     }},
    {"interior key count beyond the page",
     [](auto& b) { StoreLE16(b.data() + Root(b) + cdx::kNodeKeyCount, 100); }},
    {"key length beyond the limit", [](auto& b) { StoreLE16(b.data() + kTag + cdx::kHdrKeyLength, 300); }},
    {"key expression beyond the pool",
     [](auto& b) { StoreLE16(b.data() + kTag + cdx::kHdrKeyLengthExpr, 600); }},
    {"keys out of order", [](auto& b) { b[kFirstLeaf + cdx::kPageSize - 8] = 'Z'; }},  // first key's first byte
    {"file cut short", [](auto& b) { b.resize(kFirstLeaf + 100); }},
    {"header cut short", [](auto& b) { b.resize(600); }},
};

TEST(CdxCorruption, EveryDamageIsReportedAsCorruption) {
  testsupport::TempDir dir("cdx-corrupt");
  auto path = dir.path() / "t.cdx";
  const std::vector<uint8_t> valid = ValidImage(path);
  // The untouched image has to pass first, or a later failure would say nothing about the damage.
  ASSERT_TRUE(OpenAndWalk(path, valid).ok());
  // Two pokes write through Root and take the page for an interior node, and one writes to the
  // page after the first leaf. A root beyond that page shows that both targets exist.
  ASSERT_GT(Root(valid), kFirstLeaf + cdx::kPageSize) << "the tag must have interior nodes";
  for (const Poke& p : kPokes) {
    // A fresh copy each time keeps one poke's damage out of the next.
    std::vector<uint8_t> b = valid;
    p.damage(b);
    Status s = OpenAndWalk(path, b);
    EXPECT_TRUE(s.IsCorruption()) << p.what << ": " << s.message();
  }
}

}  // namespace
}  // namespace xbase
