/*
 * Joins the three groups of type definitions into one sequence, document, exchange and signature,
 * which is walked either to register the types or to list their metadata records.
 */
#include "einvoice/types/sdt_catalogue.h"

#include "einvoice/types/sdt_types.h"

namespace einvoice {

namespace {

const std::vector<const std::vector<SdtClassDef>*>& Groups() {
  // Holds addresses, so each group must return a lasting object.
  static const std::vector<const std::vector<SdtClassDef>*> kGroups = {
      &CfeDocumentClasses(), &CfeExchangeClasses(), &SignatureServiceClasses()};
  return kGroups;
}

}  // namespace

void AddCatalogue(SdtTypes& types) {
  for (const std::vector<SdtClassDef>* g : Groups()) types.AddClasses(*g);
}

std::vector<SdtDataRecord> CatalogueRecords() {
  std::vector<SdtDataRecord> out;
  for (const std::vector<SdtClassDef>* g : Groups()) {
    std::vector<SdtDataRecord> records = RecordsOf(*g);
    out.insert(out.end(), records.begin(), records.end());
  }
  return out;
}

}  // namespace einvoice
