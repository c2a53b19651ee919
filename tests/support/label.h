// A readable, stable label for a row of a table of test cases, for its
// PrintTo: the row's text with every byte outside printable ASCII shown as
// '?', at most 60 characters. (Without a PrintTo, a row with pointers or
// strings is printed as its raw bytes, which change from run to run.)
#ifndef TESTS_SUPPORT_LABEL_H_
#define TESTS_SUPPORT_LABEL_H_

#include <string>
#include <string_view>

namespace testsupport {

inline std::string Label(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 60)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out.empty() ? "(empty)" : out;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_LABEL_H_
