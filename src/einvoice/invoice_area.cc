#include "einvoice/invoice_area.h"

namespace einvoice {

InvoiceArea::InvoiceArea(runtime::Runtime& rt) : rt_(rt) {
  for (std::string_view m : {kCryptoModule, kTypesModule, kQrModule}) rt_.registry().DefineModule(m);
}

InvoiceArea::~InvoiceArea() = default;

}  // namespace einvoice
