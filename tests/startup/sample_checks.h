// Helpers for the tests of make_sample's creation and all-tables samples:
// the live records of their tables, and what a rebuild left in the index
// files measured against the index definitions.
#ifndef TESTS_STARTUP_SAMPLE_CHECKS_H_
#define TESTS_STARTUP_SAMPLE_CHECKS_H_

#include <filesystem>
#include <map>
#include <string>

namespace sample_checks {

namespace fs = std::filesystem;

// Table name -> records not marked deleted, for every table of an index
// definition whose file is in `dir`.
std::map<std::string, size_t> LiveRecords(const fs::path& dir);

// What is wrong with the index file of every table of an index definition
// ("" when nothing): its tags must be the definition's, in order, each with
// the key expression of its key parts, holding every record of the packed
// table once; `live` gives the records each table must hold (0 when absent).
std::string IndexMismatches(const fs::path& dir, const std::map<std::string, size_t>& live);

}  // namespace sample_checks

#endif  // TESTS_STARTUP_SAMPLE_CHECKS_H_
