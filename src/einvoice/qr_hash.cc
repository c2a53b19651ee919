/*
 * Writes QR images to files and finds the digest of one CFE inside a larger text. The image is
 * first made in the generator's temporary folder and then copied through the area's file resolver.
 * The digest search works on text alone, by matching the lines that identify the document.
 */
#include "einvoice/qr_hash.h"

#include <optional>

#include "einvoice/app_routines.h"
#include "einvoice/xml_text.h"
#include "platform/qr/qr_generator.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

constexpr int kModuleSize = 3;

}  // namespace

int XQRBitMap(InvoiceArea& area, std::string_view text, std::string_view file) {
  // The generator's temporary folder goes with it at the end of the call.
  qr::QrGenerator generator;
  std::optional<std::filesystem::path> image = generator.WriteImage(text, kModuleSize, qr::ImageFormat::kBmp);
  if (!image) return 0;
  const runtime::FileResolver& files = area.rt().files();
  std::string bytes;
  // Read and Write answer true on failure. The order matters: a failed read ends the test before
  // Write, leaving the target untouched. The generator must still be alive here, since its folder
  // holds the image.
  if (files.Read(image->string(), &bytes) || files.Write(file, bytes)) return 0;
  return 1;
}

std::string XGetHash(std::string_view text, double type, std::string_view series, double number) {
  // Type 101, series "A " and number 25 give <TipoCFE>101</TipoCFE>, <Serie>A</Serie> and
  // <Nro>25</Nro>, each followed by a newline; indentation or other line ends in the searched text
  // prevent a match.
  const std::string id = "<TipoCFE>" + runtime::FormatNumber(type, 3, 0) + "</TipoCFE>\n<Serie>" +
                         runtime::Trim(series) + "</Serie>\n<Nro>" +
                         WholeNumberText(number) + "</Nro>\n";
  // Works from the inside out: the matching CFE, its first DigestValue element, then that
  // element's content.
  return GetValue(GetToken(GetEnvToken(text, id, "CFE", 1), "DigestValue", 1));
}

void RegisterQrHash(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  reg.Register(kQrModule, "xQRBitMap", [&area, &d](Args a) {
    return Value::Num(XQRBitMap(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1)));
  });
  reg.Register(kQrModule, "xGetHash", [&d](Args a) {
    return Value::Text(XGetHash(runtime::TextArg(d, a, 0), runtime::NumberArg(d, a, 1),
                                runtime::TextArg(d, a, 2), runtime::NumberArg(d, a, 3)));
  });
}

}  // namespace einvoice
