// make_sdtdata DIR: writes the type metadata table _sdtdata.dbf of the
// invoice library's data types into DIR (made when absent), replacing one
// that is there. The build runs it into build/data; the application's
// programs find the table in their working directory.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "einvoice/types/sdt_catalogue.h"
#include "einvoice/types/sdt_data_format.h"
#include "platform/runtime/file_resolver.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sdtdata DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "make_sdtdata: cannot make %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  runtime::FileResolver files(std::filesystem::absolute(argv[1]));
  xbase::Status s =
      einvoice::WriteSdtData(files, einvoice::sdtdata::kTableName, einvoice::CatalogueRecords());
  if (!s.ok()) {
    std::fprintf(stderr, "make_sdtdata: %s\n", s.message().c_str());
    return 1;
  }
  return 0;
}
