// The catalogue's types over the shipped metadata, sample documents built
// with them, and schema validation with xmllint.
#ifndef TESTS_EINVOICE_CATALOGUE_FIXTURE_H_
#define TESTS_EINVOICE_CATALOGUE_FIXTURE_H_

#include <memory>
#include <string>

#include "einvoice/sdt_catalogue.h"
#include "sdt_fixture.h"

namespace einvoice::testing {

class CatalogueTest : public SdtTest {
 public:
  void AddClasses(SdtTypes& t) const override { AddCatalogue(t); }
  std::vector<SdtDataRecord> Records() const override { return CatalogueRecords(); }

  // An e-invoice (kind eFact, type 111) of two lines with item codes, a
  // sub-total, a global discount, a payment and the authorisation data;
  // `nro` is its number.
  std::shared_ptr<Xsdt> Invoice(int nro = 123);
  // An envelope to the tax authority holding the CFEs given.
  std::shared_ptr<Xsdt> Envelope(const std::vector<std::shared_ptr<Xsdt>>& cfes);

  // xmllint --schema with one of the authority's schemas; on refusal,
  // `*why` holds what xmllint said.
  bool SchemaAccepts(const std::string& xml, const std::string& schema, std::string* why) const;
};

// The text with a schema-valid (not cryptographically valid) signature
// put before every `end_tag`, as the signing puts the real one.
std::string WithPlaceholderSignatures(const std::string& xml,
                                      const std::string& end_tag = "</CFE>");

// Sets a member of the data type reached by `path` ("" for `obj` itself).
void SetAt(Xsdt& obj, const std::string& path, const std::string& member, runtime::Value v);

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_CATALOGUE_FIXTURE_H_
