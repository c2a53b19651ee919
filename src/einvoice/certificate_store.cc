/*
 * Keeps at most one opened certificate in the area and hands it to the signing code. XCrypCreate
 * fills that slot or leaves it empty, UsableCertificate tests the end of validity at each use, and
 * XCrypClose and XBye empty it. XMakeCert stands apart: it turns a container into certificate
 * files and does not touch the slot.
 */
#include "einvoice/certificate_store.h"

#include <memory>
#include <optional>

#include "einvoice/app_routines.h"
#include "einvoice/invoice_texts.h"
#include "platform/pki/certificate.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

// Expects a name already in lower case, since the suffix test respects case: "empresa.pem" gives
// "empresa", while "empresa.pfx" stays whole.
std::string BaseOf(std::string_view lower_name) {
  return std::string(lower_name.ends_with(".pem") ? lower_name.substr(0, lower_name.size() - 4)
                                                  : lower_name);
}

}  // namespace

std::string XCrypCreate(InvoiceArea& area, std::string_view file, std::string_view password) {
  const std::string name = runtime::Trim(file);
  const std::string pass = runtime::Trim(password);
  if (XCryptoUtils* loaded = area.crypto()) {
    const std::string base = BaseOf(runtime::ToLowerAscii(name));
    // Reuse needs the same base name and the same password as ContainerPassword gives it. Validity
    // is not looked at here; UsableCertificate does that at use.
    if (runtime::ToLowerAscii(loaded->_base) == base &&
        ContainerPassword(area.settings(), base, pass) == loaded->_tit) {
      return loaded->x509certificate;
    }
  }
  auto fresh = std::make_unique<XCryptoUtils>();
  const std::string rut = fresh->FindCertificate(area, name, pass);
  // A failed load also drops the certificate held before, so later signing cannot go on with the
  // previous one.
  if (rut.empty()) {
    area.set_crypto(nullptr);
    return std::string();
  }
  area.set_crypto(std::move(fresh));
  return area.crypto()->x509certificate;
}

int XCrypClose(InvoiceArea& area) {
  area.set_crypto(nullptr);
  return 0;
}

XCryptoUtils* UsableCertificate(InvoiceArea& area) {
  XCryptoUtils* c = area.crypto();
  if (c == nullptr) return nullptr;
  // Both times are UTC text of fixed width, largest unit first, so text order is time order; an
  // equal time already counts as expired. The message is built before the release because `c`
  // points into the object being released.
  if (IsoDateString(area.rt().clock()) >= c->_notafter) {
    area.Message(std::string(texts::kExpired) + c->_notafter);
    XCrypClose(area);
    return nullptr;
  }
  return c;
}

int XMakeCert(InvoiceArea& area, std::string_view name, std::string_view password) {
  std::string stem = runtime::Trim(name);
  if (runtime::ToLowerAscii(stem).ends_with(".pfx")) stem.resize(stem.size() - 4);
  const runtime::FileResolver& files = area.rt().files();
  std::optional<std::filesystem::path> pfx = files.Find(stem + ".pfx");
  if (!pfx) return -1;
  std::optional<pki::Certificate> cert =
      OpenWithPassword(password, [&](std::string_view p) { return pki::Certificate::FromPfx(*pfx, p); });
  if (!cert) return -2;
  const std::string lower = runtime::ToLowerAscii(stem);
  // Write returns an error, so a true result means failure.
  if (files.Write(lower + ".cer", cert->Der())) return -3;
  // The PEM is made from the .cer just written, as a check of it.
  std::optional<std::filesystem::path> cer = files.Find(lower + ".cer");
  std::optional<pki::Certificate> back = cer ? pki::Certificate::FromFile(*cer) : std::nullopt;
  if (!back || files.Write(lower + ".pem", back->Pem())) return -4;
  return 0;
}

int XBye(InvoiceArea& area) {
  XCrypClose(area);
  runtime::ProgramValues& values = area.rt().values();
  for (const std::string& n : values.Names()) {
    if (n.starts_with("_")) values.Remove(n);
  }
  return 0;
}

void RegisterCertificateStore(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  // The handlers hold references, so the area must outlive its registry entries.
  reg.Register(kCryptoModule, "xCrypCreate", [&area, &d](Args a) {
    return Value::Text(XCrypCreate(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1)));
  });
  reg.Register(kCryptoModule, "xCrypClose", [&area](Args) { return Value::Num(XCrypClose(area)); });
  reg.Register(kCryptoModule, "xmakecert", [&area, &d](Args a) {
    return Value::Num(XMakeCert(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1)));
  });
  reg.Register(kCryptoModule, "xBye", [&area](Args) { return Value::Num(XBye(area)); });
}

}  // namespace einvoice
