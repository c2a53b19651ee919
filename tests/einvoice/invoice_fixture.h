// A run for the invoice tests: a fresh working directory, a runtime over
// it with a manual clock set to the present (UTC) and a scripted prompter,
// the invoice area, and tz_msgw recording its lines.
#ifndef TESTS_EINVOICE_INVOICE_FIXTURE_H_
#define TESTS_EINVOICE_INVOICE_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "einvoice/invoice_area.h"
#include "platform/pki/pki_fixture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "support/temp_dir.h"

namespace einvoice::testing {

class InvoiceTest : public ::testing::Test {
 protected:
  InvoiceTest() : rt(work.path()), area(rt) {
    clock.Set(runtime::SystemClock().UtcNow());
    rt.set_clock(&clock);
    rt.set_prompter(&prompter);
    rt.registry().Register("", "tz_msgw", [this](runtime::Args a) {
      messages.push_back(a.empty() || !a[0].is_text() ? "?" : a[0].text());
      return runtime::Value();
    });
    for (std::string_view m : {kCryptoModule, kTypesModule, kQrModule}) rt.registry().Load(m);
  }
  void SetUp() override { ASSERT_EQ(pki::testing::FixtureError(), ""); }

  // Copies a fixture file into the working directory.
  void Copy(const std::string& file, const std::string& name = "") {
    pki::testing::CopyFixture(file, work.path(), name);
  }
  std::string Fixture(const char* name) const { return (pki::testing::FixtureDir() / name).string(); }
  std::string Work(const std::string& name) const { return (work.path() / name).string(); }
  // The message boxes shown, as UTF-8 texts.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& s : prompter.shown()) out.push_back(s.text);
    return out;
  }
  // Loads empresa.pem with its container as the company's certificate.
  void LoadCompany();
  // Sets the clock to a "YYYY-MM-DDTHH:MM:SSZ" time.
  void SetClock(const std::string& iso);

  testsupport::TempDir work;
  runtime::ManualClock clock;
  runtime::ScriptedPrompter prompter;
  runtime::Runtime rt;
  InvoiceArea area;
  std::vector<std::string> messages;  // tz_msgw's lines
};

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_INVOICE_FIXTURE_H_
