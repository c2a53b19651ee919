// The settings of the invoice library: the tax authority's and the central
// bank's published names and addresses, the transport, and the choices the
// library leaves to its operator. Defaults are the published values; the
// settings file (settings_file.h) changes them when the library loads, and
// a test through InvoiceArea::settings().
#ifndef EINVOICE_INVOICE_SETTINGS_H_
#define EINVOICE_INVOICE_SETTINGS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "einvoice/types/type_namespaces.h"

namespace einvoice {

// One action of the tax authority's web services (soap_call.h).
struct SoapAction {
  std::string name;          // lower case; an action selects the row it begins with
  std::string action_tail;   // the SOAP action is the service namespace, "action/", this
  std::string operation;     // the operation element, with its prefix
  std::string wrapper_open;  // the payload's wrapper start tags
  std::string wrapper_close;
  bool reception = false;    // a reception row: escaped payload, answer in xmlData
  std::string answer;        // a query row: the element the answer is
};

// The nine actions of the reception and query services.
std::vector<SoapAction> DefaultSoapActions();

// The namespaces of the tax authority's CFE schema and web services are
// the base's, cfe_namespace and ws_namespace.
struct InvoiceSettings : TypeNamespaces {

  // Endpoints. `_dgihomologacion.txt` in the working directory chooses the
  // certification endpoint, the absence of `_dgiprueba.txt` the production
  // one, and `_dgiprueba.txt` alone the client's default, which is the
  // certification endpoint unless set otherwise.
  std::string certification_endpoint = "https://efactura.dgi.gub.uy:6443/ePrueba/ws_eprueba";
  std::string reception_endpoint = "https://efactura.dgi.gub.uy:6443/efactura/ws_efactura";
  std::string query_endpoint = "https://efactura.dgi.gub.uy:6460/efactura/ws_consultas";
  std::string client_default_endpoint = certification_endpoint;
  std::vector<SoapAction> soap_actions = DefaultSoapActions();

  // The central bank's exchange-rate service.
  std::string rate_namespace = "Cotiza";
  std::string rate_endpoint =
      "https://cotizaciones.bcu.gub.uy/wscotizaciones/servlet/awsbcucotizaciones";

  // Transport: the certificates that vouch for the servers (empty: the
  // system's store), the header that carries the holder's identification,
  // time-outs and the longest answer taken. Certificate and host name are
  // always verified; plain http is spoken only to a loopback address unless
  // allowed here.
  std::string ca_file;
  std::string holder_header = "RUT";
  long connect_timeout_ms = 15'000;
  long timeout_ms = 120'000;
  long max_response_bytes = 64L << 20;
  bool allow_plain_http = false;

  // The shortest RSA key a certificate may have.
  long min_rsa_bits = 2048;

  // Certificate loading. An empty password opens the key container with
  // the certificate's base name as its password while this is true.
  bool empty_password_opens_with_base_name = true;
  // The application's transform of a password into the container's
  // password (xencripta). Containers made by the application's other
  // programs open only when this matches theirs. Empty: the identity.
  std::function<std::string(std::string_view)> password_transform;

  // Where the fiscal complement of a test document is written, in the
  // clear, before it is encrypted. Empty: it is not written. When set, the
  // file is readable by its owner only.
  std::string complement_plaintext_file;
};

}  // namespace einvoice

#endif  // EINVOICE_INVOICE_SETTINGS_H_
