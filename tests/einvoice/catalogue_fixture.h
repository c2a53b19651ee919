// The catalogue's types over the shipped metadata, sample documents built
// with them, and schema validation with xmllint.
#ifndef TESTS_EINVOICE_CATALOGUE_FIXTURE_H_
#define TESTS_EINVOICE_CATALOGUE_FIXTURE_H_

#include <memory>
#include <string>

#include "cfe_samples.h"
#include "einvoice/types/sdt_catalogue.h"
#include "sdt_fixture.h"

namespace einvoice::testing {

class CatalogueTest : public SdtTest {
 public:
  void AddClasses(SdtTypes& t) const override { AddCatalogue(t); }
  std::vector<SdtDataRecord> Records() const override { return CatalogueRecords(); }

  // SampleInvoice and SampleEnvelope of the fixture's types.
  std::shared_ptr<Xsdt> Invoice(int nro = 123);
  std::shared_ptr<Xsdt> Envelope(const std::vector<std::shared_ptr<Xsdt>>& cfes);

  // xmllint --schema with one of the authority's schemas; on refusal,
  // `*why` holds what xmllint said.
  bool SchemaAccepts(const std::string& xml, const std::string& schema, std::string* why) const;
};

// The text with a schema-valid (not cryptographically valid) signature
// put before every `end_tag`, as the signing puts the real one.
std::string WithPlaceholderSignatures(const std::string& xml,
                                      const std::string& end_tag = "</CFE>");

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_CATALOGUE_FIXTURE_H_
