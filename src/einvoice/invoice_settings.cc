/*
 * Builds the default action table that InvoiceSettings starts with. The three reception rows share
 * one payload wrapper, are flagged for escaping and leave the answer element empty. The six query
 * rows carry their own wrapper and name the element their answer arrives in, with the flag false.
 */
#include "einvoice/invoice_settings.h"

namespace einvoice {

// An action selects the row whose name it begins with, so no name here may be the beginning of
// another. "statcfe" and "statrep" share only "stat", and a longer action such as "rucmail"
// matches "ruc" alone. A new row has to keep this, or the choice would depend on row order.
std::vector<SoapAction> DefaultSoapActions() {
  const std::string data_open = "<dgi:Datain><dgi:xmlData>";
  // Closes in reverse order of data_open, xmlData before Datain; the two change together or the
  // request is not well-formed.
  const std::string data_close = "</dgi:xmlData></dgi:Datain>";
  // The six query tails end in '>', and statcfe's tail reads ESTADO where
  // its operation reads RESTADO: the service's published action names.
  return {
      {"sobre", "AWS_EFACTURA.EFACRECEPCIONSOBRE", "dgi:WS_eFactura.EFACRECEPCIONSOBRE", data_open,
       data_close, true, ""},
      {"reporte", "AWS_EFACTURA.EFACRECEPCIONREPORTE", "dgi:WS_eFactura.EFACRECEPCIONREPORTE",
       data_open, data_close, true, ""},
      {"estado", "AWS_EFACTURA.EFACCONSULTARESTADOENVIO", "dgi:WS_eFactura.EFACCONSULTARESTADOENVIO",
       data_open, data_close, true, ""},
      {"ruc", "AWS_eFactura_Consultas.EFACCONSULTARRUCEMISORES>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARRUCEMISORES", "<dgi:Consultarucemisores>",
       "</dgi:Consultarucemisores>", false, "Rucemisoresmail"},
      {"statcfe", "AWS_eFactura_Consultas.EFACCONSULTAESTADOCFE>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARESTADOCFE", "<dgi:Cfeid>", "</dgi:Cfeid>", false,
       "Ackconsultaestadocfe"},
      {"statrep", "AWS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSREPORTE", "<dgi:Consultaenviosreporte>",
       "</dgi:Consultaenviosreporte>", false, "Ackconsultaenviosreporte"},
      {"resprep", "AWS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARRESPUESTAREPORTE", "<dgi:Consultarespuestareporte>",
       "</dgi:Consultarespuestareporte>", false, "Ackrepdiario"},
      {"diacfe", "AWS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARCFERECIBIDOS", "<dgi:Consultacferecibidos>",
       "</dgi:Consultacferecibidos>", false, "Ackconsultaecferecibidos"},
      {"envios", "AWS_eFactura_Consultas.EFACCONSULTARENVIOSCFE>",
       "dgi:WS_eFactura_Consultas.EFACCONSULTARENVIOSCFE", "<dgi:Cfeid>", "</dgi:Cfeid>", false,
       "Ackconsultaenvioscfe"},
  };
}

}  // namespace einvoice
