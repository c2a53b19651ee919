#include "platform/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlstring.h>

#include <climits>

namespace xml {

namespace {

// Every outside resource a document names (an external entity, a DTD, a
// URL) is refused.
xmlParserInputPtr RefuseLoad(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// Installs RefuseLoad for the life of the object (libxml2 keeps one loader
// for the process; the program parses on one thread).
class RefusingLoader {
 public:
  RefusingLoader() : saved_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(RefuseLoad); }
  ~RefusingLoader() { xmlSetExternalEntityLoader(saved_); }
  RefusingLoader(const RefusingLoader&) = delete;
  RefusingLoader& operator=(const RefusingLoader&) = delete;

 private:
  xmlExternalEntityLoader saved_;
};

// Keeps libxml2's messages without a parser context (an encoding that
// fails, say) off standard error for the life of the object; the parser's
// own errors reach the caller through the context.
void Ignore(void*, const char*, ...) {}

class SilentErrors {
 public:
  SilentErrors() : saved_(xmlGenericError), saved_context_(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, Ignore);
  }
  ~SilentErrors() { xmlSetGenericErrorFunc(saved_context_, saved_); }
  SilentErrors(const SilentErrors&) = delete;
  SilentErrors& operator=(const SilentErrors&) = delete;

 private:
  xmlGenericErrorFunc saved_;
  void* saved_context_;
};

// No network, no DTD loading, no entity substitution, no messages on
// standard error.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string Str(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : ""; }

xmlDocPtr ParseAs(std::string_view bytes, const char* encoding, std::string* error) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                    encoding, kParseOptions);
  if (doc && !ctxt->wellFormed) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  if (!doc && error) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    *error = e && e->message ? Str(reinterpret_cast<const xmlChar*>(e->message)) : "not well-formed";
    while (!error->empty() && error->back() == '\n') error->pop_back();
    if (e) *error += " (line " + std::to_string(e->line) + ")";
  }
  xmlFreeParserCtxt(ctxt);
  return doc;
}

// Well-formed UTF-8 as libxml2 judges it (a NUL byte ends the check; no
// document holds one).
bool IsUtf8(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  const std::string copy(bytes);
  return xmlCheckUTF8(reinterpret_cast<const xmlChar*>(copy.c_str())) != 0;
}

bool HasByteOrderMark(std::string_view b) {
  return (b.size() >= 2 && ((b[0] == '\xFE' && b[1] == '\xFF') || (b[0] == '\xFF' && b[1] == '\xFE')));
}

}  // namespace

Document::~Document() { xmlFreeDoc(doc_); }

std::unique_ptr<Document> Document::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = "document too large";
    return nullptr;
  }
  RefusingLoader refuse;
  SilentErrors silent;
  xmlDocPtr doc = ParseAs(bytes, nullptr, error);
  if (!doc && !HasByteOrderMark(bytes) && !IsUtf8(bytes)) {
    // Single-byte text under a UTF-8 (or no) declaration: read it as
    // Latin-1. A document that declares another encoding was read in it
    // already, and fails the same way again.
    std::string second_error;
    doc = ParseAs(bytes, "ISO-8859-1", &second_error);
  }
  if (!doc) return nullptr;
  if (!xmlDocGetRootElement(doc)) {
    xmlFreeDoc(doc);
    if (error) *error = "no root element";
    return nullptr;
  }
  // A document type declaration is the only way to entities and outside
  // loads; no document the program reads has one.
  if (xmlGetIntSubset(doc) != nullptr) {
    xmlFreeDoc(doc);
    if (error) *error = "document type declaration not accepted";
    return nullptr;
  }
  return std::unique_ptr<Document>(new Document(doc));
}

Node Document::root() const { return Node(xmlDocGetRootElement(doc_)); }

bool Node::is_element() const { return node_->type == XML_ELEMENT_NODE; }

std::string Node::tag_name() const {
  std::string name = Str(node_->name);
  if (node_->ns && node_->ns->prefix) return Str(node_->ns->prefix) + ":" + name;
  return name;
}

std::string Node::local_name() const { return Str(node_->name); }

std::string Node::namespace_uri() const {
  return is_element() && node_->ns ? Str(node_->ns->href) : std::string();
}

std::optional<std::string> Node::attribute(std::string_view name) const {
  if (!is_element()) return std::nullopt;
  const std::string n(name);
  xmlChar* v = xmlGetNoNsProp(node_, reinterpret_cast<const xmlChar*>(n.c_str()));
  if (!v) return std::nullopt;
  std::string out = Str(v);
  xmlFree(v);
  return out;
}

std::string Node::text() const {
  // The text and CDATA nodes below, in document order; an entity reference
  // is not followed, so the text is never longer than the document's own.
  std::string out;
  const xmlNode* n = node_;
  while (n != nullptr) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      out += Str(n->content);
    } else if (n->type == XML_ELEMENT_NODE && n->children != nullptr) {
      n = n->children;
      continue;
    }
    while (n != node_ && n->next == nullptr) n = n->parent;
    n = n == node_ ? nullptr : n->next;
  }
  return out;
}

size_t Node::child_count() const {
  size_t n = 0;
  for (xmlNodePtr c = node_->children; c; c = c->next) ++n;
  return n;
}

std::vector<Node> Node::children() const {
  std::vector<Node> out;
  for (xmlNodePtr c = node_->children; c; c = c->next) out.push_back(Node(c));
  return out;
}

Node Node::child(size_t i) const {
  xmlNodePtr c = node_->children;
  while (c && i > 0) {
    c = c->next;
    --i;
  }
  return Node(c);
}

}  // namespace xml
