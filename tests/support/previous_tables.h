// The previous model version's tables that this version converts, as the
// conversions find them, and the one writer of a table from its layout:
// for making such a directory (tests, benchmarks, make_sample).
//
//   testsupport::WriteTable(env, functions, testsupport::PreviousContrat(),
//                           &testsupport::PreviousContratIndex(), fill);
#ifndef TESTS_SUPPORT_PREVIOUS_TABLES_H_
#define TESTS_SUPPORT_PREVIOUS_TABLES_H_

#include <functional>
#include <vector>

#include "catalog/definitions.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/status.h"

namespace testsupport {

// CONTRAT (CarpTipo C4, CarpNro N9, FldSubCli N4) and DBBANC (without
// BcoRefe), numbered as their conversions c474 and c165.
const catalog::TableDefinition& PreviousContrat();
const catalog::TableDefinition& PreviousDbbanc();
// Their structural indexes: CONTRAT's contsc and contnro, DBBANC's banc and
// bancdes.
const catalog::IndexDefinition& PreviousContratIndex();
const catalog::IndexDefinition& PreviousDbbancIndex();

// The fields of `layout` as the engine creates them.
std::vector<xbase::FieldSpec> FieldSpecs(const catalog::TableDefinition& layout);

// Creates `layout`'s table in the selected work area of `env`, lets `fill`
// add its records, builds the tags of `index` (none when nullptr) with
// their keys spelt from their parts, and closes the table.
xbase::Status WriteTable(xbase::Environment& env, const xbase::KeyFunctions& functions,
                         const catalog::TableDefinition& layout,
                         const catalog::IndexDefinition* index,
                         const std::function<xbase::Status(xbase::WorkArea&)>& fill = {});

}  // namespace testsupport

#endif  // TESTS_SUPPORT_PREVIOUS_TABLES_H_
