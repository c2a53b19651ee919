// Documents built with the catalogue's types, for the tests.
#ifndef TESTS_EINVOICE_CFE_SAMPLES_H_
#define TESTS_EINVOICE_CFE_SAMPLES_H_

#include <memory>
#include <string>
#include <vector>

#include "einvoice/types/sdt_types.h"
#include "einvoice/types/xsdt.h"

namespace einvoice::testing {

// An e-invoice (kind eFact, type 111, series A, number `nro`) of two lines
// with item codes, the issuer's telephone, a sub-total, a global discount,
// a payment and the authorisation data, for 1220.00 pesos.
std::shared_ptr<Xsdt> SampleInvoice(SdtTypes& types, int nro = 123);
// An envelope to the tax authority holding the CFEs given.
std::shared_ptr<Xsdt> SampleEnvelope(SdtTypes& types, const std::vector<std::shared_ptr<Xsdt>>& cfes);

// xmllint --schema over a file with one of the authority's schemas (in
// tests/fixtures/cfe-xsd); on refusal, `*why` holds what xmllint said.
bool SchemaAccepts(const std::string& file, const std::string& schema, std::string* why);

// Sets a member of the data type reached by `path` ("" for `obj` itself).
void SetAt(Xsdt& obj, const std::string& path, const std::string& member, runtime::Value v);

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_CFE_SAMPLES_H_
