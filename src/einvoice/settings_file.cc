#include "einvoice/settings_file.h"

#include <charconv>
#include <optional>
#include <variant>

#include "einvoice/invoice_area.h"
#include "platform/runtime/text.h"

namespace einvoice {
namespace {

using Member = std::variant<std::string InvoiceSettings::*, long InvoiceSettings::*, bool InvoiceSettings::*>;

struct Setting {
  std::string_view name;
  Member member;
};

constexpr std::string_view kClientDefault = "client_default_endpoint";
constexpr std::string_view kCertification = "certification_endpoint";

const Setting kSettings[] = {
    {"cfe_namespace", &InvoiceSettings::cfe_namespace},
    {"ws_namespace", &InvoiceSettings::ws_namespace},
    {kCertification, &InvoiceSettings::certification_endpoint},
    {"reception_endpoint", &InvoiceSettings::reception_endpoint},
    {"query_endpoint", &InvoiceSettings::query_endpoint},
    {kClientDefault, &InvoiceSettings::client_default_endpoint},
    {"rate_namespace", &InvoiceSettings::rate_namespace},
    {"rate_endpoint", &InvoiceSettings::rate_endpoint},
    {"ca_file", &InvoiceSettings::ca_file},
    {"holder_header", &InvoiceSettings::holder_header},
    {"connect_timeout_ms", &InvoiceSettings::connect_timeout_ms},
    {"timeout_ms", &InvoiceSettings::timeout_ms},
    {"max_response_bytes", &InvoiceSettings::max_response_bytes},
    {"allow_plain_http", &InvoiceSettings::allow_plain_http},
    {"min_rsa_bits", &InvoiceSettings::min_rsa_bits},
    {"empty_password_opens_with_base_name", &InvoiceSettings::empty_password_opens_with_base_name},
    {"complement_plaintext_file", &InvoiceSettings::complement_plaintext_file},
};

// Spaces, tabs and a CR of a CRLF line end.
std::string TrimBlanks(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return std::string();
  return std::string(s.substr(b, s.find_last_not_of(" \t\r") - b + 1));
}

std::optional<long> Count(std::string_view text) {
  long n = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || at != end || n <= 0) return std::nullopt;
  return n;
}

std::optional<bool> YesNo(std::string_view text) {
  const std::string t = runtime::ToLowerAscii(text);
  if (t == "true" || t == "yes" || t == "si" || t == "1") return true;
  if (t == "false" || t == "no" || t == "0") return false;
  return std::nullopt;
}

// Sets the member from `value`; false for a value of the wrong kind.
bool Set(const Member& member, const std::string& value, InvoiceSettings& settings) {
  if (auto text = std::get_if<std::string InvoiceSettings::*>(&member)) {
    settings.*(*text) = value;
    return true;
  }
  if (auto number = std::get_if<long InvoiceSettings::*>(&member)) {
    std::optional<long> n = Count(value);
    if (n) settings.*(*number) = *n;
    return n.has_value();
  }
  std::optional<bool> b = YesNo(value);
  if (b) settings.*std::get<bool InvoiceSettings::*>(member) = *b;
  return b.has_value();
}

std::string Where(std::string_view file, size_t line) {
  return std::string(file) + ", l\xEDnea " + std::to_string(line) + ": ";
}

}  // namespace

std::vector<std::string> ApplySettings(std::string_view file, std::string_view text,
                                       InvoiceSettings& settings) {
  std::vector<std::string> problems;
  bool certification_set = false, client_default_set = false;
  size_t line_no = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    ++line_no;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      problems.push_back(Where(file, line_no) + "falta '=' en '" + line + "'; se ignora");
      continue;
    }
    const std::string name = runtime::ToLowerAscii(TrimBlanks(line.substr(0, eq)));
    const std::string value = TrimBlanks(line.substr(eq + 1));
    const Setting* setting = nullptr;
    for (const Setting& s : kSettings) {
      if (s.name == name) setting = &s;
    }
    if (setting == nullptr) {
      problems.push_back(Where(file, line_no) + "nombre desconocido '" + name + "'; se ignora");
    } else if (!Set(setting->member, value, settings)) {
      problems.push_back(Where(file, line_no) + "'" + value + "' no es un valor v\xE1lido para " + name +
                         "; queda el valor por defecto");
    } else {
      certification_set = certification_set || name == kCertification;
      client_default_set = client_default_set || name == kClientDefault;
    }
  }
  if (certification_set && !client_default_set) settings.client_default_endpoint = settings.certification_endpoint;
  return problems;
}

void LoadSettingsFile(InvoiceArea& area) {
  const runtime::FileResolver& files = area.rt().files();
  std::optional<std::filesystem::path> found = files.Find(kSettingsFile);
  if (!found) return;
  const std::string name = found->filename().string();
  std::string bytes;
  std::vector<std::string> problems;
  if (files.Read(found->string(), &bytes)) {
    problems.push_back(name + ": no pudo leerse; quedan los valores por defecto");
  } else {
    problems = ApplySettings(name, bytes, area.settings());
  }
  if (problems.empty()) return;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  area.Message(text);
}

}  // namespace einvoice
