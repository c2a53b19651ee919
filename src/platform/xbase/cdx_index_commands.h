// The index commands over a table: open its structural index, INDEX ON
// (one tag, or several from one pass), SET INDEX TO a named compound file,
// DELETE TAG.
#ifndef PLATFORM_XBASE_CDX_INDEX_COMMANDS_H_
#define PLATFORM_XBASE_CDX_INDEX_COMMANDS_H_

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/runtime/file_resolver.h"
#include "platform/xbase/cdx_index_set.h"
#include "platform/xbase/index_set.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/status.h"
#include "platform/xbase/table.h"

namespace xbase {

// What Table::Open calls to open a structural index. `functions` must
// outlive every table opened with it.
IndexSetOpener CdxIndexOpener(const KeyFunctions& functions);

// INDEX ON key TAG name [OF file]: builds the tag over every record of
// `table` (deleted ones included) and makes it the order. With no `file`
// it goes into the structural index, whose file the first tag creates and
// records in the table's header; with a `file` (resolved through `files`)
// it goes into that named compound file, which leaves the header alone. A
// tag of the same name in that file is replaced. It moves the table's
// current record: the work area goes to the top afterwards.
Status IndexOn(Table& table, const KeyFunctions& functions, std::string_view key_expr,
               std::string_view tag, const runtime::FileResolver* files = nullptr,
               std::string_view file = "");
// INDEX ON for several tags of the structural index at once: their keys
// from one pass over the records, the file written once. The tags are
// built in order up to the first that cannot be (a key that does not
// compile, say); *built says how many were, and the status is that tag's
// (OK when all were built). A failure to write the file builds none. The
// last tag built becomes the order; the work area goes to the top.
Status IndexOnEach(Table& table, const KeyFunctions& functions, std::span<const TagSpec> tags,
                   size_t* built);
// Opens the named compound file `file` with the table (its tags are then
// kept up to date as well); NotFound when it is missing.
Status OpenIndexFile(Table& table, const KeyFunctions& functions, const runtime::FileResolver& files,
                     std::string_view file);
// DELETE TAG: removes the tag from its file. When the structural index
// loses its last tag, its file is erased and the header flag cleared.
Status DeleteTag(Table& table, std::string_view tag);

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_INDEX_COMMANDS_H_
