/*
 * Maps the beginning of a program value to a language and picks the matching text from a set of
 * four, with English as the fallback in both steps.
 */
#include "shell/language.h"

#include "platform/runtime/text.h"

namespace shell {

Language LanguageOf(const runtime::Value& tz_msgl) {
  // Checked first, because text() is read only from a text value.
  if (!tz_msgl.is_text()) return Language::kEnglish;
  const std::string& t = tz_msgl.text();
  if (runtime::BeginsWith(t, "spa")) return Language::kSpanish;
  if (runtime::BeginsWith(t, "por")) return Language::kPortuguese;
  if (runtime::BeginsWith(t, "ita")) return Language::kItalian;
  return Language::kEnglish;
}

Language CurrentLanguage(const runtime::ProgramValues& values) {
  return LanguageOf(values.Get("tz_msgl"));
}

std::string_view Texts::In(Language language) const {
  switch (language) {
    case Language::kSpanish:
      return spanish;
    case Language::kPortuguese:
      return portuguese;
    case Language::kItalian:
      return italian;
    case Language::kEnglish:
      break;
  }
  return english;
}

}  // namespace shell
