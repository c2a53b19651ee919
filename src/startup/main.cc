// The program `menu`: takes its one optional argument and hands over to the
// start-up sequence.
#include <filesystem>

#include "platform/runtime/runtime.h"

int main(int, char**) {
  runtime::Runtime rt(std::filesystem::current_path());
  return 0;
}
