// The tag builder's exact leaf bytes, and builder/cursor round trips.
#include "platform/xbase/cdx_tag_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/xbase/cdx_page.h"
#include "platform/xbase/cdx_tag_cursor.h"
#include "platform/xbase/coding.h"

namespace xbase {
namespace {

TEST(CdxTagBuilder, LeafBytesFollowTheDuplicateAndTrailRule) {
  std::vector<uint8_t> image(cdx::kPageSize, 0);
  // The last argument, 3, covers the record numbers added here. They need two bits, and a count of
  // 0 to 4 shared or trailing bytes needs three, so 2 + 3 + 3 bits pack into the one-byte entries
  // checked below.
  CdxTagBuilder b(&image, 4, ' ', 3);
  b.Add("AB  ", 1);
  b.Add("AB C", 2);  // shares "AB" only: a shared run never reaches into "AB  "'s fill
  b.Add("ABCD", 3);
  uint32_t root = b.Finish();
  // The image comes in with one page already in it, so the builder's first page goes right after
  // that one.
  ASSERT_EQ(root, cdx::kPageSize);
  const uint8_t* p = image.data() + root;
  EXPECT_EQ(LoadLE16(p + cdx::kNodeAttributes), cdx::kAttrRoot | cdx::kAttrLeaf);
  EXPECT_EQ(LoadLE16(p + cdx::kNodeKeyCount), 3);
  EXPECT_EQ(LoadLE32(p + cdx::kNodeLeft), cdx::kNone);
  EXPECT_EQ(LoadLE32(p + cdx::kNodeRight), cdx::kNone);
  // Three one-byte entries and six key bytes leave 488 - 3 - 6 = 479. The keys cost two bytes
  // apiece: "AB" without its two blanks, then " C" and "CD" without the shared "AB".
  EXPECT_EQ(LoadLE16(p + cdx::kLeafFree), 488 - 3 * 1 - (2 + 2 + 2));
  EXPECT_EQ(LoadLE32(p + cdx::kLeafRecMask), 3u);
  EXPECT_EQ(p[cdx::kLeafDupMask], 7);
  EXPECT_EQ(p[cdx::kLeafTrailMask], 7);
  EXPECT_EQ(p[cdx::kLeafRecBits], 2);
  EXPECT_EQ(p[cdx::kLeafDupBits], 3);
  EXPECT_EQ(p[cdx::kLeafTrailBits], 3);
  EXPECT_EQ(p[cdx::kLeafEntryBytes], 1);
  // rec | dup << 2 | trail << 5
  EXPECT_EQ(p[cdx::kLeafEntries + 0], 1 | 0 << 2 | 2 << 5);
  EXPECT_EQ(p[cdx::kLeafEntries + 1], 2 | 2 << 2 | 0 << 5);
  EXPECT_EQ(p[cdx::kLeafEntries + 2], 3 | 2 << 2 | 0 << 5);
  // Key text fills the page from its end downward, so the first key's "AB" lies last and the third
  // key's "CD" comes first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 506, 6), std::string("CD") + " C" + "AB");
  EXPECT_EQ(p[cdx::kLeafEntries + 3], 0) << "the gap stays zero";
}

TEST(CdxTagBuilder, EmptyTagIsOneEmptyRootLeaf) {
  std::vector<uint8_t> image(cdx::kPageSize, 0);
  CdxTagBuilder b(&image, 10, ' ', 0);
  uint32_t root = b.Finish();
  EXPECT_EQ(LoadLE16(image.data() + root + cdx::kNodeAttributes), cdx::kAttrRoot | cdx::kAttrLeaf);
  EXPECT_EQ(LoadLE16(image.data() + root + cdx::kLeafFree), cdx::kLeafSpace);
  CdxImage view("t", &image);
  CdxTagCursor c(&view, root, 10, ' ');
  c.SeekToFirst();
  // Having no entries is not an error: the cursor is invalid while its status stays ok.
  EXPECT_FALSE(c.Valid());
  EXPECT_TRUE(c.status().ok());
}

// Keys with duplicates, blanks and shared prefixes, for several key lengths.
TEST(CdxTagBuilder, CursorReadsBackExactlyWhatWasAdded) {
  std::mt19937 rng(7);
  for (uint32_t len : {1u, 6u, 23u, 100u, 240u}) {
    SCOPED_TRACE(len);
    std::vector<std::pair<std::string, uint32_t>> in;
    const uint32_t n = len > 50 ? 3000 : 20000;
    for (uint32_t r = 1; r <= n; ++r) {
      std::string k(len, ' ');
      uint32_t used = rng() % (len + 1);
      // Blanks can fall inside the drawn part as well as after it, and \xD1 has its high bit set,
      // so comparing bytes as signed would give another order than the sort below.
      for (uint32_t i = 0; i < used; ++i) k[i] = "AB \xD1z"[rng() % 5];
      in.emplace_back(k, r);
    }
    std::sort(in.begin(), in.end());
    std::vector<uint8_t> image(cdx::kPageSize, 0);
    CdxTagBuilder b(&image, len, ' ', n);
    for (auto& [k, r] : in) b.Add(k, r);
    uint32_t root = b.Finish();
    EXPECT_FALSE(LoadLE16(image.data() + root) & cdx::kAttrLeaf) << "deep enough for interior nodes";
    CdxImage view("t", &image);
    CdxTagCursor c(&view, root, len, ' ');
    size_t i = 0;
    for (c.SeekToFirst(); c.Valid(); c.Next(), ++i) {
      ASSERT_LT(i, in.size());
      ASSERT_EQ(c.key(), in[i].first) << i;
      ASSERT_EQ(c.recno(), in[i].second);
    }
    EXPECT_TRUE(c.status().ok()) << c.status().message();
    EXPECT_EQ(i, in.size());
    // Seek lands on the first entry of a key.
    const std::string& probe = in[in.size() / 3].first;
    c.Seek(probe);
    ASSERT_TRUE(c.Valid());
    EXPECT_EQ(std::string(c.key()), probe);
    // Records start at 1, so the pair with 0 sorts before each real entry of the probe key and
    // lower_bound finds its lowest record.
    auto first = std::lower_bound(in.begin(), in.end(), std::make_pair(probe, 0u));
    EXPECT_EQ(c.recno(), first->second);
  }
}

}  // namespace
}  // namespace xbase
