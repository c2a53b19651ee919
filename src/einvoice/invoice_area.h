// The electronic-invoice library of one run.
//
// The library's procedures are registered by name into three procedure
// files (modules), so that they can be called only while their module is
// available and go away when it is released:
//
//   xcrypto       certificates, signatures, encryption, envelopes, calls
//   xsdtclasses   the CFE data types
//   xqr           QR images and printed-invoice hashes
//
// The objects the library keeps for the rest of a run under program-wide
// names (the loaded certificate `_xcryptopub`, the type metadata `_objidx`
// and `_sdtcursor`) cannot be runtime::Values; the area holds them. One
// area per run, made by the main program before start-up defines its
// modules; it owns the objects it holds, none of the runtime's. Its
// settings are the defaults changed by the working directory's settings
// file (settings_file.h), read when the area is made.
#ifndef EINVOICE_INVOICE_AREA_H_
#define EINVOICE_INVOICE_AREA_H_

#include <memory>
#include <string_view>

#include "einvoice/invoice_settings.h"
#include "einvoice/ws_client.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"

namespace einvoice {

constexpr std::string_view kCryptoModule = "xcrypto";
constexpr std::string_view kTypesModule = "xsdtclasses";
constexpr std::string_view kQrModule = "xqr";
// Declares the PKI functions of kCryptoModule.
constexpr std::string_view kDeclarePki = "decpki";

class SdtTypes;
class XCryptoUtils;

class InvoiceArea {
 public:
  // REQUIRES: `rt` outlives the area.
  explicit InvoiceArea(runtime::Runtime& rt);
  InvoiceArea(const InvoiceArea&) = delete;
  InvoiceArea& operator=(const InvoiceArea&) = delete;
  ~InvoiceArea();

  runtime::Runtime& rt() { return rt_; }
  InvoiceSettings& settings() { return settings_; }

  // `_xcryptopub`: the loaded certificate, or null.
  XCryptoUtils* crypto() const { return crypto_.get(); }
  void set_crypto(std::unique_ptr<XCryptoUtils> crypto);

  // What makes the web-service clients (MakeCurlClient unless replaced).
  const WsClientFactory& client_factory() const { return client_factory_; }
  void set_client_factory(WsClientFactory factory) { client_factory_ = std::move(factory); }

  // A message box with an OK button; `text` is Latin-1.
  void Message(std::string_view text);

  // The data types: the catalogue's classes, made only while xsdtclasses
  // is available, and the type metadata (`_objidx`, `_sdtcursor`) read
  // from `_sdtdata` in the tables given. Null until UseTables().
  SdtTypes* types() const { return types_.get(); }
  // REQUIRES: `tables` (the main program's environment) outlives the area.
  void UseTables(xbase::Environment& tables);

 private:
  runtime::Runtime& rt_;
  InvoiceSettings settings_;
  std::unique_ptr<XCryptoUtils> crypto_;
  WsClientFactory client_factory_ = MakeCurlClient;
  std::unique_ptr<SdtTypes> types_;
};

}  // namespace einvoice

#endif  // EINVOICE_INVOICE_AREA_H_
