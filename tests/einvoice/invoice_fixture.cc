/*
 * Copies and loads the company's certificate, giving any message boxes as the failure text, and
 * sets the manual clock.
 */
#include "einvoice/invoice_fixture.h"

#include <cstdio>

#include "einvoice/certificate_store.h"
#include "platform/runtime/calendar.h"

namespace einvoice::testing {

void InvoiceTest::LoadCompany() {
  Copy("empresa.pem");
  Copy("empresa.pfx");
  ASSERT_NE(XCrypCreate(area, Work("empresa.pem"), pki::testing::kPassword), "") << ::testing::PrintToString(Boxes());
}

void InvoiceTest::SetClock(const std::string& iso) {
  int y, mo, d, h, mi, s;
  ASSERT_EQ(std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s), 6) << iso;
  // The time of day is in milliseconds: 12:30:15 gives 45015000.
  clock.Set(runtime::DateTime{runtime::JulianDayFromYmd({y, mo, d}), ((h * 60 + mi) * 60 + s) * 1000});
}

}  // namespace einvoice::testing
