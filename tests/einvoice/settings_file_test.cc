/*
 * Checks how the settings file is parsed, applied and reported. ApplySettings is tested on plain
 * text: it changes the settings passed in and returns one message per bad line. LoadSettingsFile
 * and the making of an area are tested with a real file in the working directory, whose problems
 * end up in a message box. One test goes on to a TLS server, to show that loaded values take
 * effect in the next call.
 */
#include "einvoice/settings_file.h"

#include <gtest/gtest.h>

#include "einvoice/soap_call.h"
#include "einvoice/web_fixture.h"

namespace einvoice {
namespace {

using testing::WebTest;

class SettingsFileTest : public WebTest {};

TEST_F(SettingsFileTest, AFileThatChangesAnEndpointAndTheCaFileIsUsed) {
  websvc::testing::ServerOptions tls;
  tls.tls_certificate = Fixture("server.pem");
  tls.tls_key = Fixture("server.key");
  Serve("<Ackconsultaestadocfe>ok</Ackconsultaestadocfe>", tls);
  // This failure is the control: the same call succeeds further down once ca_file is set, so the
  // setting is what made the difference.
  EXPECT_EQ(Xcall(area, "statcfe", ""), "");  // the server's CA is not known yet
  server->Requests(1, 2000);
  // The file's name is in mixed case, and its text mixes CRLF and LF ends, blank lines, both
  // comment signs, spaces and a tab around the values, and a last line without an end.
  work.Write("Einvoice.Conf",
             "# the test CA and another path\r\n"
             "\n"
             "  query_endpoint = " + server->Url("/otra") + "  \r\n"
             "; comments either way\n"
             "ca_file=" + Fixture("ca.pem") + "\n"
             "timeout_ms =\t4000");
  // The area was made with the fixture, before the file existed, so the file has to be loaded by
  // hand.
  LoadSettingsFile(area);
  EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
  EXPECT_EQ(area.settings().query_endpoint, server->Url("/otra"));
  EXPECT_EQ(area.settings().timeout_ms, 4000);
  EXPECT_EQ(Xcall(area, "statcfe", ""), "<Ackconsultaestadocfe>ok</Ackconsultaestadocfe>");
  std::vector<websvc::testing::CapturedRequest> got = server->Requests(1, 3000);
  ASSERT_FALSE(got.empty());
  // The path proves that the request went to the endpoint from the file.
  EXPECT_EQ(got.back().target, "/otra");
}

TEST(SettingsFile, ADamagedFileKeepsTheDefaultsAndSaysWhereOnce) {
  InvoiceSettings settings;
  const InvoiceSettings defaults;
  const std::vector<std::string> problems = ApplySettings("einvoice.conf",
      "timeout_ms = pronto\n"
      "endpoint = https://x\n"
      "min_rsa_bits = 0\n"
      "allow_plain_http = quizas\n"
      "connect_timeout_ms 5\n"
      "max_response_bytes = -1\n"
      "max_response_bytes = 99999999999999999999999\n"
      "Holder_Header = X-RUT\n"
      "empty_password_opens_with_base_name = No\n",
      settings);
  // One message per bad line, in file order and in Latin-1, where the accented i is the single
  // byte ED.
  const std::vector<std::string> expected = {
      "einvoice.conf, l\xEDnea 1: 'pronto' no es un valor v\xE1lido para timeout_ms; queda el valor por defecto",
      "einvoice.conf, l\xEDnea 2: nombre desconocido 'endpoint'; se ignora",
      "einvoice.conf, l\xEDnea 3: '0' no es un valor v\xE1lido para min_rsa_bits; queda el valor por defecto",
      "einvoice.conf, l\xEDnea 4: 'quizas' no es un valor v\xE1lido para allow_plain_http; queda el valor por defecto",
      "einvoice.conf, l\xEDnea 5: falta '=' en 'connect_timeout_ms 5'; se ignora",
      "einvoice.conf, l\xEDnea 6: '-1' no es un valor v\xE1lido para max_response_bytes; queda el valor por defecto",
      "einvoice.conf, l\xEDnea 7: '99999999999999999999999' no es un valor v\xE1lido para max_response_bytes; "
      "queda el valor por defecto",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(settings.timeout_ms, defaults.timeout_ms);
  EXPECT_EQ(settings.min_rsa_bits, 2048);
  EXPECT_FALSE(settings.allow_plain_http);
  EXPECT_EQ(settings.connect_timeout_ms, defaults.connect_timeout_ms);
  // 64L << 20 is 67108864 bytes, or 64 MiB. Neither the negative nor the overflowing value has
  // replaced it.
  EXPECT_EQ(settings.max_response_bytes, 64L << 20);
  // The good lines still count.
  EXPECT_EQ(settings.holder_header, "X-RUT");
  EXPECT_FALSE(settings.empty_password_opens_with_base_name);
}

TEST_F(SettingsFileTest, ItsProblemsShowInOneBox) {
  work.Write("einvoice.conf", "uno = 1\nca_file = ok.pem\ndos = 2\n");
  LoadSettingsFile(area);
  // The messages are joined by a line end into one box, here as UTF-8, so the accented i is now C3
  // AD. Line numbers count the good line between them too.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"einvoice.conf, l\xC3\xADnea 1: nombre desconocido 'uno'; se ignora\n"
                                              "einvoice.conf, l\xC3\xADnea 3: nombre desconocido 'dos'; se ignora"});
  // The good line between two bad ones is applied all the same.
  EXPECT_EQ(area.settings().ca_file, "ok.pem");
}

TEST(SettingsFile, TheClientsDefaultFollowsTheCertificationEndpointUnlessSet) {
  InvoiceSettings follows;
  EXPECT_TRUE(ApplySettings("f", "certification_endpoint = https://a/x", follows).empty());
  EXPECT_EQ(follows.client_default_endpoint, "https://a/x");
  InvoiceSettings own;
  // The client's own value comes first and the certification endpoint after it, so a rule that
  // simply copied the latter on reading it would overwrite the former.
  EXPECT_TRUE(ApplySettings("f", "client_default_endpoint = https://b/y\ncertification_endpoint = https://a/x",
                            own).empty());
  EXPECT_EQ(own.client_default_endpoint, "https://b/y");
  EXPECT_EQ(own.certification_endpoint, "https://a/x");
}

TEST(SettingsFile, YesNoAndNumbersInTheirForms) {
  for (const char* yes : {"true", "YES", "si", "1"}) {
    InvoiceSettings s;
    EXPECT_TRUE(ApplySettings("f", std::string("allow_plain_http = ") + yes, s).empty()) << yes;
    EXPECT_TRUE(s.allow_plain_http) << yes;
  }
  for (const char* no : {"false", "No", "0"}) {
    InvoiceSettings s;
    // The default is false, so the setting is turned on first; otherwise a "no" that was ignored
    // would pass unnoticed.
    s.allow_plain_http = true;
    EXPECT_TRUE(ApplySettings("f", std::string("allow_plain_http = ") + no, s).empty()) << no;
    EXPECT_FALSE(s.allow_plain_http) << no;
  }
  // A number is written in plain decimal digits: no sign, fraction, unit or hex prefix, and not
  // left empty. Each of these gives one message and keeps the default of 120000 ms, two minutes.
  for (const char* bad : {"", "1.5", "10 s", "+5", "0x10"}) {
    InvoiceSettings s;
    EXPECT_EQ(ApplySettings("f", std::string("timeout_ms = ") + bad, s).size(), 1u) << bad;
    EXPECT_EQ(s.timeout_ms, 120'000) << bad;
  }
}

TEST(SettingsFile, AnAreaReadsTheFileOfItsWorkingDirectoryWhenMade) {
  testsupport::TempDir work;
  work.Write("EINVOICE.CONF", "reception_endpoint = https://otra.example/ws\nmin_rsa_bits = 3072\n");
  runtime::Runtime rt(work.path());
  runtime::ScriptedPrompter prompter;
  // Set before the area is made, because making it reads the file and any problem would be shown
  // through this prompter.
  rt.set_prompter(&prompter);
  InvoiceArea area(rt);
  EXPECT_EQ(area.settings().reception_endpoint, "https://otra.example/ws");
  EXPECT_EQ(area.settings().min_rsa_bits, 3072);
  EXPECT_TRUE(prompter.shown().empty());
  // A directory without a settings file leaves the defaults in place.
  testsupport::TempDir none;
  runtime::Runtime plain_rt(none.path());
  InvoiceArea plain(plain_rt);
  EXPECT_EQ(plain.settings().reception_endpoint, InvoiceSettings().reception_endpoint);
}

}  // namespace
}  // namespace einvoice
