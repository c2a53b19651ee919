// The saved-values reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/runtime/memvar_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<runtime::MemVar> vars;
  (void)runtime::DecodeMemvarFile(std::string_view(reinterpret_cast<const char*>(data), size), "F.MEM",
                                  &vars);
  // Zero is returned whether the bytes were decoded or refused, so malformed input counts as an
  // ordinary run, not a failure.
  return 0;
}
