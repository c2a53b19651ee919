// The namespaces the data types write: those of the tax authority's CFE
// schema and web services. Settings of the library (InvoiceSettings
// derives from this), held here so that the types need nothing else of it.
#ifndef EINVOICE_TYPES_TYPE_NAMESPACES_H_
#define EINVOICE_TYPES_TYPE_NAMESPACES_H_

#include <string>

namespace einvoice {

struct TypeNamespaces {
  std::string cfe_namespace = "http://cfe.dgi.gub.uy";
  std::string ws_namespace = "http://dgi.gub.uy";
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_TYPE_NAMESPACES_H_
