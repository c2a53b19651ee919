// The settings file of the working directory, read when the library loads:
// one `name = value` a line, the names those of InvoiceSettings' plain
// members; blank lines and lines that begin with '#' or ';' are comments.
//
//   # certificados de los servidores
//   ca_file = /etc/ssl/dgi-ca.pem
//   timeout_ms = 60000
//
// A value is the rest of the line, trimmed. Numbers are whole and above
// zero; yes/no values are "true"/"false", "yes"/"no", "si"/"no" or "1"/"0".
// A line with an unknown name or a value of the wrong kind keeps the
// default and is reported once, with the file name and line number. When
// the certification endpoint is set and the client's default endpoint is
// not, the client's default follows it.
#ifndef EINVOICE_SETTINGS_FILE_H_
#define EINVOICE_SETTINGS_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "einvoice/invoice_settings.h"

namespace einvoice {

class InvoiceArea;

constexpr std::string_view kSettingsFile = "einvoice.conf";

// Applies the lines of `text` to `settings`; the problems, one text a line
// (Latin-1), each naming `file` and its line.
std::vector<std::string> ApplySettings(std::string_view file, std::string_view text,
                                       InvoiceSettings& settings);

// Reads the working directory's settings file into the area's settings,
// when there is one, and shows its problems in one message box.
void LoadSettingsFile(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_SETTINGS_FILE_H_
