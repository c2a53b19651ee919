// The XML reader on any bytes: parse, then every node's name, text and an
// attribute, down to a fixed depth.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xml/xml_document.h"

namespace {

void Walk(const xml::Node& node, int depth) {
  if (!node.valid() || depth > 64) return;
  (void)node.is_element();
  (void)node.tag_name();
  (void)node.attribute("Id");
  (void)node.text();
  for (size_t i = 0; i < node.child_count(); ++i) Walk(node.child(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto doc = xml::Document::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (doc) Walk(doc->root(), 0);
  return 0;
}
