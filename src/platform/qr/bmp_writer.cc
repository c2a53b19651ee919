/*
 * Builds the whole BMP file in one zero-filled string of the final size, writes the header fields
 * at their fixed offsets and then sets a bit for each white pixel. What is not written stays zero,
 * and that supplies the reserved and compression fields, the black pixels and the row padding.
 */
#include "platform/qr/bmp_writer.h"

#include <cstdint>

#include "platform/qr/bmp_format.h"

namespace qr {
namespace {

void PutLE16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void PutLE32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string EncodeBmp(const Bitmap& picture) {
  // A width of 33 pixels gives (33 + 31) / 32 * 4 = 8 bytes.
  const size_t row = bmp::RowBytes(picture.width);
  const size_t image = row * picture.height;
  std::string out(bmp::kPixelOffset + image, '\0');
  out[0] = 'B';
  out[1] = 'M';
  PutLE32(out, bmp::kSizeAt, static_cast<uint32_t>(out.size()));
  PutLE32(out, bmp::kPixelOffsetAt, bmp::kPixelOffset);
  PutLE32(out, bmp::kInfoSizeAt, bmp::kInfoHeaderSize);
  PutLE32(out, bmp::kWidthAt, static_cast<uint32_t>(picture.width));
  PutLE32(out, bmp::kHeightAt, static_cast<uint32_t>(picture.height));
  PutLE16(out, bmp::kPlanesAt, 1);
  PutLE16(out, bmp::kBitsAt, 1);
  PutLE32(out, bmp::kImageSizeAt, static_cast<uint32_t>(image));
  PutLE32(out, bmp::kXResolutionAt, bmp::kPixelsPerMetre);
  PutLE32(out, bmp::kYResolutionAt, bmp::kPixelsPerMetre);
  PutLE32(out, bmp::kColoursUsedAt, 2);
  // Palette index 0 stays black; index 1 is white.
  for (size_t i = 0; i < 3; ++i) out[bmp::kPaletteAt + 4 + i] = static_cast<char>(0xFF);
  for (size_t y = 0; y < picture.height; ++y) {
    // Rows are stored bottom-up: with a height of 3, picture row 0 goes to file row 2.
    const size_t start = bmp::kPixelOffset + (picture.height - 1 - y) * row;
    for (size_t x = 0; x < picture.width; ++x) {
      // Pixel x = 10 is bit 0x80 >> 2 = 0x20 of the row's byte 1.
      if (!picture.at(x, y)) out[start + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return out;
}

}  // namespace qr
