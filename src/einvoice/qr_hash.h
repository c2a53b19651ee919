// The QR image and the hash a printed CFE carries.
#ifndef EINVOICE_QR_HASH_H_
#define EINVOICE_QR_HASH_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"

namespace einvoice {

// xQRBitMap: writes the QR image of the text as a BMP (modules of three
// pixels) to `file`, whatever its extension, replacing a file of that
// name. Returns 1 when the image was written by this call, else 0.
int XQRBitMap(InvoiceArea& area, std::string_view text, std::string_view file);

// xGetHash: the DigestValue of the first CFE of the text that holds
//   <TipoCFE>{type, three wide}</TipoCFE>\n<Serie>{series trimmed}</Serie>\n<Nro>{number}</Nro>\n
// exactly; empty when none does.
std::string XGetHash(std::string_view text, double type, std::string_view series, double number);

void RegisterQrHash(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_QR_HASH_H_
