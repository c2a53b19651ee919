/*
 * Makes the library's procedures callable by name through one entry point. The general text and
 * file routines are registered here with small lambdas that read arguments by position and wrap
 * the result in a Value; the other groups are delegated to their own register functions. The
 * lambdas keep references into the area, which therefore has to live as long as the registry is
 * used.
 */
#include "einvoice/register_einvoice.h"

#include "einvoice/adenda_envelope.h"
#include "einvoice/app_routines.h"
#include "einvoice/certificate_store.h"
#include "einvoice/cfe_signature.h"
#include "einvoice/complement_encryption.h"
#include "einvoice/dgi_queries.h"
#include "einvoice/pki_wrappers.h"
#include "einvoice/qr_hash.h"
#include "einvoice/soap_call.h"
#include "platform/runtime/program_args.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

// The runtime's numbers are floating point; the cast drops the fraction, so 2.9 counts as 2. The
// value has to fit an int.
int CountArg(runtime::Dispatcher& d, Args a, size_t i) {
  return static_cast<int>(runtime::NumberArg(d, a, i));
}

void RegisterAppRoutines(InvoiceArea& area) {
  runtime::Registry& reg = area.rt().registry();
  runtime::Dispatcher& d = area.rt().dispatcher();
  reg.Register(kCryptoModule, "gettoken", [&d](Args a) {
    return Value::Text(GetToken(runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1), CountArg(d, a, 2)));
  });
  reg.Register(kCryptoModule, "getvalue",
               [&d](Args a) { return Value::Text(GetValue(runtime::TextArg(d, a, 0))); });
  reg.Register(kCryptoModule, "getenvtoken", [&d](Args a) {
    return Value::Text(GetEnvToken(runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1),
                                   runtime::TextArg(d, a, 2), CountArg(d, a, 3)));
  });
  // The settings are fetched from the area at call time, so a password transform installed after
  // registration still takes effect.
  reg.Register(kCryptoModule, "xencripta", [&area, &d](Args a) {
    return Value::Text(Xencripta(area.settings(), runtime::TextArg(d, a, 0)));
  });
  reg.Register(kCryptoModule, "iso_datestring",
               [&area](Args) { return Value::Text(IsoDateString(area.rt().clock())); });
  reg.Register(kCryptoModule, "readstringfromfile", [&area, &d](Args a) {
    return Value::Text(ReadStringFromFile(area.rt().files(), runtime::TextArg(d, a, 0)));
  });
  reg.Register(kCryptoModule, "writefilefromstring", [&area, &d](Args a) {
    // WriteFileFromString answers true on failure; the negation gives the application true for
    // success.
    const bool ok = !WriteFileFromString(area.rt().files(), runtime::TextArg(d, a, 0),
                                         runtime::TextArg(d, a, 1));
    return Value::Logical(ok);
  });
}

}  // namespace

// A group's procedures exist for the application only once its register function is called here,
// so a new group needs a line in this list.
void RegisterInvoiceProcedures(InvoiceArea& area) {
  RegisterAppRoutines(area);
  RegisterPkiWrappers(area);
  RegisterCertificateStore(area);
  RegisterCfeSignature(area);
  RegisterComplementEncryption(area);
  RegisterAdendaEnvelope(area);
  RegisterQrHash(area);
  RegisterSoapCall(area);
  RegisterDgiQueries(area);
}

}  // namespace einvoice
