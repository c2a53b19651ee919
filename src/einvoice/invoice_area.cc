/*
 * Sets up the library for one run: modules are defined, procedures registered into them, then the
 * settings file is read. The data types wait for UseTables().
 */
#include "einvoice/invoice_area.h"

#include "einvoice/register_einvoice.h"
#include "einvoice/types/sdt_catalogue.h"
#include "einvoice/types/sdt_types.h"
#include "einvoice/settings_file.h"
#include "einvoice/x_crypto_utils.h"
#include "platform/runtime/text.h"

namespace einvoice {

InvoiceArea::InvoiceArea(runtime::Runtime& rt) : rt_(rt) {
  for (std::string_view m : {kCryptoModule, kTypesModule, kQrModule}) rt_.registry().DefineModule(m);
  RegisterInvoiceProcedures(*this);
  LoadSettingsFile(*this);
}

// Defined here because the unique_ptr members can delete XCryptoUtils and SdtTypes only where
// those types are complete.
InvoiceArea::~InvoiceArea() = default;

void InvoiceArea::set_crypto(std::unique_ptr<XCryptoUtils> crypto) { crypto_ = std::move(crypto); }

void InvoiceArea::Message(std::string_view text) {
  rt_.prompter().Message("", runtime::Latin1ToUtf8(text), runtime::BoxIcon::kNone);
}

void InvoiceArea::UseTables(xbase::Environment& tables) {
  types_ = std::make_unique<SdtTypes>(tables, rt_.files(), settings_);
  AddCatalogue(*types_);
  // Asks the registry at each check, so releasing the module takes effect.
  types_->set_available([this] { return rt_.registry().IsLoaded(kTypesModule); });
}

}  // namespace einvoice
