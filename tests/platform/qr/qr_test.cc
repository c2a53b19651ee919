/*
 * Tests the path from text to QR code to BMP file: the encoder byte by byte, the bitmap's
 * geometry, and the finished image by having zbarimg read it back. The last test points TMPDIR at
 * its own directory, so it can see where the generator puts its files and that they are gone after
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/pki/pki_fixture.h"
#include "platform/qr/bmp_format.h"
#include "platform/qr/bmp_writer.h"
#include "platform/qr/qr_generator.h"
#include "support/temp_dir.h"

namespace qr {
namespace {

TEST(BmpWriterTest, WritesTheExactBytesOfASmallPicture) {
  // 3 x 2: top row black, white, black; bottom row all white.
  const Bitmap picture{3, 2, {true, false, true, false, false, false}};
  const std::string bmp = EncodeBmp(picture);
  // Each row is padded to 4 bytes, and rows run from the bottom up. The size is 62 + 2 x 4 = 70,
  // or 0x46. The explicit length 70 is needed because the literal is full of NULs.
  const std::string expected = std::string(
      "BM" "\x46\0\0\0" "\0\0\0\0" "\x3E\0\0\0"             // file header: 70 bytes, rows at 62
      "\x28\0\0\0" "\x03\0\0\0" "\x02\0\0\0" "\x01\0" "\x01\0"  // 40, 3 x 2, 1 plane, 1 bit
      "\0\0\0\0" "\x08\0\0\0" "\x13\x0B\0\0" "\x13\x0B\0\0"  // no compression, 8 bytes, 2835 ppm
      "\x02\0\0\0" "\0\0\0\0"                                 // 2 colours
      "\0\0\0\0" "\xFF\xFF\xFF\0"                             // black, white
      "\xE0\0\0\0"                                            // bottom row: three white
      "\x40\0\0\0",                                           // top row: 0 1 0 (white in the middle)
      70);
  EXPECT_EQ(bmp, expected);
  // 32 pixels fill 4 bytes exactly; one pixel more starts another group of 4.
  EXPECT_EQ(bmp::RowBytes(32), 4u);
  EXPECT_EQ(bmp::RowBytes(33), 8u);
}

TEST(QrBitmapTest, ModulesAreSquaresOfTheirSizeWithAQuietZone) {
  std::optional<Bitmap> p1 = QrBitmap("HOLA", 1), p3 = QrBitmap("HOLA", 3);
  ASSERT_TRUE(p1 && p3);
  EXPECT_EQ(p1->width, 21u + 2 * kQuietZoneModules);  // version 1
  EXPECT_EQ(p3->width, 3 * p1->width);
  for (size_t y = 0; y < p3->height; ++y) {
    // Each module becomes a 3 x 3 square: pixels 3, 4 and 5 all map to pixel 1 of the small
    // picture.
    for (size_t x = 0; x < p3->width; ++x) ASSERT_EQ(p3->at(x, y), p1->at(x / 3, y / 3));
  }
  EXPECT_FALSE(p1->at(kQuietZoneModules - 1, kQuietZoneModules));
  EXPECT_TRUE(p1->at(kQuietZoneModules, kQuietZoneModules));  // corner of a finder pattern
  // 8000 characters are more than the largest QR code holds, and the answer is no bitmap.
  EXPECT_EQ(QrBitmap(std::string(8000, 'x'), 3), std::nullopt);
}

TEST(QrGeneratorTest, ImageDecodesAndTheFolderGoesWithTheGenerator) {
  testsupport::TempDir tmp;
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  const std::string text =
      "https://www.efactura.dgi.gub.uy/consultaQR/cfe?210000000017,101,A,25,1180.00,01/02/2026,ABCD";
  {
    // The inner scope ends the generator's life before the directory is checked for leftovers.
    QrGenerator generator;
    std::optional<std::filesystem::path> file = generator.WriteImage(text, 3, ImageFormat::kBmp);
    ASSERT_TRUE(file);
    // The image lies one folder below TMPDIR, in a folder of the generator's own.
    EXPECT_EQ(file->parent_path().parent_path(), tmp.path());
    testsupport::CommandResult r = pki::testing::RunTool({"zbarimg", "-q", "--raw", file->string()});
    EXPECT_EQ(r.output, text + "\n");
    EXPECT_TRUE(generator.WriteImage("otra", 3, ImageFormat::kBmp));
  }
  // A variable that was not set must be unset again, not left as an empty string.
  if (old) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
}  // namespace qr
