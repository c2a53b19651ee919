// The run's data types, held by the invoice library's area.
#include <gtest/gtest.h>

#include "einvoice/invoice_area.h"
#include "einvoice/types/sdt_catalogue.h"
#include "einvoice/types/sdt_data_format.h"
#include "einvoice/types/sdt_types.h"
#include "support/temp_dir.h"

namespace einvoice {
namespace {

// The area has no types until it is given tables. From then on the types are known, but making an
// object also needs the procedure module to be loaded, so the same Make fails, works, and fails
// again after DropAll.
TEST(InvoiceAreaTypes, AreMadeOnlyWhileTheirProcedureFileIsAvailable) {
  testsupport::TempDir dir("area");
  runtime::Runtime rt(dir.path());
  std::unique_ptr<xbase::Environment> tables = xbase::Environment::Main(rt.files());
  ASSERT_TRUE(WriteSdtData(rt.files(), sdtdata::kTableName, CatalogueRecords()).ok());
  InvoiceArea area(rt);
  EXPECT_EQ(area.types(), nullptr);
  area.UseTables(*tables);
  ASSERT_TRUE(area.types());
  EXPECT_EQ(area.types()->class_count(), 117u);
  EXPECT_TRUE(rt.registry().HasModule(kTypesModule));

  EXPECT_FALSE(area.types()->Make("dgi_CFEDefType").ok());
  // Load returns a false value when it succeeds.
  ASSERT_FALSE(rt.registry().Load(kTypesModule));
  xbase::Result<std::shared_ptr<Xsdt>> cfe = area.types()->Make("dgi_CFEDefType");
  ASSERT_TRUE(cfe.ok()) << cfe.status().message();
  EXPECT_EQ((*cfe)->lastrec(), 8u) << "rows from the working directory's _sdtdata";
  // The rows have been read by now, and their table is not left open in the environment.
  EXPECT_EQ(tables->Find(sdtdata::kTableName), nullptr);
  rt.registry().DropAll();
  EXPECT_FALSE(area.types()->Make("dgi_CFEDefType").ok());
  EXPECT_EQ((*cfe)->New()->class_name(), "dgi_CFEDefType") << "made objects keep working";
}

}  // namespace
}  // namespace einvoice
