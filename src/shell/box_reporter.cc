/*
 * Writes the error to standard error first, then boxes it as "Error N: message (program)", without
 * the parentheses when no program is given.
 */
#include "shell/box_reporter.h"

#include <string>

namespace shell {

void BoxReporter::Report(const runtime::Error& error, std::string_view program) {
  stderr_.Report(error, program);
  std::string text = "Error " + std::to_string(error.number) + ": " + error.message;
  if (!program.empty()) text += " (" + std::string(program) + ")";
  prompter_.Message(title_ ? title_() : std::string(), text, runtime::BoxIcon::kStop);
}

}  // namespace shell
