// tz_ldlibs: the start-up include. Makes the run-time library's office,
// dialog and shell procedure files available, runs the shell-function
// declaration, makes the electronic-invoice procedure files xcrypto and
// xsdtclasses available, runs decpki, and makes xqr available last. No
// error handler is installed while it runs: a module that is not there
// goes to the platform's own reporting and ends the program.
#ifndef STARTUP_TZ_LDLIBS_H_
#define STARTUP_TZ_LDLIBS_H_

#include <string_view>

#include "einvoice/invoice_area.h"
#include "platform/runtime/runtime.h"

namespace startup {

// Declares the invoice modules, and registers decpki in xcrypto unless the
// invoice library has registered its own.
void DefineInvoiceModules(runtime::Registry& registry);

void TzLdlibs(runtime::Runtime& rt);

}  // namespace startup

#endif  // STARTUP_TZ_LDLIBS_H_
