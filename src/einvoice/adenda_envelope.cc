/*
 * Wraps a signed document in an envelope for another company, working on the text with GetToken
 * and GetValue rather than an XML parser. XAdenda reads the file, has AdendaEnvelope build the
 * text and writes it under the name AdendaFileName gives; RegisterAdendaEnvelope makes this
 * callable by name.
 */
#include "einvoice/adenda_envelope.h"

#include "einvoice/app_routines.h"
#include "einvoice/xml_text.h"
#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"

namespace einvoice {

using runtime::Args;
using runtime::Value;

namespace {

std::string FirstContent(std::string_view text, std::string_view tag) {
  // An absent or unclosed element gives an empty string, so its cover field is written empty.
  return GetValue(GetToken(text, tag, 1));
}

}  // namespace

std::string AdendaFileName(std::string_view file) {
  const size_t slash = file.find_last_of("/\\");
  const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
  // The search starts at the name, so a point in a folder is ignored: "/cfe.d/factura" gives
  // "/cfe.d/facturaAD.xml".
  const size_t point = file.find('.', name);
  return std::string(file.substr(0, point)) + "AD.xml";
}

std::string AdendaEnvelope(const InvoiceSettings& settings, std::string_view document,
                           std::string_view observations, std::string_view notes) {
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<EnvioCFE_entreEmpresas version=\"1.0\" xmlns=\"" + settings.cfe_namespace + "\">\n";
  s += "<Caratula version=\"1.0\">\n";
  // Values cut from the document are still in their XML form, so they are not escaped again.
  s += "<RutReceptor>" + runtime::Trim(FirstContent(document, "DocRecep")) + "</RutReceptor>\n";
  s += "<RUCEmisor>" + runtime::Trim(FirstContent(document, "RUCEmisor")) + "</RUCEmisor>\n";
  s += "<Idemisor>" + runtime::Trim(FirstContent(document, "Idemisor")) + "</Idemisor>\n";
  s += "<CantCFE>1</CantCFE>\n";
  s += "<Fecha>" + FirstContent(document, "Fecha") + "</Fecha>\n";
  s += "<X509Certificate>" + FirstContent(document, "X509Certificate") + "</X509Certificate>\n";
  s += "</Caratula>\n";
  s += "<CFE_Adenda>\n";
  // Copied byte for byte, since changing signed content would break its signature.
  s += GetToken(document, "CFE", 1) + "\n";
  s += "<Adenda>\n";
  s += "<Observaciones>" + EscapeXmlText(runtime::Latin1ToUtf8(observations)) + "</Observaciones>\n";
  s += "<Notas>" + EscapeXmlText(runtime::Latin1ToUtf8(notes)) + "</Notas>\n";
  s += "</Adenda>\n</CFE_Adenda>\n";
  s += "</EnvioCFE_entreEmpresas>";
  return s;
}

bool XAdenda(InvoiceArea& area, std::string_view file, std::string_view observations,
             std::string_view notes) {
  const runtime::FileResolver& files = area.rt().files();
  std::string document;
  // Read and Write return an error that tests true on failure, hence the negated result of the
  // write.
  if (files.Read(file, &document)) return false;
  return !files.Write(AdendaFileName(file), AdendaEnvelope(area.settings(), document, observations, notes));
}

void RegisterAdendaEnvelope(InvoiceArea& area) {
  runtime::Dispatcher& d = area.rt().dispatcher();
  // The handler holds references, so `area` and its dispatcher must outlive the registration. It
  // returns an empty Value whether or not the envelope was written.
  area.rt().registry().Register(kCryptoModule, "xAdenda", [&area, &d](Args a) {
    XAdenda(area, runtime::TextArg(d, a, 0), runtime::TextArg(d, a, 1), runtime::TextArg(d, a, 2));
    return Value();
  });
}

}  // namespace einvoice
