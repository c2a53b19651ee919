// The message language, chosen by the beginning of the program-wide value
// tz_msgl: "spa" Spanish, "por" Portuguese, "ita" Italian, anything else
// (or no value at all) English.
#ifndef SHELL_LANGUAGE_H_
#define SHELL_LANGUAGE_H_

#include <string_view>

#include "platform/runtime/program_values.h"

namespace shell {

enum class Language { kSpanish, kPortuguese, kItalian, kEnglish };

Language LanguageOf(const runtime::Value& tz_msgl);
Language CurrentLanguage(const runtime::ProgramValues& values);

// One text per language, picked by `language`.
struct Texts {
  std::string_view spanish;
  std::string_view portuguese;
  std::string_view italian;
  std::string_view english;
  std::string_view In(Language language) const;
};

}  // namespace shell

#endif  // SHELL_LANGUAGE_H_
