/*
 * Turns a two-dimensional array of runtime values into field specifications, checking the kind of
 * each cell but leaving names, type letters and widths for the table code to judge.
 */
#include "platform/xbase/field.h"

#include <cmath>

namespace xbase {

Result<std::vector<FieldSpec>> FieldSpecsFromArray(const runtime::Value& array) {
  if (!array.is_array())
    return Status::InvalidArgument("The structure is not an array", runtime::err::kDataTypeMismatch);
  const runtime::Array& a = array.array();
  if (a.columns() < 4 || a.rows() == 0)
    return Status::InvalidArgument("The structure array needs rows of four columns");
  std::vector<FieldSpec> out;
  for (size_t r = 0; r < a.rows(); ++r) {
    const runtime::Value &name = a.at(r, 0), &type = a.at(r, 1), &width = a.at(r, 2),
                         &dec = a.at(r, 3);
    // The empty test on the type protects the text()[0] below. Rows are numbered from 1 in the
    // message, and one bad row rejects the whole array.
    if (!name.is_text() || !type.is_text() || type.text().empty() || !width.is_number() ||
        !dec.is_number())
      return Status::InvalidArgument("Row " + std::to_string(r + 1) + " of the structure is invalid",
                                     runtime::err::kDataTypeMismatch);
    // Only the first letter of the type counts, and fractions are rounded, so a width of 9.6
    // becomes 10.
    out.push_back(FieldSpec{name.text(), type.text()[0], static_cast<int>(std::lround(width.number())),
                            static_cast<int>(std::lround(dec.number()))});
  }
  return out;
}

}  // namespace xbase
