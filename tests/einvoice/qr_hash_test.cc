/*
 * Tests the two halves of the printed invoice's code: drawing a QR image and finding a signed
 * document's digest. The image is read back with zbarimg, and the temporary directory must be
 * empty afterwards. The digest lookup runs over several documents joined in one text, which differ
 * in type, series, number and layout.
 */
#include "einvoice/qr_hash.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "einvoice/invoice_fixture.h"
#include "support/label.h"

namespace einvoice {
namespace {

class QrBitMapTest : public testing::InvoiceTest {
 protected:
  void SetUp() override {
    InvoiceTest::SetUp();
    // A temporary directory of its own lets the tests see whether a call leaves files behind.
    std::filesystem::create_directory(work.path() / "tmp");
    ::setenv("TMPDIR", Work("tmp").c_str(), 1);
  }
  // The directory goes away with the fixture, so later tests must not inherit the variable.
  void TearDown() override { ::unsetenv("TMPDIR"); }
};

TEST_F(QrBitMapTest, WritesABmpThatDecodesWhateverTheExtension) {
  const std::string text = "https://www.efactura.dgi.gub.uy/consultaQR/cfe?210000000017,101,A,25,118.00";
  runtime::Value args[] = {runtime::Value::Text(text), runtime::Value::Text("qr.png")};
  EXPECT_EQ(rt.registry().Call("xQRBitMap", args), runtime::Value::Num(1));
  const std::string image = work.Read("qr.png");
  ASSERT_GT(image.size(), 62u);
  EXPECT_EQ(image.substr(0, 2), "BM");
  testsupport::CommandResult r = pki::testing::RunTool({"zbarimg", "-q", "--raw", Work("qr.png")});
  EXPECT_EQ(r.output, text + "\n");
  // Modules of three pixels, four of quiet zone: (modules + 8) * 3 wide.
  const uint32_t width = static_cast<unsigned char>(image[18]) | static_cast<unsigned char>(image[19]) << 8;
  // The smallest symbol has 21 modules, which gives a width of (21 + 8) * 3 = 87. That divides by
  // 3, and 87 / 3 - 8 - 17 leaves 4, a multiple of 4.
  EXPECT_EQ(width % 3, 0u);
  EXPECT_EQ((width / 3 - 8 - 17) % 4, 0u);  // a QR symbol is 17 + 4v modules wide
  EXPECT_TRUE(std::filesystem::is_empty(work.path() / "tmp"));
}

// The file is already there, so its presence alone must not count as success. A failed call leaves
// the old image untouched, a good one replaces it, and a missing folder gives 0.
TEST_F(QrBitMapTest, AnswersOneOnlyForAnImageWrittenByThisCall) {
  work.Write("old.bmp", "an old image");
  EXPECT_EQ(XQRBitMap(area, std::string(8000, 'x'), "old.bmp"), 0);  // too long for a symbol
  EXPECT_EQ(work.Read("old.bmp"), "an old image");
  EXPECT_EQ(XQRBitMap(area, "ok", "old.bmp"), 1);
  EXPECT_NE(work.Read("old.bmp"), "an old image");
  EXPECT_EQ(XQRBitMap(area, "ok", "no-such-folder/qr.bmp"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(work.path() / "tmp"));
}

std::string Cfe(const std::string& type, const std::string& series, const std::string& number,
                const std::string& digest, const std::string& sep = "\n") {
  // The separator goes between the identifying elements, so the cases can vary the white space
  // there.
  return "<CFE><IdDoc><TipoCFE>" + type + "</TipoCFE>" + sep + "<Serie>" + series + "</Serie>" + sep +
         "<Nro>" + number + "</Nro>" + sep + "</IdDoc><Signature><DigestValue>" + digest +
         "</DigestValue></Signature></CFE>";
}

struct HashCase {
  double type;
  const char* series;
  double number;
  const char* digest;
};

void PrintTo(const HashCase& c, std::ostream* os) { *os << testsupport::Label(std::to_string(c.type) + " " + c.series + " " + std::to_string(c.number)); }

class GetHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(GetHashTest, FindsTheCfeByTypeSeriesAndNumber) {
  const std::string text = Cfe("101", "A", "25", "first") + "\n" + Cfe("111", "A", "25", "second") +
                           "\n" + Cfe("101", "B", "7", "third") + Cfe(" 99", "A", "1", "short") +
                           Cfe("181", "A", "5", "indented", "\n  ") + Cfe("182", "A", "5", "crlf", "\r\n");
  const HashCase& c = GetParam();
  // The lookup must pass over documents that agree only in part, such as type 101 with another
  // series.
  EXPECT_EQ(XGetHash(text, c.type, c.series, c.number), c.digest);
}

// The type is matched at a width of three, so 99 finds the document that has a blank before it.
// Only a plain line feed between the elements matches.
INSTANTIATE_TEST_SUITE_P(Cases, GetHashTest, ::testing::Values(
    HashCase{101, "A", 25, "first"},
    HashCase{111, " A ", 25, "second"},
    HashCase{101, "B", 7, "third"},
    HashCase{110.6, "A", 25, "second"},  // 111 once rounded
    HashCase{99, "A", 1, "short"},       // written three wide
    HashCase{101, "A", 26, ""},
    HashCase{181, "A", 5, ""},           // indented elements do not match
    HashCase{182, "A", 5, ""}));         // nor a carriage return

}  // namespace
}  // namespace einvoice
