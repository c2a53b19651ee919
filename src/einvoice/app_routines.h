// The application's text and file routines the invoice library calls:
// elements taken out of XML text, the password transform, the time stamp
// and whole-file reads and writes. Texts are byte strings; nothing here
// parses XML or decodes character references.
//
// An element is matched by its exact name, prefix included and letter
// case respected: "CFE" matches <CFE> and <CFE version="1.0">, never
// <CFE_Adenda> nor <ns:CFE>. Elements are counted in the order of their
// start tags, from 1; an element ends at the end tag that closes it (inner
// elements of the same name are counted as nesting), and <tag/> is a whole
// element. Quotes are honoured inside start tags.
#ifndef EINVOICE_APP_ROUTINES_H_
#define EINVOICE_APP_ROUTINES_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_settings.h"
#include "platform/runtime/runtime.h"

namespace einvoice {

// The n-th element named `tag`, verbatim, from the '<' of its start tag to
// the '>' of its end tag; empty when there is none or it is not closed.
std::string GetToken(std::string_view text, std::string_view tag, int n);
// Where GetToken's element begins in `text`; npos when there is none.
size_t FindToken(std::string_view text, std::string_view tag, int n, std::string* element);
// The length of the start tag an element text begins with, up to and
// including its '>' (quotes honoured); npos when it is not closed.
size_t StartTagLength(std::string_view element);
// The content of an element text, between its start and end tags; empty
// for an empty text and for <tag/>.
std::string GetValue(std::string_view element);
// The n-th element named `tag` whose text contains `contained`.
std::string GetEnvToken(std::string_view text, std::string_view contained, std::string_view tag,
                        int n);

// xencripta: the container password for a user's password, through the
// settings' transform (the identity by default).
std::string Xencripta(const InvoiceSettings& settings, std::string_view password);

// The current time in UTC, "YYYY-MM-DDTHH:MM:SSZ", the form of the
// validity times of a certificate, so that the two compare as text.
std::string IsoDateString(runtime::Clock& clock);

// The whole file, byte for byte; empty when it cannot be read. The name
// is found without regard to letter case.
std::string ReadStringFromFile(const runtime::FileResolver& files, std::string_view name);
// Replaces the file with `text` (FileResolver::Write).
runtime::MaybeError WriteFileFromString(const runtime::FileResolver& files, std::string_view name,
                                        std::string_view text);

}  // namespace einvoice

#endif  // EINVOICE_APP_ROUTINES_H_
