/*
 * String-only helpers that find the base name after the last slash and look for dots there, so
 * that a dotted directory is never taken for an extension.
 */
#include "platform/xbase/table_files.h"

namespace xbase {

namespace {

size_t BaseStart(std::string_view name) {
  size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string WithDefaultExtension(std::string_view name, std::string_view ext) {
  std::string_view base = name.substr(BaseStart(name));
  if (base.find('.') != std::string_view::npos) return std::string(name);
  return std::string(name) + std::string(ext);
}

std::string WithoutExtension(std::string_view name) {
  size_t start = BaseStart(name);
  size_t dot = name.find_last_of('.');
  // A dot before the base name belongs to a directory: "a.b/cli" is returned whole.
  if (dot == std::string_view::npos || dot < start) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string StemOf(std::string_view name) {
  std::string s = WithoutExtension(name);
  return s.substr(BaseStart(s));
}

}  // namespace xbase
