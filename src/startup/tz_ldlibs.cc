#include "startup/tz_ldlibs.h"

#include "shell/runtime_library.h"

namespace startup {

void DefineInvoiceModules(runtime::Registry& registry) {
  for (std::string_view m : {einvoice::kCryptoModule, einvoice::kTypesModule, einvoice::kQrModule}) {
    registry.DefineModule(m);
  }
  if (!registry.IsRegistered(einvoice::kDeclarePki)) {
    // A run built without the invoice library: decpki has nothing to
    // declare.
    registry.Register(einvoice::kCryptoModule, einvoice::kDeclarePki,
                      [](runtime::Args) { return runtime::Value(); });
  }
}

void TzLdlibs(runtime::Runtime& rt) {
  runtime::Registry& reg = rt.registry();
  runtime::Dispatcher& d = rt.dispatcher();
  for (std::string_view m :
       {shell::kOfficeProcedures, shell::kDialogProcedures, shell::kShellProcedures}) {
    d.Run([&] { return reg.Load(m); });
  }
  reg.Call(shell::kDeclareShellFunctions);
  d.Run([&] { return reg.Load(einvoice::kCryptoModule); });
  d.Run([&] { return reg.Load(einvoice::kTypesModule); });
  reg.Call(einvoice::kDeclarePki);
  d.Run([&] { return reg.Load(einvoice::kQrModule); });
}

}  // namespace startup
