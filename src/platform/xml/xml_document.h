// xml::Document and xml::Node: a parsed XML document, read through libxml2.
//
// Parsing never reaches outside the bytes it is given: no network and no
// outside loads of any kind, and a document with a document type
// declaration (an internal subset or an external one) is refused, so no
// entity but the five predefined ones can occur. A node's text is never
// longer than the document's own. libxml2's own limits (nesting depth)
// make a hostile document fail to parse.
//
// Encoding: a document is read in the encoding it declares (UTF-8 when it
// declares none). Bytes that are not UTF-8 at all, in a document that
// would be read as UTF-8, are read as Latin-1 instead: that is the text a
// writer of single-byte texts gives. Node texts come back as UTF-8.
//
// A Node is a view into its Document and lives as long as it.
#ifndef PLATFORM_XML_XML_DOCUMENT_H_
#define PLATFORM_XML_XML_DOCUMENT_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// libxml2's node type, kept out of this header.
struct _xmlNode;
struct _xmlDoc;

namespace xml {

class Node {
 public:
  Node() = default;
  bool valid() const { return node_ != nullptr; }
  // REQUIRES: valid() for everything below.
  bool is_element() const;
  // The tag name as written: the local name, preceded by the prefix and a
  // colon when the element has one ("dgi:Caratula").
  std::string tag_name() const;
  // The name without its prefix, and the namespace the element is in
  // (empty for none).
  std::string local_name() const;
  std::string namespace_uri() const;
  // The attribute of that name (without a namespace), or nullopt.
  std::optional<std::string> attribute(std::string_view name) const;
  // All text inside the node, its descendants' included.
  std::string text() const;
  // Child nodes of every kind, in document order, counted from 0.
  std::vector<Node> children() const;
  size_t child_count() const;
  // An invalid node when i >= child_count().
  Node child(size_t i) const;

 private:
  friend class Document;
  explicit Node(_xmlNode* node) : node_(node) {}
  _xmlNode* node_ = nullptr;
};

class Document {
 public:
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Parses `bytes`. nullptr when they are not a well-formed document;
  // `error`, when given, then says why.
  static std::unique_ptr<Document> Parse(std::string_view bytes, std::string* error = nullptr);

  Node root() const;

 private:
  explicit Document(_xmlDoc* doc) : doc_(doc) {}
  _xmlDoc* doc_;
};

}  // namespace xml

#endif  // PLATFORM_XML_XML_DOCUMENT_H_
