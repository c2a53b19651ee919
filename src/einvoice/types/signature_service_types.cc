// The XML-Signature structures as data types (XML-DSig namespace), the
// data element of the tax authority's web-service messages, and the
// general message, link and login-parameter lists. The signature types
// write their attributes as elements, under the XML-DSig names.
#include "einvoice/types/sdt_catalogue.h"

namespace einvoice {

namespace {

using namespace sdtdef;  // NOLINT: the catalogue's own vocabulary

// A text member for the open content that many XML-DSig types allow beside their named elements.
// It is defined once so that its member name and element name are the same in each class that
// lists it; each call returns a fresh definition, which the class then holds as its own.
SdtMemberDef AnyType() { return Text("anytype", "AnyType"); }

// Builds the table of definitions. The fields of an entry are filled by position: the class name
// comes first, the third field selects the namespace, the fourth holds the class's own namespace
// text, the fifth is the id under which its metadata rows are looked up, and the members come
// last. Take care with the member helpers, whose arguments are all strings: Obj takes the class
// before the element name, while List takes the element name before the class. Swapped arguments
// would still compile and would surface only when the class is looked up by name.
std::vector<SdtClassDef> Make() {
  // Short names for the two choices used most in the table. With kNone, SdtTypes::NamespaceOf
  // gives an empty string.
  const SdtNamespace kNone = SdtNamespace::kNone;
  // This is the enumerator that selects a namespace, not the text constant of the same name in
  // xml_names.h, which NamespaceOf returns for it.
  const SdtNamespace kDsig = SdtNamespace::kDsig;
  // Classes refer to one another by name, so an entry may come before the ones it uses. A digest
  // value, for example, is reached from dgiSignatureType through signedinfo, then an item of
  // references, then digestvalue. Renaming a class means changing each Obj and List that names it:
  // dgiTransformType is used by both dgiReferenceType and dgiRetrievalMethodType. Values members
  // name no class, as their items are plain values. Messages is the one entry that selects kText,
  // so it is also the one whose fourth field is filled.
  return {
      {"dgiSignatureType", "SignatureType", kDsig, "", "83a71e6b-bdf7-4498-8bc4-d102ddd8e67c",
       {Text("id", "Id"), Obj("signedinfo", "dgiSignedInfoType", "SignedInfo"),
        Obj("signaturevalue", "dgiSignatureValueType", "SignatureValue"),
        Obj("keyinfo", "dgiKeyInfoType", "KeyInfo"),
        List("xobjects", "xObject", "dgiObjectType")}},
      {"dgiSignedInfoType", "SignedInfoType", kDsig, "", "bdb6d1b1-ccdc-4031-8d58-c9e80d7db491",
       {Text("id", "Id"),
        Obj("canonicalizationmethod", "dgiCanonicalizationMethodType", "CanonicalizationMethod"),
        Obj("signaturemethod", "dgiSignatureMethodType", "SignatureMethod"),
        List("references", "Reference", "dgiReferenceType")}},
      {"dgiCanonicalizationMethodType", "CanonicalizationMethodType", kDsig, "",
       "5efa1f17-57e1-484f-863f-ce1e55c195d3", {Text("algorithm", "Algorithm"), AnyType()}},
      {"dgiSignatureMethodType", "SignatureMethodType", kDsig, "",
       "6edd00de-7be2-4456-998f-4f8b6b82bc48",
       {Text("algorithm", "Algorithm"), Num("hmacoutputlength", "HMACOutputLength"), AnyType()}},
      {"dgiReferenceType", "ReferenceType", kDsig, "", "fec3f9f5-54a3-4045-a705-bf1d1e88de42",
       {Text("id", "Id"), Text("uri", "URI"), Text("type", "Type"),
        List("transforms", "Transform", "dgiTransformType"),
        Obj("digestmethod", "dgiDigestMethodType", "DigestMethod"),
        Text("digestvalue", "DigestValue")}},
      {"dgiTransformType", "TransformType", kDsig, "", "421b8d24-5242-4bd9-be19-511f04a0ba3b",
       {Text("algorithm", "Algorithm"), AnyType(), Values("xpaths", "XPath")}},
      {"dgiDigestMethodType", "DigestMethodType", kDsig, "",
       "ef3dc17b-4d73-4e10-9797-34b9fd3db4d2", {Text("algorithm", "Algorithm"), AnyType()}},
      {"dgiSignatureValueType", "SignatureValueType", kDsig, "",
       "3e274bb6-6127-4f02-adf5-80a55ec62303", {Text("id", "Id")}},
      {"dgiKeyInfoType", "KeyInfoType", kDsig, "", "4f3e1151-c56c-49ed-b370-de63896d56b4",
       {Text("id", "Id"), Values("keynames", "KeyName"),
        List("keyvalues", "KeyValue", "dgiKeyValueType"),
        List("retrievalmethods", "RetrievalMethod", "dgiRetrievalMethodType"),
        List("x509datas", "X509Data", "dgiX509DataType"),
        List("pgpdatas", "PGPData", "dgiPGPDataType"),
        List("spkidatas", "SPKIData", "dgiSPKIDataType"), Values("mgmtdatas", "MgmtData"),
        AnyType()}},
      {"dgiKeyValueType", "KeyValueType", kDsig, "", "8cecab86-f03f-4f03-99fe-ce891e3ab8a8",
       {Obj("dsakeyvalue", "dgiDSAKeyValueType", "DSAKeyValue"),
        Obj("rsakeyvalue", "dgiRSAKeyValueType", "RSAKeyValue"), AnyType()}},
      {"dgiDSAKeyValueType", "DSAKeyValueType", kDsig, "", "55c38542-c31c-4123-b221-708c0cfe3f69",
       {Text("p", "P"), Text("q", "Q"), Text("g", "G"), Text("y", "Y"), Text("j", "J"),
        Text("seed", "Seed"), Text("pgencounter", "PgenCounter")}},
      {"dgiRSAKeyValueType", "RSAKeyValueType", kDsig, "", "7e5cc015-159d-476c-97ed-ed4717865d26",
       {Text("modulus", "Modulus"), Text("exponent", "Exponent")}},
      {"dgiRetrievalMethodType", "RetrievalMethodType", kDsig, "",
       "113e7148-2b6c-4ac9-af81-234c1008fbe1",
       {Text("uri", "URI"), Text("type", "Type"),
        List("transforms", "Transform", "dgiTransformType")}},
      {"dgiX509DataType", "X509DataType", kDsig, "", "8af57dd8-d294-4c98-9eb2-e88adf07e9a7",
       {List("x509issuerserials", "X509IssuerSerial", "dgiX509IssuerSerialType"),
        Values("x509skis", "X509SKI"), Values("x509subjectnames", "X509SubjectName"),
        Values("x509certificates", "X509Certificate"), Values("x509crls", "X509CRL"),
        AnyType()}},
      {"dgiX509IssuerSerialType", "X509IssuerSerialType", kDsig, "",
       "a8706bf6-9205-46b5-9180-f073857dc3b5",
       {Text("x509issuername", "X509IssuerName"), Num("x509serialnumber", "X509SerialNumber")}},
      {"dgiPGPDataType", "PGPDataType", kDsig, "", "10fba066-3596-49b5-bfba-849e88d2b944",
       {Text("pgpkeyid", "PGPKeyID"), Text("pgpkeypacket", "PGPKeyPacket"), AnyType()}},
      {"dgiSPKIDataType", "SPKIDataType", kDsig, "", "b56c6e2b-477e-439d-8392-06a828cfe59d",
       {Values("spkisexps", "SPKISexp"), AnyType()}},
      {"dgiObjectType", "ObjectType", kDsig, "", "1fe5ee3d-9372-4d7e-8a99-b9edaf98ff71",
       {Text("id", "Id"), Text("mimetype", "MimeType"), Text("encoding", "Encoding"), AnyType()}},
      {"dgiManifestType", "ManifestType", kDsig, "", "80c11e6a-fc36-4810-92f2-fabf6851c6f4",
       {Text("id", "Id"), List("references", "Reference", "dgiReferenceType")}},
      {"dgiSignaturePropertiesType", "SignaturePropertiesType", kDsig, "",
       "8b9acde1-a7f4-46d5-81cc-626e8cf29898",
       {Text("id", "Id"),
        List("signaturepropertys", "SignatureProperty", "dgiSignaturePropertyType")}},
      {"dgiSignaturePropertyType", "SignaturePropertyType", kDsig, "",
       "d3f22f23-a655-4d5a-8a98-18defa68f0f3",
       {Text("target", "Target"), Text("id", "Id"), AnyType()}},

      // The tax authority's web-service data element
      {"WS_eFacturaData", "Data", SdtNamespace::kWs, "", "0fc2cf0d-2af0-444a-b152-8857002a1e78",
       {Text("xmldata", "xmlData")}},

      // General lists
      {"Messages", "", SdtNamespace::kText, "Tessaly", "I570",
       {List("messages", "Message", "MessagesMessage")}},
      {"MessagesMessage", "Message", kNone, "", "19e05d3e-c9ad-4fb8-ace7-b8dd30ed84a4",
       {Text("id", "Id"), Text("description", "Description")}},
      {"LinkList", "", kNone, "", "I561", {List("linklist", "LinkItem", "LinkListLinkItem")}},
      {"LinkListLinkItem", "LinkItem", kNone, "", "741acf5c-232d-4ae1-b188-0da62bb7d8c6",
       {Text("caption", "Caption"), Text("url", "URL")}},
      {"LoginExternalAdditionalParameters", "", kNone, "", "d8264835-7516-421d-87cb-7478c5047cb0",
       {List("properties", "Property", "LoginExternalAdditionalParametersProperty")}},
      {"LoginExternalAdditionalParametersProperty", "Property", kNone, "",
       "21678516-77c9-4018-bed3-5445c28af2ff", {Text("id", "Id"), Text("value", "Value")}},
      {"SDT1", "", kNone, "", "c6c734f7-247d-4e48-b8e0-bcab2ea025f2",
       {Num("att1", "Att1"), Text("att2", "Att2")}},
  };
}

}  // namespace

// Returns the same vector on every call. That suits SdtTypes::AddClasses, which keeps pointers to
// the elements and needs them to outlive the registry.
const std::vector<SdtClassDef>& SignatureServiceClasses() {
  // Built on the first call, which C++ makes safe when several threads arrive together, and kept
  // until the program ends. Being local to the function, it does not depend on the order in which
  // other files set up their static objects. It is const, so no element can move while pointers to
  // it are held.
  static const std::vector<SdtClassDef> kClasses = Make();
  return kClasses;
}

}  // namespace einvoice
