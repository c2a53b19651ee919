#include "reorg/builders/key_spelling.h"

#include "reorg/builders/errors.h"

namespace reorg {

std::string LargestValueText(int width, int decimals) {
  if (decimals == 0) return std::string(width, '9');
  return std::string(width - decimals - 1, '9') + "." + std::string(decimals, '9');
}

namespace {

std::string Str(const std::string& what, int width, int decimals) {
  std::string e = "STR(" + what + "," + std::to_string(width);
  if (decimals != 0) e += "," + std::to_string(decimals);
  return e + ")";
}

}  // namespace

xbase::Result<std::string> SpellKeyPart(const catalog::KeyPart& part) {
  switch (part.type) {
    case 'N':
      if (part.descending) {
        return Str(LargestValueText(part.width, part.decimals) + "-" + part.field,
                   part.width + 1, part.decimals);
      }
      return Str(part.field, part.width, part.decimals);
    case 'C':
      return part.descending ? "TZDESC(" + part.field + ")" : part.field;
    case 'D':
      return part.descending ? "TZDDESC(" + part.field + ")" : "DTOS(" + part.field + ")";
    case 'T':
      return part.descending ? "TZDDESC(" + part.field + ")" : "TTOC(" + part.field + ",1)";
    case catalog::kDateOrDateTime:
      if (part.descending) return "TZDDESC(" + part.field + ")";
      break;
  }
  return xbase::Status::InvalidArgument(
      "Key part " + part.field + " has no encoding for its type '" + std::string(1, part.type) +
          (part.descending ? "' descending." : "' ascending."),
      err::kUnknownKeyType);
}

xbase::Result<std::string> SpellKey(const std::vector<catalog::KeyPart>& parts) {
  std::string e;
  for (const catalog::KeyPart& p : parts) {
    xbase::Result<std::string> part = SpellKeyPart(p);
    if (!part.ok()) return part.status();
    if (!e.empty()) e += "+";
    e += *part;
  }
  return e;
}

}  // namespace reorg
