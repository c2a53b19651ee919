// The catalogue of the library's 117 data types, in three groups, and the
// metadata records the shipped _sdtdata table is written from.
#ifndef EINVOICE_TYPES_SDT_CATALOGUE_H_
#define EINVOICE_TYPES_SDT_CATALOGUE_H_

#include <vector>

#include "einvoice/types/sdt_class.h"
#include "einvoice/types/sdt_data_writer.h"

namespace einvoice {

class SdtTypes;

// The CFE document and its parts (54 types).
const std::vector<SdtClassDef>& CfeDocumentClasses();
// Envelopes, acknowledgements and the daily report (34 types).
const std::vector<SdtClassDef>& CfeExchangeClasses();
// XML-Signature structures and service types (29 types).
const std::vector<SdtClassDef>& SignatureServiceClasses();

// Registers every type of the catalogue.
void AddCatalogue(SdtTypes& types);
// The records of the shipped metadata table, group after group.
std::vector<SdtDataRecord> CatalogueRecords();

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_CATALOGUE_H_
