/*
 * Builds sample documents from the fixture's own types, checks XML against a schema, and adds
 * placeholder signatures to documents that must look signed.
 */
#include "catalogue_fixture.h"

#include "cfe_samples.h"


namespace einvoice::testing {

std::shared_ptr<Xsdt> CatalogueTest::Invoice(int nro) { return SampleInvoice(*types, nro); }

std::shared_ptr<Xsdt> CatalogueTest::Envelope(const std::vector<std::shared_ptr<Xsdt>>& cfes) {
  return SampleEnvelope(*types, cfes);
}

bool CatalogueTest::SchemaAccepts(const std::string& xml, const std::string& schema,
                                  std::string* why) const {
  // The qualifier selects the free function; the bare name would find this member again. The text
  // goes through a file because the free function takes what Put returns.
  return testing::SchemaAccepts(Put("validate.xml", xml), schema, why);
}

std::string WithPlaceholderSignatures(const std::string& xml, const std::string& end_tag) {
  static const std::string kSignature =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
      "<Reference URI=\"\"><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
      "<DigestValue>AAAA</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>AAAA</SignatureValue></Signature>\n";
  std::string out;
  size_t from = 0;
  // Each pass copies up to the next end tag, inserts the signature and resumes after that tag;
  // with no end tag the text comes back unchanged.
  for (size_t at; (at = xml.find(end_tag, from)) != std::string::npos; from = at + end_tag.size())
    out += xml.substr(from, at - from) + kSignature + end_tag;
  return out + xml.substr(from);
}

}  // namespace einvoice::testing
