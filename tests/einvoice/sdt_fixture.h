// Small data types and their metadata table, for the tests of the
// data-type base: a document with every kind of member, a header, a line
// with codes, a code, a type without rows, and a type whose members show
// how element names pair when read.
#ifndef TESTS_EINVOICE_SDT_FIXTURE_H_
#define TESTS_EINVOICE_SDT_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "einvoice/types/sdt_class.h"
#include "einvoice/types/sdt_data_writer.h"
#include "einvoice/types/sdt_types.h"
#include "einvoice/types/xsdt.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/file_resolver.h"
#include "platform/xbase/environment.h"
#include "support/temp_dir.h"

namespace einvoice::testing {

inline constexpr char kDocId[] = "0a000000-0000-4000-8000-000000000001";
inline constexpr char kHeadId[] = "0a000000-0000-4000-8000-000000000002";
inline constexpr char kLineId[] = "0a000000-0000-4000-8000-000000000003";
inline constexpr char kCodeId[] = "0a000000-0000-4000-8000-000000000004";
inline constexpr char kKindsId[] = "0a000000-0000-4000-8000-000000000005";
inline constexpr char kWrapId[] = "I900";
inline constexpr char kTestNamespace[] = "urn:test:doc";

// The test classes. tst_Wrap has no rows in DefaultRecords().
const std::vector<SdtClassDef>& TestClasses();
// The metadata records of the test classes, and two more: a row of
// tst_Doc naming a member it lacks, and one without an element name.
std::vector<SdtDataRecord> DefaultRecords();

inline int32_t Jdn(int y, int m, int d) { return runtime::JulianDayFromYmd({y, m, d}); }

// A working folder with a metadata table, and the types over it: the
// test classes above, or what a derived fixture gives.
class SdtTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  virtual void AddClasses(SdtTypes& types) const;
  virtual std::vector<SdtDataRecord> Records() const { return DefaultRecords(); }

  // Rewrites the metadata table and forgets the loaded metadata.
  void WriteMetadata(const std::vector<SdtDataRecord>& records);
  // Makes a class, failing the test when it cannot be made.
  std::shared_ptr<Xsdt> Make(const std::string& class_name);
  // Writes a file in the test's directory (an existing one of that name
  // in any letter case is replaced); returns its path.
  std::string Put(const std::string& name, const std::string& bytes) const;
  // Runs xmllint --noout on the text; true when it accepts it.
  bool XmllintAccepts(const std::string& xml) const;

  std::unique_ptr<testsupport::TempDir> tmp;
  std::filesystem::path dir;
  runtime::FileResolver files;
  std::unique_ptr<xbase::Environment> env;
  TypeNamespaces settings;
  std::unique_ptr<SdtTypes> types;
};

}  // namespace einvoice::testing

#endif  // TESTS_EINVOICE_SDT_FIXTURE_H_
