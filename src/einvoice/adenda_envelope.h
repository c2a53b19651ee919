// The envelope in which a signed CFE travels to another company
// (EnvioCFE_entreEmpresas): a cover taken from the document, the first CFE
// element unchanged, and an addenda of free text.
#ifndef EINVOICE_ADENDA_ENVELOPE_H_
#define EINVOICE_ADENDA_ENVELOPE_H_

#include <string>
#include <string_view>

#include "einvoice/invoice_area.h"

namespace einvoice {

// The output file of an input: its folder, its name up to the first point
// of the name, and "AD.xml" ("/cfe/factura.xml" gives "/cfe/facturaAD.xml";
// a name without a point keeps it whole). Both '/' and '\' separate folders.
std::string AdendaFileName(std::string_view file);

// The envelope of a signed document's text; the observations and notes
// are Latin-1, written as UTF-8 with &, < and > escaped.
std::string AdendaEnvelope(const InvoiceSettings& settings, std::string_view document,
                           std::string_view observations, std::string_view notes);

// xAdenda: reads the document file and writes its envelope beside it,
// replacing a file of that name. Nothing happens when the file does not
// exist. Returns whether the envelope was written.
bool XAdenda(InvoiceArea& area, std::string_view file, std::string_view observations,
             std::string_view notes);

void RegisterAdendaEnvelope(InvoiceArea& area);

}  // namespace einvoice

#endif  // EINVOICE_ADENDA_ENVELOPE_H_
