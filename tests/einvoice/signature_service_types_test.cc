// The XML-Signature structures and the service types.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace einvoice {
namespace {

using runtime::Value;
using testing::SetAt;

// Signature() builds one filled signature tree that several tests write out or read back. An empty
// path in SetAt means the object itself; a dotted one leads down through its object members.
class SignatureTypes : public testing::CatalogueTest {
 protected:
  std::shared_ptr<Xsdt> Signature() {
    auto sig = Make("dgiSignatureType");
    SetAt(*sig, "", "id", Value::Text("S1"));
    SetAt(*sig, "signedinfo.canonicalizationmethod", "algorithm",
          Value::Text("http://www.w3.org/TR/2001/REC-xml-c14n-20010315"));
    SetAt(*sig, "signedinfo.signaturemethod", "algorithm",
          Value::Text("http://www.w3.org/2000/09/xmldsig#rsa-sha1"));
    auto ref = Make("dgiReferenceType");
    // Set to empty text on purpose: the tests expect no URI element for it.
    SetAt(*ref, "", "uri", Value::Text(""));
    SetAt(*ref, "digestmethod", "algorithm", Value::Text("http://www.w3.org/2000/09/xmldsig#sha1"));
    SetAt(*ref, "", "digestvalue", Value::Text("2jmj7l5rSw0yVb/vlWAYkK/YBwk="));
    auto transform = Make("dgiTransformType");
    SetAt(*transform, "", "algorithm",
          Value::Text("http://www.w3.org/2000/09/xmldsig#enveloped-signature"));
    // A list of plain values, where transforms and references hold objects. Both sorts are in the
    // tree so that both ways of writing are covered.
    transform->List("xpaths")->Add(Value::Text("//CFE"));
    ref->List("transforms")->Add(transform);
    sig->Path("signedinfo")->List("references")->Add(ref);
    SetAt(*sig, "signaturevalue", "id", Value::Text("V1"));
    auto x509 = Make("dgiX509DataType");
    auto serial = Make("dgiX509IssuerSerialType");
    SetAt(*serial, "", "x509issuername", Value::Text("CN=Correo Uruguayo"));
    // Given as a number, not text; it must come out as plain digits.
    SetAt(*serial, "", "x509serialnumber", Value::Num(1234567));
    x509->List("x509issuerserials")->Add(serial);
    x509->List("x509certificates")->Add(Value::Text("MIIB"));
    sig->Path("keyinfo")->List("x509datas")->Add(x509);
    auto object = Make("dgiObjectType");
    SetAt(*object, "", "mimetype", Value::Text("text/xml"));
    sig->List("xobjects")->Add(object);
    return sig;
  }
};

// An object made alone bears its type's name, such as SignedInfoType. Inside an owner it is
// written under the element name the owner gives it, here SignedInfo.
TEST_F(SignatureTypes, AreWrittenUnderTheNamesOfTheirOwners) {
  EXPECT_EQ(Make("dgiSignedInfoType")->xmlname(), "SignedInfoType");
  EXPECT_EQ(Make("dgiKeyInfoType")->xmlname(), "KeyInfoType");
  auto sig = Signature();
  const std::string xml = sig->ToXml();
  EXPECT_NE(xml.find("<SignatureType xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\n<Id>S1</Id>\n"
                     "<SignedInfo>\n<CanonicalizationMethod>\n"),
            std::string::npos)
      << xml;
  // Reference is followed directly by Transform, which leaves no room for a URI element between
  // them.
  EXPECT_NE(xml.find("<Reference>\n<Transform>\n"), std::string::npos) << "an empty URI is not written";
  EXPECT_NE(xml.find("<DigestMethod>\n<Algorithm>http://www.w3.org/2000/09/xmldsig#sha1</Algorithm>"),
            std::string::npos);
  // The type's own name must not leak into the output once the object sits inside a Reference.
  EXPECT_EQ(xml.find("DigestMethodType"), std::string::npos);
}

// The tree does hold a SignatureValue with an id and a SignatureMethod with an algorithm, so their
// absence from the text comes from the writer and not from empty members.
TEST_F(SignatureTypes, NeverWriteTheirSignatureMembersButReadThem) {
  auto sig = Signature();
  const std::string xml = sig->ToString();
  EXPECT_EQ(xml.find("SignatureValue"), std::string::npos);
  EXPECT_EQ(xml.find("SignatureMethod"), std::string::npos);
  EXPECT_NE(xml.find("<KeyInfo>\n<X509Data>\n<X509IssuerSerial>\n"
                     "<X509IssuerName>CN=Correo Uruguayo</X509IssuerName>\n"
                     "<X509SerialNumber>1234567</X509SerialNumber>\n"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<X509Certificate>MIIB</X509Certificate>"), std::string::npos);
  EXPECT_NE(xml.find("<xObject>\n<MimeType>text/xml</MimeType>\n</xObject>"), std::string::npos);
  EXPECT_NE(xml.find("<Transform>\n<Algorithm>"), std::string::npos);
  EXPECT_NE(xml.find("<XPath>//CFE</XPath>"), std::string::npos);

  auto props = Make("dgiSignaturePropertiesType");
  auto prop = Make("dgiSignaturePropertyType");
  SetAt(*prop, "", "target", Value::Text("#S1"));
  props->List("signaturepropertys")->Add(prop);
  // Gives the object something to write besides the list, so the check below is not made on a type
  // without values.
  SetAt(*props, "", "id", Value::Text("P"));
  // The container's own name cannot cause a false match: SignatureProperties differs from
  // SignatureProperty in its ending.
  EXPECT_EQ(props->ToString().find("SignatureProperty"), std::string::npos);

  auto back = Make("dgiSignatureType");
  // The input is written by hand because ToXml leaves these members out; a round trip could not
  // show that they are read.
  back->FromXml(Put("sig.xml",
                    "<SignatureType><SignatureValue><Id>V9</Id></SignatureValue>"
                    "<SignedInfo><SignatureMethod><Algorithm>rsa</Algorithm></SignatureMethod>"
                    "</SignedInfo></SignatureType>"));
  EXPECT_EQ(back->Path("signaturevalue")->Get("id"), Value::Text("V9"));
  EXPECT_EQ(back->Path("signedinfo.signaturemethod")->Get("algorithm"), Value::Text("rsa"));
  auto props_back = Make("dgiSignaturePropertiesType");
  // The root is called P here, so reading does not depend on the root bearing the type's name.
  props_back->FromXml(
      Put("props.xml", "<P><SignatureProperty><Target>#S1</Target></SignatureProperty></P>"));
  // Reading the list works even though writing it was just shown to give nothing.
  ASSERT_EQ(props_back->List("signaturepropertys")->count(), 1u);
}

// The digits in the file must come back as a number, not as text. The writing side is checked with
// 1234567 in the test before this one.
TEST_F(SignatureTypes, TheSerialIsANumberBothWays) {
  auto serial = Make("dgiX509IssuerSerialType");
  serial->FromXml(Put("s.xml", "<S><X509SerialNumber>98765</X509SerialNumber></S>"));
  EXPECT_EQ(serial->Get("x509serialnumber"), Value::Num(98765));
}

// Covers the object lists and single values of a round trip. The plain-value lists, xpaths and
// x509certificates, are not compared, and the signature members would be missing since they are
// not written.
TEST_F(SignatureTypes, ASignatureReadsBackSaveItsPlainValueLists) {
  auto sig = Signature();
  auto back = Make("dgiSignatureType");
  back->FromXml(Put("sig.xml", sig->ToXml()));
  // Must hold before the next line, which takes the object out of the first slot; an empty list
  // would give a false value there.
  ASSERT_EQ(back->Path("signedinfo")->List("references")->count(), 1u);
  auto ref = back->Path("signedinfo")->List("references")->Item(1).object();
  EXPECT_EQ(ref->Get("digestvalue"), Value::Text("2jmj7l5rSw0yVb/vlWAYkK/YBwk="));
  EXPECT_EQ(ref->List("transforms")->count(), 1u);
  EXPECT_EQ(back->List("xobjects")->count(), 1u);
  // An item made while reading gets its element name from the list, just as one added by hand
  // does.
  EXPECT_EQ(back->List("xobjects")->Item(1).object()->xmlname(), "xObject");
}

class ServiceTypes : public testing::CatalogueTest {};

// The content is itself markup, but travels as text: it is escaped on writing and restored on
// reading. The declaration ends in CR LF, the other lines in LF, and nothing follows the closing
// tag.
TEST_F(ServiceTypes, TheWebServiceDataElement) {
  auto data = Make("WS_eFacturaData");
  SetAt(*data, "", "xmldata", Value::Text("<EnvioCFE/>"));
  EXPECT_EQ(data->ToXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<Data xmlns=\"http://dgi.gub.uy\">\n"
                           "<xmlData>&lt;EnvioCFE/&gt;</xmlData>\n</Data>");
  auto back = Make("WS_eFacturaData");
  back->FromXml(Put("d.xml", data->ToXml()));
  EXPECT_EQ(back->Get("xmldata"), Value::Text("<EnvioCFE/>"));
}

TEST_F(ServiceTypes, MessagesHaveTheirOwnNamespaceAndNoElementOfTheirOwn) {
  auto messages = Make("Messages");
  EXPECT_EQ(messages->xmlnspace(), "Tessaly");
  auto m = Make("MessagesMessage");
  SetAt(*m, "", "id", Value::Text("E1"));
  SetAt(*m, "", "description", Value::Text("Error"));
  messages->List("messages")->Add(m);
  // The type has no element name of its own, so ToXml gives empty text, even with a message in the
  // list, until the caller names it.
  EXPECT_EQ(messages->ToXml(), "") << "no element name to write";
  messages->set_xmlname("Messages");
  EXPECT_EQ(messages->ToXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<Messages xmlns=\"Tessaly\">\n<Message>\n<Id>E1</Id>\n"
                               "<Description>Error</Description>\n</Message>\n</Messages>");
  auto back = Make("Messages");
  back->FromXml(Put("m.xml", messages->ToXml()));
  // Guards the next line, which uses the first item's object without a check.
  ASSERT_EQ(back->List("messages")->count(), 1u);
  EXPECT_EQ(back->List("messages")->Item(1).object()->Get("description"), Value::Text("Error"));
}

// These types are named by hand before writing, like Messages. Their items are not: each takes its
// element name from the list it is added to, LinkItem and Property.
TEST_F(ServiceTypes, LinksLoginParametersAndSdt1) {
  auto links = Make("LinkList");
  links->set_xmlname("LinkList");
  auto item = Make("LinkListLinkItem");
  SetAt(*item, "", "caption", Value::Text("DGI"));
  SetAt(*item, "", "url", Value::Text("https://www.dgi.gub.uy/?a=1&b=2"));
  links->List("linklist")->Add(item);
  // The ampersand in the address must be escaped, or the result would not be well-formed XML.
  EXPECT_NE(links->ToXml().find("<LinkItem>\n<Caption>DGI</Caption>\n"
                                "<URL>https://www.dgi.gub.uy/?a=1&amp;b=2</URL>\n</LinkItem>"),
            std::string::npos);
  auto login = Make("LoginExternalAdditionalParameters");
  auto prop = Make("LoginExternalAdditionalParametersProperty");
  SetAt(*prop, "", "id", Value::Text("k"));
  SetAt(*prop, "", "value", Value::Text("v"));
  login->List("properties")->Add(prop);
  login->set_xmlname("Login");
  EXPECT_NE(login->ToString().find("<Property>\n<Id>k</Id>\n<Value>v</Value>\n</Property>"),
            std::string::npos);
  auto sdt1 = Make("SDT1");
  sdt1->set_xmlname("SDT1");
  SetAt(*sdt1, "", "att1", Value::Num(3));
  // ToString gives the bare element with a line feed after it; the declaration and the namespace
  // seen above belong to ToXml.
  EXPECT_EQ(sdt1->ToString(), "<SDT1>\n<Att1>3</Att1>\n</SDT1>\n");
}

}  // namespace
}  // namespace einvoice
