// Black-and-white images as BMP files (bmp_format.h).
#ifndef PLATFORM_QR_BMP_WRITER_H_
#define PLATFORM_QR_BMP_WRITER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace qr {

// A picture of black and white pixels, row by row from the top.
struct Bitmap {
  size_t width = 0;
  size_t height = 0;
  std::vector<bool> black;  // width * height pixels

  bool at(size_t x, size_t y) const { return black[y * width + x]; }
};

// The whole BMP file of the picture.
std::string EncodeBmp(const Bitmap& picture);

}  // namespace qr

#endif  // PLATFORM_QR_BMP_WRITER_H_
