// QR-code images of a text, on libqrencode: the text's bytes in 8-bit mode,
// error correction level L, a quiet zone of four modules, each module a
// square of `module_size` pixels, as a BMP file (bmp_writer.h).
//
// The generator writes its images into a temporary folder of its own, made
// on first use under the system's temporary folder (TMPDIR), and removes
// the folder and everything in it when it is released.
#ifndef PLATFORM_QR_QR_GENERATOR_H_
#define PLATFORM_QR_QR_GENERATOR_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qr/bmp_writer.h"

namespace qr {

constexpr int kQuietZoneModules = 4;

// The QR symbol of `text` drawn with modules of `module_size` pixels;
// nullopt when the text is too long for any symbol.
std::optional<Bitmap> QrBitmap(std::string_view text, int module_size);

enum class ImageFormat { kBmp };

class QrGenerator {
 public:
  QrGenerator() = default;
  QrGenerator(const QrGenerator&) = delete;
  QrGenerator& operator=(const QrGenerator&) = delete;
  ~QrGenerator();

  // Writes the image into a new file of the generator's folder and returns
  // its path; nullopt when the symbol or the file cannot be made.
  std::optional<std::filesystem::path> WriteImage(std::string_view text, int module_size,
                                                  ImageFormat format);

 private:
  std::filesystem::path folder_;  // empty until the first image
  int images_ = 0;
};

}  // namespace qr

#endif  // PLATFORM_QR_QR_GENERATOR_H_
