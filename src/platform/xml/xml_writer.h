// xml::Writer: XML text built element by element, in memory.
//
// Layout: every element stands on a line of its own, without indentation,
// and every element gets an explicit end tag:
//
//   <Parent a="1">        StartElement("Parent"), Attribute("a", "1"),
//   <Leaf>text</Leaf>     Element("Leaf", "text"),
//   <Empty></Empty>       StartElement("Empty"), EndElement(),
//   </Parent>             EndElement()
//
// Each line ends with a line feed alone. Raw() appends text unchanged (an
// owner inserting the element text a child wrote), so a raw piece should
// end with its own line feed.
//
// Texts are bytes: element text and attribute values are written with
// '&', '<' and '>' (and '"' in attributes) as character entities; bytes
// above 127 pass unchanged, whatever their encoding. Control bytes that
// XML 1.0 cannot carry (below 32 but tab, line feed and carriage return)
// are left out. A name that is not an XML name, an attribute outside a
// start tag, or an end without a start is not written and makes ok()
// false.
#ifndef PLATFORM_XML_XML_WRITER_H_
#define PLATFORM_XML_XML_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

namespace xml {

class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Raw(std::string_view text);
  void StartElement(std::string_view name);
  // An attribute of the element just started, before any content.
  void Attribute(std::string_view name, std::string_view value);
  // A whole element whose content is `text`.
  void Element(std::string_view name, std::string_view text);
  // Closes the innermost open element.
  void EndElement();

  // Everything written so far (a start tag still open for attributes is
  // closed first).
  const std::string& text();
  // False once a call could not be written (see above).
  bool ok() const { return ok_; }
  // Elements started and not yet ended.
  size_t depth() const { return open_.size(); }

 private:
  // Ends a start tag left open for attributes.
  void CloseStartTag();
  // Writes "<name" after checking the name; false when it is no XML name.
  bool OpenTag(std::string_view name);

  std::string out_;
  std::vector<std::string> open_;
  bool start_open_ = false;
  bool ok_ = true;
};

// True when `name` can name an element or attribute: a letter, '_' or ':'
// (or any byte above 127) first, then those, digits, '-' and '.'.
bool IsXmlName(std::string_view name);

// Text with '&', '<', '>' written as entities (and '"' when `attribute`),
// and the control bytes XML 1.0 cannot carry left out.
std::string Escape(std::string_view text, bool attribute);

}  // namespace xml

#endif  // PLATFORM_XML_XML_WRITER_H_
