// The Windows bitmap (BMP) file as our writer makes it: one bit per pixel,
// a two-colour palette, rows bottom-up, each padded to four bytes. All
// integers are little-endian.
//
//   OFFSET SIZE MEANING
//   0      2    signature "BM"
//   2      4    file size
//   6      4    reserved, 0
//   10     4    offset of the pixel rows (kPixelOffset)
//   14     4    info header size (40: BITMAPINFOHEADER)
//   18     4    width in pixels
//   22     4    height in pixels (positive: the first row is the bottom)
//   26     2    planes, 1
//   28     2    bits per pixel, 1
//   30     4    compression, 0 (none)
//   34     4    size of the pixel rows
//   38     4    horizontal resolution, pixels per metre
//   42     4    vertical resolution, pixels per metre
//   46     4    palette colours used, 2
//   50     4    important colours, 0 (all)
//   54     8    palette: index 0 black, index 1 white, each B G R 0
//   62          pixel rows; the most significant bit of a byte is the
//               leftmost pixel
#ifndef PLATFORM_QR_BMP_FORMAT_H_
#define PLATFORM_QR_BMP_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace qr::bmp {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPaletteSize = 8;
constexpr size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
static_assert(kPixelOffset == 62);

constexpr size_t kSizeAt = 2;
constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kInfoSizeAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kHeightAt = 22;
constexpr size_t kPlanesAt = 26;
constexpr size_t kBitsAt = 28;
constexpr size_t kImageSizeAt = 34;
constexpr size_t kXResolutionAt = 38;
constexpr size_t kYResolutionAt = 42;
constexpr size_t kColoursUsedAt = 46;
constexpr size_t kPaletteAt = 54;

constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Bytes of one pixel row of `width` pixels, padded to four.
constexpr size_t RowBytes(size_t width) { return (width + 31) / 32 * 4; }

}  // namespace qr::bmp

#endif  // PLATFORM_QR_BMP_FORMAT_H_
