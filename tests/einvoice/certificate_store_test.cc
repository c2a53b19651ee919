/*
 * Exercises loading, reusing, expiring and closing the company's certificate, and writing
 * certificate files out of a key container. Tests copy fixture files into a work folder, call
 * XCrypCreate on the area and look at two results: the certificate object the area now holds and
 * the message boxes shown. A failed load returns an empty text and leaves the area without a
 * certificate, even if one was loaded before. The clock is set by hand where validity matters, and
 * the openssl tool supplies containers and values to compare with.
 */
#include "einvoice/certificate_store.h"

#include <gtest/gtest.h>

#include "einvoice/invoice_fixture.h"
#include "platform/pki/certificate.h"
#include "platform/pki/codec.h"
#include "support/label.h"

namespace einvoice {
namespace {

using pki::testing::kPassword;
using pki::testing::RunTool;

// The literal is split before the last letter because a hex escape takes in every hex digit after
// it: \xB1a would be read as one number too large for a char.
const char kBadPasswordBox[] = "No es v\xC3\xA1lida la contrase\xC3\xB1" "a";

class CertificateStoreTest : public testing::InvoiceTest {
 protected:
  // empresa.pem and empresa.pfx (or another container under that name).
  void CopyCompany(const std::string& base = "empresa", const char* pfx = "empresa.pfx") {
    // The container's name is derived from the certificate's, so both copies must share `base`.
    Copy("empresa.pem", base + ".pem");
    Copy(pfx, base + ".pfx");
  }
  // The value of one `openssl x509 -noout` query of empresa.pem.
  std::string OpensslQuery(std::vector<std::string> options) {
    std::vector<std::string> argv = {"openssl", "x509", "-in", Fixture("empresa.pem"), "-noout"};
    argv.insert(argv.end(), options.begin(), options.end());
    std::string out = RunTool(argv).output;
    // The tool answers as name=value, and the text is cut after the first '='; those inside an
    // issuer name stay. Without any '=', npos + 1 wraps to 0 and the whole text is kept.
    out = out.substr(out.find('=') + 1);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

TEST_F(CertificateStoreTest, LoadsTheCertificateAndItsKey) {
  CopyCompany();
  const std::string cert = XCrypCreate(area, Work("empresa.pem"), kPassword);
  ASSERT_FALSE(cert.empty()) << ::testing::PrintToString(Boxes());
  EXPECT_TRUE(Boxes().empty());
  XCryptoUtils* c = area.crypto();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(cert, c->x509certificate);
  // The text returned is the base64 of the certificate's DER bytes, which is what the .cer file
  // holds.
  EXPECT_EQ(cert, pki::Base64FromBytes(pki::testing::ReadBytes(Fixture("empresa.cer"))));
  EXPECT_EQ(c->issuerserial, "4660");
  // With -esc_msb the tool leaves bytes above 127 as they are instead of escaping them, and
  // issuername must have the same form.
  EXPECT_EQ(c->issuername, OpensslQuery({"-issuer", "-nameopt", "RFC2253,-esc_msb"}));
  EXPECT_EQ(c->_rut, "RUC210000000017");
  std::string end = OpensslQuery({"-enddate", "-dateopt", "iso_8601"});
  // The iso_8601 form has a blank between date and time, at index 10 after a date like 2030-01-31.
  // _notafter has a T there.
  end[10] = 'T';
  EXPECT_EQ(c->_notafter, end);
  EXPECT_EQ(c->_base, runtime::ToLowerAscii(Work("empresa")));
  EXPECT_EQ(c->privkfile, c->_base + ".pfx");
  EXPECT_EQ(c->_tit, kPassword);
  EXPECT_TRUE(c->privatekey.starts_with("RSA-PRIVATE:"));
  EXPECT_TRUE(c->publickey.starts_with("RSA-PUBLIC:"));
  EXPECT_FALSE(c->includebase64cert);
}

TEST_F(CertificateStoreTest, LegacyContainerLoads) {
  CopyCompany("empresa", "legacy.pfx");
  EXPECT_FALSE(XCrypCreate(area, Work("empresa.pem"), kPassword).empty());
}

TEST_F(CertificateStoreTest, CapitalNamesAreFoundAndKeptInLowerCase) {
  Copy("empresa.pem", "EMPRESA.PEM");
  Copy("empresa.pfx", "EMPRESA.PFX");
  // Three things are tolerated at once: blanks around the name, capitals on disk, and a name
  // without a folder. _base stays relative and in lower case.
  ASSERT_FALSE(XCrypCreate(area, "  EMPRESA.PEM ", kPassword).empty());
  EXPECT_EQ(area.crypto()->_base, "empresa");
  EXPECT_EQ(area.crypto()->privkfile, "empresa.pfx");
}

struct FailureCase {
  const char* what;
  const char* pem_as;   // the name empresa.pem is copied under ("" none)
  const char* pfx_as;   // the name empresa.pfx is copied under ("" none)
  const char* load;     // the name loaded
  const char* password;
  const char* box;      // the message, UTF-8, with {dir} for the folder
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << testsupport::Label(c.what); }

class LoadFailureTest : public CertificateStoreTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailureTest, ShowsItsMessageAndLeavesNoCertificate) {
  const FailureCase& c = GetParam();
  // A loaded certificate is replaced by a failed load, not kept.
  Copy("norut.pem");
  Copy("norut.pfx");
  // This load must succeed, or the null check below would pass without the failed load having
  // dropped anything.
  ASSERT_FALSE(XCrypCreate(area, Work("norut.pem"), kPassword).empty());
  // A case gives only the name to copy to, so the source is chosen here: empresa.cer is copied as
  // itself, and another name receives the PEM file.
  if (*c.pem_as) Copy(std::string(c.pem_as) == "empresa.cer" ? "empresa.cer" : "empresa.pem", c.pem_as);
  if (*c.pfx_as) Copy("empresa.pfx", c.pfx_as);
  EXPECT_EQ(XCrypCreate(area, Work(c.load), c.password), "") << c.what;
  EXPECT_EQ(area.crypto(), nullptr) << c.what;
  std::string box = c.box;
  // There are two placeholders because the messages quote two forms of the path: as given for the
  // certificate file, in lower case for the container. Both are five characters long.
  if (size_t at = box.find("{dir}"); at != std::string::npos) {
    box.replace(at, 5, runtime::ToLowerAscii(work.path().string()));
  }
  if (size_t at = box.find("{DIR}"); at != std::string::npos) box.replace(at, 5, work.path().string());
  // Comparing the whole list also shows that the successful load was silent and the failed one
  // spoke once.
  EXPECT_EQ(Boxes(), std::vector<std::string>{box}) << c.what;
}

// The container loaded as a certificate exists but cannot be read as one, and gets the same
// message as an absent file. The .cer row ends in the password message although empresa.pfx lies
// beside it and the password is the right one.
INSTANTIATE_TEST_SUITE_P(Cases, LoadFailureTest, ::testing::Values(
    FailureCase{"no certificate file", "", "", "empresa.pem", kPassword,
                "No pudo leerse el Archivo de Certificado '{DIR}/empresa.pem'"},
    FailureCase{"not a certificate", "", "empresa.pfx", "empresa.pfx", kPassword,
                "No pudo leerse el Archivo de Certificado '{DIR}/empresa.pfx'"},
    FailureCase{"no container", "empresa.pem", "", "empresa.pem", kPassword,
                "No se encuentra Archivo de Clave Privada '{dir}/empresa.pfx'"},
    FailureCase{"wrong password", "empresa.pem", "empresa.pfx", "empresa.pem", "otra",
                kBadPasswordBox},
    FailureCase{"a .cer has no container", "empresa.cer", "empresa.pfx", "empresa.cer", kPassword,
                kBadPasswordBox}));

// Loading accepts both ends of the validity period and refuses just outside them. Use is stricter:
// at the very end UsableCertificate already refuses and drops the certificate that a load still
// accepts.
TEST_F(CertificateStoreTest, ValidityBoundsPassAndTheEndIsReachedAtUse) {
  CopyCompany();
  std::optional<pki::Certificate> c = pki::Certificate::FromFile(Fixture("empresa.pem"));
  ASSERT_TRUE(c);
  const std::string not_before = c->NotBefore(), not_after = c->NotAfter();

  SetClock(not_before);
  clock.Advance(-1000);
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  EXPECT_EQ(Boxes().back(), "Este Certificado reci\xC3\xA9n ser\xC3\xA1 v\xC3\xA1lido a partir de " + not_before);

  SetClock(not_before);
  EXPECT_NE(XCrypCreate(area, Work("empresa.pem"), kPassword), "");

  SetClock(not_after);
  clock.Advance(1000);
  // The password is wrong as well, yet the message reported is the one about expiry.
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), "otra"), "");
  EXPECT_EQ(Boxes().back(), "Este Certificado caduc\xC3\xB3 en " + not_after);

  SetClock(not_after);
  ASSERT_NE(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  // The earlier steps left their messages in the list, so the growth is counted from here.
  const size_t shown = Boxes().size();
  EXPECT_EQ(UsableCertificate(area), nullptr);  // the end itself is expired at use
  EXPECT_EQ(Boxes().size(), shown + 1);
  EXPECT_EQ(Boxes().back(), "Este Certificado caduc\xC3\xB3 en " + not_after);
  EXPECT_EQ(area.crypto(), nullptr);
  EXPECT_EQ(UsableCertificate(area), nullptr);
  EXPECT_EQ(Boxes().size(), shown + 1);  // nothing more to say without a certificate
}

TEST_F(CertificateStoreTest, ReusedOnlyForTheSameBaseAndPassword) {
  CopyCompany();
  CopyCompany("empresa2");
  ASSERT_NE(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  XCryptoUtils* first = area.crypto();
  // Other capitals and a trailing blank still give the same base, so the object is kept and its
  // address does not change.
  EXPECT_NE(XCrypCreate(area, Work("EMPRESA.pem") + " ", kPassword), "");
  EXPECT_EQ(area.crypto(), first);  // kept
  EXPECT_NE(XCrypCreate(area, Work("empresa2.pem"), kPassword), "");
  EXPECT_NE(area.crypto(), first);  // another base
  XCryptoUtils* second = area.crypto();
  // The base is the one already loaded, but a kept certificate does not answer for another
  // password: the load fails and leaves none.
  EXPECT_EQ(XCrypCreate(area, Work("empresa2.pem"), "otra"), "");  // the password is checked
  EXPECT_EQ(area.crypto(), nullptr);
  // The failure above emptied the area, so a certificate is loaded again for the prefix `emp` to
  // be compared with.
  ASSERT_NE(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  EXPECT_EQ(XCrypCreate(area, Work("emp"), kPassword), "");  // a mere prefix is no match
  EXPECT_EQ(area.crypto(), nullptr);
  (void)second;
}

TEST_F(CertificateStoreTest, EmptyPasswordOpensWithTheBaseNameWhileTheSettingSaysSo) {
  Copy("empresa.pem");
  const std::string base = runtime::ToLowerAscii(Work("empresa"));
  // The container's password is the full path without extension, in lower case, which is the value
  // _base takes. A password of one blank counts as empty.
  ASSERT_TRUE(pki::testing::MakePfx(Work("empresa.pfx"), base));
  EXPECT_NE(XCrypCreate(area, Work("empresa.pem"), " "), "");
  EXPECT_EQ(area.crypto()->_tit, base);
  // Closing first makes the next load open the container again under the changed setting, instead
  // of finding the certificate still held.
  XCrypClose(area);
  area.settings().empty_password_opens_with_base_name = false;
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), ""), "");
  EXPECT_EQ(Boxes().back(), kBadPasswordBox);
}

TEST_F(CertificateStoreTest, ThePasswordGoesThroughTheApplicationsTransform) {
  Copy("empresa.pem");
  ASSERT_TRUE(pki::testing::MakePfx(Work("empresa.pfx"), "ABC-secreto"));
  // The container is made with ABC-secreto and the caller gives secreto, so the load works only if
  // the transform runs before the container is opened.
  area.settings().password_transform = [](std::string_view p) { return "ABC-" + std::string(p); };
  EXPECT_NE(XCrypCreate(area, Work("empresa.pem"), "secreto"), "");
}

// "Contraseña" as the programs hand it over (Latin-1), and as UTF-8.
const char kEnyeLatin1[] = "Contrase\xF1" "a";
// The letter is one byte in Latin-1 (F1) and two in UTF-8 (C3 B1), so the two constants are
// different byte strings for one password.
const char kEnyeUtf8[] = "Contrase\xC3\xB1" "a";

struct EnyeCase {
  const char* what;
  const char* made_with;  // the password the container is made with
  bool legacy;
  bool opens;
};

void PrintTo(const EnyeCase& c, std::ostream* os) { *os << testsupport::Label(c.what); }

class EnyePasswordTest : public CertificateStoreTest, public ::testing::WithParamInterface<EnyeCase> {};

TEST_P(EnyePasswordTest, APasswordThatOpensTheContainerLoadsIt) {
  const EnyeCase& c = GetParam();
  Copy("empresa.pem");
  ASSERT_TRUE(pki::testing::MakePfx(Work("empresa.pfx"), c.made_with, c.legacy));
  // The caller's password stays in Latin-1 while the rows vary what the container was made with.
  // Either encoding must open it, but the spelling with a plain n must not.
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), kEnyeLatin1) != "", c.opens) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(Boxes().empty(), c.opens);
  // XMakeCert opens the same container, so both routes must agree on which passwords fit.
  EXPECT_EQ(XMakeCert(area, Work("empresa"), kEnyeLatin1), c.opens ? 0 : -2);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnyePasswordTest, ::testing::Values(
    EnyeCase{"modern container, UTF-8", kEnyeUtf8, false, true},
    EnyeCase{"legacy container, UTF-8", kEnyeUtf8, true, true},
    EnyeCase{"modern container, Latin-1 bytes", kEnyeLatin1, false, true},
    EnyeCase{"legacy container, Latin-1 bytes", kEnyeLatin1, true, true},
    EnyeCase{"another password", "Contrasena", false, false}));

TEST_F(CertificateStoreTest, AContainerOfAnotherKeyIsRefused) {
  // Last year's container beside a renewed certificate.
  CopyCompany("empresa", "norut.pfx");
  // norut.pfx does open with this password, as other tests here show, so the refusal comes from
  // its key not belonging to the certificate.
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  EXPECT_EQ(area.crypto(), nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"La Clave Privada de '" + runtime::ToLowerAscii(Work("empresa")) +
                                              ".pfx' no corresponde al Certificado"});
}

TEST_F(CertificateStoreTest, AKeyShorterThanTheFloorIsRefused) {
  const std::string key = Work("weak.key"), pem = Work("weak.pem");
  ASSERT_TRUE(RunTool({"openssl", "req", "-x509", "-newkey", "rsa:1024", "-nodes", "-keyout", key, "-out", pem,
                       "-days", "30", "-subj", "/CN=Debil/serialNumber=RUC210000000017"},
                      true)
                  .ok());
  ASSERT_TRUE(RunTool({"openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", Work("weak.pfx"),
                       "-passout", std::string("pass:") + kPassword},
                      true)
                  .ok());
  // The certificate is valid from the second it was made.
  clock.Set(runtime::SystemClock().UtcNow());
  EXPECT_EQ(XCrypCreate(area, pem, kPassword), "");
  EXPECT_EQ(area.crypto(), nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"La clave del Certificado tiene 1024 bits; se requieren al menos 2048"});
  // The same files load once the floor is lowered, so the key length alone was the reason for the
  // refusal.
  area.settings().min_rsa_bits = 1024;
  EXPECT_NE(XCrypCreate(area, pem, kPassword), "");
  CopyCompany();
  // The certificate held now has another base, so empresa is loaded afresh and its 2048 bits are
  // measured against the new floor.
  area.settings().min_rsa_bits = 4096;
  EXPECT_EQ(XCrypCreate(area, Work("empresa.pem"), kPassword), "");
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "La clave del Certificado tiene 2048 bits; se requieren al menos 4096");
}

struct RutCase {
  const char* stem;
  const char* rut;
};

void PrintTo(const RutCase& c, std::ostream* os) { *os << testsupport::Label(c.stem); }

class RutTest : public CertificateStoreTest, public ::testing::WithParamInterface<RutCase> {};

// A full value has fifteen characters, RUC and twelve digits. The prefix is there even when no
// digits follow, and a shorter number is taken as far as it goes.
TEST_P(RutTest, TakenFromTheSubject) {
  Copy(std::string(GetParam().stem) + ".pem");
  Copy(std::string(GetParam().stem) + ".pfx");
  ASSERT_NE(XCrypCreate(area, Work(std::string(GetParam().stem) + ".pem"), kPassword), "");
  EXPECT_EQ(area.crypto()->_rut, GetParam().rut);
}

INSTANTIATE_TEST_SUITE_P(Cases, RutTest, ::testing::Values(
    RutCase{"empresa", "RUC210000000017"},
    RutCase{"norut", "RUC"},
    RutCase{"shortrut", "RUC12"}));  // fifteen characters are not there to take

TEST_F(CertificateStoreTest, ProceduresByName) {
  CopyCompany();
  runtime::Value args[] = {runtime::Value::Text(Work("empresa.pem")), runtime::Value::Text(kPassword)};
  const runtime::Value cert = rt.registry().Call("xCrypCreate", args);
  ASSERT_TRUE(cert.is_text());
  EXPECT_NE(cert.text(), "");
  // Both values are set by hand, so the checks after xBye show that it removes _rut and leaves an
  // unrelated value alone.
  rt.values().Set("_rut", runtime::Value::Text("x"));
  rt.values().Set("kept", runtime::Value::Num(1));
  EXPECT_EQ(rt.registry().Call("xBye"), runtime::Value::Num(0));
  EXPECT_EQ(area.crypto(), nullptr);
  EXPECT_FALSE(rt.values().Exists("_rut"));
  EXPECT_TRUE(rt.values().Exists("kept"));
  // xBye has already dropped the certificate: closing with none loaded is no error and still
  // returns 0.
  EXPECT_EQ(rt.registry().Call("xCrypClose"), runtime::Value::Num(0));
}

class MakeCertTest : public testing::InvoiceTest {
 protected:
  // `form` is the encoding of the file, DER or PEM. The fingerprint is taken over the DER bytes
  // either way, so equal output means the same certificate.
  std::string Fingerprint(const std::string& file, const char* form) {
    testsupport::CommandResult r =
        RunTool({"openssl", "x509", "-inform", form, "-in", file, "-noout", "-fingerprint", "-sha256"});
    EXPECT_TRUE(r.ok());
    return r.output;
  }
};

TEST_F(MakeCertTest, WritesCerAndPemOfTheSameCertificate) {
  Copy("empresa.pfx", "Firma.PFX");
  // The leading blank, the capitals and the extension are all dealt with; the files written are
  // named firma, in lower case.
  EXPECT_EQ(XMakeCert(area, " " + Work("Firma.PFX"), kPassword), 0);
  ASSERT_TRUE(work.Has("firma.cer") && work.Has("firma.pem"));
  EXPECT_EQ(work.Read("firma.cer"), pki::testing::ReadBytes(Fixture("empresa.cer")));
  EXPECT_EQ(Fingerprint(Work("firma.cer"), "DER"), Fingerprint(Work("firma.pem"), "PEM"));
  const std::string pem = work.Read("firma.pem");
  // The header line has 27 characters, so its newline is at index 27 and the base64 starts at 28.
  // The next newline, at 92, gives lines of 64 characters.
  EXPECT_EQ(pem.find('\n'), std::string("-----BEGIN CERTIFICATE-----").size());
  EXPECT_EQ(pem.find('\n', 28) - 28, 64u);
}

TEST_F(MakeCertTest, FailuresAreNegativeAndWriteNothing) {
  // -1 means that no container was found; -2 means that one is there but cannot be opened, through
  // a wrong password or because it is no container, like the PEM file copied to x.pfx below.
  EXPECT_EQ(XMakeCert(area, Work("firma"), kPassword), -1);
  Copy("empresa.pfx", "firma.pfx");
  EXPECT_EQ(XMakeCert(area, Work("firma"), " " + std::string(kPassword)), -2);  // used as given
  EXPECT_FALSE(work.Has("firma.cer") || work.Has("firma.pem"));
  Copy("empresa.pem", "x.pfx");
  EXPECT_EQ(XMakeCert(area, Work("x"), kPassword), -2);
}

}  // namespace
}  // namespace einvoice
