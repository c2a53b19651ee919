/*
 * Encodes a text as a QR symbol, enlarges it to a bitmap and stores that as a numbered BMP file.
 * WriteImage() makes the folder only after QrBitmap() has succeeded, so a text that cannot be
 * encoded leaves nothing on disk. The destructor deletes the folder, so returned paths are good
 * only while the generator lives.
 */
#include "platform/qr/qr_generator.h"

#include <qrencode.h>
#include <stdlib.h>

#include <fstream>
#include <memory>

namespace qr {

std::optional<Bitmap> QrBitmap(std::string_view text, int module_size) {
  if (module_size < 1) return std::nullopt;
  // Version 0 lets the library choose the smallest symbol that fits.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                        0, QR_ECLEVEL_L),
      QRcode_free);
  if (!code) return std::nullopt;
  const size_t modules = static_cast<size_t>(code->width);
  // A symbol of 21 modules at 3 pixels each gives (21 + 8) * 3 = 87 pixels a side. The bitmap
  // starts white, so the quiet zone needs no drawing.
  const size_t side = (modules + 2 * kQuietZoneModules) * static_cast<size_t>(module_size);
  Bitmap picture{side, side, std::vector<bool>(side * side, false)};
  for (size_t my = 0; my < modules; ++my) {
    for (size_t mx = 0; mx < modules; ++mx) {
      // Bit 0 of a module's byte is its colour: 1 is dark.
      if ((code->data[my * modules + mx] & 1) == 0) continue;
      const size_t x0 = (mx + kQuietZoneModules) * module_size;
      const size_t y0 = (my + kQuietZoneModules) * module_size;
      for (int dy = 0; dy < module_size; ++dy) {
        for (int dx = 0; dx < module_size; ++dx) picture.black[(y0 + dy) * side + x0 + dx] = true;
      }
    }
  }
  return picture;
}

QrGenerator::~QrGenerator() {
  if (!folder_.empty()) {
    // The overload with an error code is used because a destructor must not throw.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

std::optional<std::filesystem::path> QrGenerator::WriteImage(std::string_view text, int module_size,
                                                             ImageFormat format) {
  if (format != ImageFormat::kBmp) return std::nullopt;
  std::optional<Bitmap> picture = QrBitmap(text, module_size);
  if (!picture) return std::nullopt;
  if (folder_.empty()) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "qr-XXXXXX").string();
    // mkdtemp() writes the real name over the X's in tmpl. folder_ is set only afterwards, so a
    // failed attempt is repeated by the next call.
    if (ec || ::mkdtemp(tmpl.data()) == nullptr) return std::nullopt;
    folder_ = tmpl;
  }
  const std::filesystem::path file = folder_ / ("qr" + std::to_string(++images_) + ".bmp");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << EncodeBmp(*picture);
  out.close();
  // Tested after close(), so that a write error that shows only when the buffer is flushed counts
  // too.
  if (!out) return std::nullopt;
  return file;
}

}  // namespace qr
