/*
 * Keeps the tags of a table's open index files as one flat list, walks and searches the one chosen
 * as the order, and updates them as records change. Refresh() rebuilds the list when files are
 * added or dropped, and Keys() loads a tag's entries and checks them on first use. Moves remember
 * the entry they ended on, stamped with a generation number that changes of keys raise, so a stale
 * position is worked out again from the record. Updates come in pairs: BeforeUpdate() saves the
 * old keys and AfterUpdate() compares them with the new.
 */
#include "platform/xbase/cdx_index_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/runtime/error.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_index_set_internal.h"
#include "platform/xbase/file_handle.h"
#include "platform/xbase/tag_sorter.h"

namespace xbase {

namespace err = runtime::err;

CdxIndexSet::CdxIndexSet(Table& table, const KeyFunctions& functions)
    : table_(table), functions_(functions), view_(std::make_unique<View>(table)) {}

// Defined here because destroying view_ and tags_ needs the full types, which the internal header
// supplies.
CdxIndexSet::~CdxIndexSet() = default;

void CdxIndexSet::AddFile(std::unique_ptr<CdxFile> file, bool structural) {
  if (structural) structural_ = file.get();
  files_.push_back(std::move(file));
  Refresh();
}

void CdxIndexSet::DropFile(CdxFile* file) {
  if (file == structural_) structural_ = nullptr;
  std::erase_if(files_, [file](const std::unique_ptr<CdxFile>& f) { return f.get() == file; });
  Refresh();
}

CdxFile* CdxIndexSet::structural() const { return structural_; }

CdxFile* CdxIndexSet::FileAt(const std::filesystem::path& path) const {
  for (const auto& f : files_) {
    std::error_code ec;
    // One file may be spelled two ways, so the file system is asked as well. For a file that
    // exists only in memory so far, equivalent() gives false, and only the plain comparison can
    // find it.
    if (f->path() == path || std::filesystem::equivalent(f->path(), path, ec)) return f.get();
  }
  return nullptr;
}

// Rebuilds the tag list from the files, keeping the order by name.
void CdxIndexSet::Refresh() {
  std::string order = this->order();
  std::vector<Tag> tags;
  for (const auto& f : files_) {
    for (size_t i = 0; i < f->tag_count(); ++i) {
      Tag t;
      t.file = f.get();
      t.index = i;
      for (const Tag& old : tags_) {
        // A tag with the same file, name and key text keeps its checked mark, so its record
        // numbers are not tested again after each rebuild of the list.
        if (old.file == t.file && old.info().name == f->tag(i).name && old.key &&
            old.key->text() == f->tag(i).key_expr) {
          t.checked = old.checked;
        }
      }
      Result<KeyExpression> key = KeyExpression::Compile(f->tag(i).key_expr, *view_, functions_);
      // A key that does not compile leaves the tag in the list with its error: it can still be
      // found by name, but choosing it as the order or updating it is refused.
      if (key.ok()) t.key = *key; else t.status = key.status();
      // Another writer's tag on a number or date: its keys are binary.
      if (key.ok() && key->type() != 'C' && !t.checked) f->SetBinaryKeys(i);
      if (t.status.ok() && !f->tag(i).for_expr.empty()) {
        Result<KeyExpression> filter = KeyExpression::Compile(f->tag(i).for_expr, *view_, functions_);
        if (filter.ok()) t.filter = *filter; else t.status = filter.status();
      }
      tags.push_back(std::move(t));
    }
  }
  tags_ = std::move(tags);
  order_ = -1;
  if (!order.empty()) {
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i].info().name == order) order_ = static_cast<int>(i);
    }
  }
  ++generation_;
}

CdxIndexSet::Tag* CdxIndexSet::FindTag(std::string_view name) {
  for (Tag& t : tags_) {
    if (runtime::EqualsNoCase(t.info().name, runtime::Trim(name))) return &t;
  }
  return nullptr;
}

Status CdxIndexSet::Compiled(const Tag& t) const { return t.status; }

// Stricter than Compiled(): a tag may be fit to walk and still not to update. New keys must have
// exactly the stored length, so an expression 12 wide over entries of 10 is refused, as is a key
// that is not text.
Status CdxIndexSet::Maintainable(const Tag& t) const {
  if (!t.status.ok()) return t.status;
  if (t.key->type() != 'C' || t.key->width() != t.info().key_length || t.info().foreign_collation) {
    return Status::NotSupported("Index tag " + t.info().name + " of " + t.file->path().filename().string() +
                                " cannot be kept up to date by this engine; rebuild it.");
  }
  return Status::OK();
}

Result<TagKeys*> CdxIndexSet::Keys(Tag& t) {
  Result<TagKeys*> keys = t.file->Keys(t.index);
  if (!keys.ok() || t.checked) return keys;
  // With 100 records, an entry for record 101 means that index and table do not belong together.
  // checked then stays false, so the next use tests the tag again.
  if (!(*keys)->RecnosWithin(1, table_.record_count())) {
    return Status::Corruption("Index file " + t.file->path().filename().string() +
                              " does not match the table (tag " + t.info().name + ").");
  }
  t.checked = true;
  return keys;
}

std::optional<std::string> CdxIndexSet::KeyOf(const Tag& t) {
  if (t.filter && !t.filter->EvaluateCondition(*view_)) return std::nullopt;
  std::string key;
  t.key->EvaluateKey(*view_, &key);
  return key;
}


Status CdxIndexSet::Remove(std::string_view name) {
  Tag* t = FindTag(name);
  if (t == nullptr) {
    return Status::NotFound("Index tag '" + std::string(name) + "' is not found.", err::kTagNotFound);
  }
  CdxFile* file = t->file;
  Status s = file->DeleteTag(t->index);
  if (!s.ok()) return s;
  if (file == structural_ && file->tag_count() == 0) {
    // A structural file made in memory may never have been written, so its absence on disk counts
    // as removed.
    if (int e = runtime::Files().Remove(file->path()); e != 0 && e != -ENOENT)
      return WriteFailure(-e, file->path().filename().string());
    for (size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].get() == file) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    structural_ = nullptr;
    Refresh();
    return table_.SetStructuralIndexFlag(false);
  }
  s = file->Save();
  Refresh();
  return s;
}

std::string CdxIndexSet::order() const { return order_ < 0 ? "" : tags_[static_cast<size_t>(order_)].info().name; }

Status CdxIndexSet::SetOrder(std::string_view name) {
  if (runtime::Trim(name).empty()) {
    order_ = -1;
    return Status::OK();
  }
  Tag* t = FindTag(name);
  if (t == nullptr) {
    return Status::NotFound("Index tag '" + runtime::ToUpperAscii(name) + "' is not found.", err::kTagNotFound);
  }
  Status s = Compiled(*t);
  if (!s.ok()) return s;
  // A tag this engine built is read when it is walked; another's is read
  // and checked now.
  if (!t->checked) {
    Result<TagKeys*> keys = Keys(*t);
    if (!keys.ok()) return keys.status();
  }
  order_ = static_cast<int>(t - tags_.data());
  // The kept position points into the former order's keys. The largest value stands for no
  // position, as generation_ counts up from 0.
  nav_generation_ = ~uint64_t{0};
  return Status::OK();
}

Result<uint32_t> CdxIndexSet::First() {
  if (order_ < 0) return 0u;
  Tag& t = tags_[static_cast<size_t>(order_)];
  if (t.checked && !t.info().descending && !t.file->KeysHeld(t.index)) {
    // Its first record alone, without reading the tag.
    nav_generation_ = ~uint64_t{0};
    // No entry position comes with this number, so the next step looks the record up by its key in
    // Locate().
    return t.file->FirstRecno(t.index);
  }
  Result<TagKeys*> keys = Keys(t);
  if (!keys.ok()) return keys.status();
  TagKeys& k = **keys;
  TagKeys::Pos p = t.info().descending ? k.Last() : k.Begin();
  if (k.AtEnd(p)) return 0u;
  nav_pos_ = p;
  nav_recno_ = k.recno(p);
  nav_generation_ = generation_;
  return nav_recno_;
}

Result<uint32_t> CdxIndexSet::Last() {
  if (order_ < 0) return 0u;
  Tag& t = tags_[static_cast<size_t>(order_)];
  Result<TagKeys*> keys = Keys(t);
  if (!keys.ok()) return keys.status();
  TagKeys& k = **keys;
  TagKeys::Pos p = t.info().descending ? k.Begin() : k.Last();
  if (k.AtEnd(p)) return 0u;
  nav_pos_ = p;
  nav_recno_ = k.recno(p);
  nav_generation_ = generation_;
  return nav_recno_;
}

Result<uint32_t> CdxIndexSet::Next(uint32_t recno) { return Step(recno, true); }
Result<uint32_t> CdxIndexSet::Prev(uint32_t recno) { return Step(recno, false); }

Result<uint32_t> CdxIndexSet::Step(uint32_t recno, bool forward) {
  if (order_ < 0) return 0u;
  Result<Place> at = Locate(recno);
  if (!at.ok()) return at.status();
  TagKeys& k = *at->keys;
  TagKeys::Pos p = at->pos;
  // Next in an ascending tag and Prev in a descending one both move up the stored keys. When the
  // record has no entry, the position is already the one after it: with keys A and C and a record
  // whose key is B, it is C, and stepping would skip C. Moving down needs no such test, since
  // Prev() from C gives A.
  if (forward != at->descending) {
    if (at->on_entry) k.Next(&p);
  } else if (!k.Prev(&p)) {
    return 0u;
  }
  if (k.AtEnd(p)) return 0u;
  nav_pos_ = p;
  nav_recno_ = k.recno(p);
  nav_generation_ = generation_;
  return nav_recno_;
}

Result<CdxIndexSet::Place> CdxIndexSet::Locate(uint32_t recno) {
  Tag& t = tags_[static_cast<size_t>(order_)];
  Result<TagKeys*> keys = Keys(t);
  if (!keys.ok()) return keys.status();
  Place at{*keys, nav_pos_, true, t.info().descending};
  // Holds only while no key has changed and the caller goes on from the record last returned.
  if (nav_generation_ == generation_ && nav_recno_ == recno) return at;
  // Where the record's key stands (or would stand, when its filter leaves
  // it out).
  if (table_.recno() != recno) {
    Status s = table_.Go(recno);
    if (!s.ok()) return s;
  }
  std::string key;
  t.key->EvaluateKey(*view_, &key);
  const TagKeys& k = *at.keys;
  at.pos = k.LowerBound(key, recno);
  at.on_entry = !k.AtEnd(at.pos) && k.recno(at.pos) == recno && k.key(at.pos) == key;
  return at;
}

Result<size_t> CdxIndexSet::NextRecords(uint32_t recno, std::span<uint32_t> out) {
  if (order_ < 0 || out.empty()) return size_t{0};
  Result<Place> at = Locate(recno);
  if (!at.ok()) return at.status();
  TagKeys& k = *at->keys;
  TagKeys::Pos p = at->pos;
  const bool on_entry = at->on_entry;
  const bool forward = !at->descending;
  size_t n = 0;
  if (forward) {
    if (on_entry) k.Next(&p);
    for (; n < out.size() && !k.AtEnd(p); k.Next(&p)) {
      out[n++] = k.recno(p);
      // Follows the record just handed out, not p, which the loop moves one further. A next call
      // from the last record given then resumes without a search.
      nav_pos_ = p;
    }
  } else {
    while (n < out.size() && k.Prev(&p)) {
      out[n++] = k.recno(p);
      nav_pos_ = p;
    }
  }
  if (n > 0) {
    nav_recno_ = out[n - 1];
    nav_generation_ = generation_;
  }
  return n;
}

Result<IndexSet::SeekResult> CdxIndexSet::Seek(const runtime::Value& value) {
  SeekResult r;
  if (order_ < 0) return r;
  Tag& t = tags_[static_cast<size_t>(order_)];
  if (!value.is_text()) {
    return Status::InvalidArgument("Data type mismatch in seek on tag " + t.info().name + ".",
                                   err::kDataTypeMismatch);
  }
  Result<TagKeys*> keys = Keys(t);
  if (!keys.ok()) return keys.status();
  TagKeys& k = **keys;
  std::string_view sought(value.text());
  // A longer value could never equal a stored key: with a key length of 3, SMITH is sought as SMI.
  // A shorter value matches as a prefix.
  if (sought.size() > k.key_length()) sought = sought.substr(0, k.key_length());
  auto matches = [&](TagKeys::Pos p) { return !k.AtEnd(p) && k.key(p).substr(0, sought.size()) == sought; };
  TagKeys::Pos p;
  if (!t.info().descending) {
    p = k.LowerBoundPrefix(sought);
    r.found = matches(p);
  } else {
    // In descending order the first match is the last one stored.
    p = k.UpperBoundPrefix(sought);
    // With A, B, B, C stored and B sought, the upper bound is C and one step back is the second B.
    if (!k.Prev(&p)) return r;
    r.found = matches(p);
  }
  // Without a match the result still carries the next record in walking order, with found false:
  // with keys A and C, seeking B gives C when ascending and A when descending.
  if (k.AtEnd(p)) return r;
  r.recno = k.recno(p);
  nav_pos_ = p;
  nav_recno_ = r.recno;
  nav_generation_ = generation_;
  return r;
}

std::optional<std::string> CdxIndexSet::CurrentKey() {
  if (order_ < 0 || nav_generation_ != generation_ || nav_recno_ != table_.recno()) return std::nullopt;
  Result<TagKeys*> keys = Keys(tags_[static_cast<size_t>(order_)]);
  if (!keys.ok() || (*keys)->AtEnd(nav_pos_)) return std::nullopt;
  return std::string((*keys)->key(nav_pos_));
}

uint32_t CdxIndexSet::Ahead(int n) {
  if (order_ < 0 || nav_generation_ != generation_) return 0;
  Tag& t = tags_[static_cast<size_t>(order_)];
  Result<TagKeys*> keys = t.file->Keys(t.index);
  if (!keys.ok()) return 0;
  const TagKeys& k = **keys;
  TagKeys::Pos p = nav_pos_;
  // A descending tag turns the direction round: n = -2 there goes two entries up the stored keys.
  // Only a local copy of the position moves, so the walk itself keeps its place.
  bool forward = (n > 0) != t.info().descending;
  for (int i = n > 0 ? n : -n; i > 0; --i) {
    if (forward) k.Next(&p);
    else if (!k.Prev(&p)) return 0;
    if (k.AtEnd(p)) return 0;
  }
  return k.recno(p);
}

Status CdxIndexSet::Flush() { return SaveAll(); }

Status CdxIndexSet::SaveAll() {
  Status first;
  for (const auto& f : files_) {
    Status s = f->Save();
    // One failed file does not keep the others from being written; the first error is reported.
    if (first.ok() && !s.ok()) first = s;
  }
  return first;
}

Status CdxIndexSet::Close() {
  Status s = SaveAll();
  if (!s.ok()) return s;  // kept in memory: a later Close writes them
  tags_.clear();
  files_.clear();
  structural_ = nullptr;
  order_ = -1;
  return s;
}

Status CdxIndexSet::BeforeUpdate(uint32_t recno) {
  old_keys_.clear();
  old_recno_ = recno;
  // old_keys_ gets one element per tag in the order of tags_, and AfterUpdate() pairs them by
  // index. A tag that cannot be updated ends the call before any key is touched.
  for (Tag& t : tags_) {
    Status s = Maintainable(t);
    if (!s.ok()) return s;
    Result<TagKeys*> keys = Keys(t);
    if (!keys.ok()) return keys.status();
    old_keys_.push_back(KeyOf(t));
  }
  return Status::OK();
}

Status CdxIndexSet::AfterUpdate(uint32_t recno) {
  if (recno != old_recno_ || old_keys_.size() != tags_.size()) {
    return Status::InvalidArgument("Index update without its old keys (record " + std::to_string(recno) + ").");
  }
  for (size_t i = 0; i < tags_.size(); ++i) {
    Tag& t = tags_[i];
    std::optional<std::string> now = KeyOf(t);
    // An edit that alters no key leaves generation_ alone, so a walk over the records keeps its
    // position.
    if (now == old_keys_[i]) continue;
    TagKeys* k = *Keys(t);  // loaded by BeforeUpdate
    if (old_keys_[i]) k->Erase(*old_keys_[i], recno);
    if (now) {
      // Record numbers start at 1, so searching with 0 finds the first entry of this key,
      // whichever record holds it. In a unique tag that entry stays and this record gets none.
      TagKeys::Pos p = k->LowerBound(*now, 0);
      bool taken = t.info().unique && !k->AtEnd(p) && k->key(p) == *now;
      if (!taken) k->Insert(*now, recno);
    }
    t.file->MarkChanged(t.index);
    ++generation_;
  }
  old_keys_.clear();
  return Status::OK();
}

Status CdxIndexSet::AfterAppend(uint32_t recno) {
  for (Tag& t : tags_) {
    Status s = Maintainable(t);
    if (!s.ok()) return s;
    Result<TagKeys*> keys = Keys(t);
    if (!keys.ok()) return keys.status();
    std::optional<std::string> now = KeyOf(t);
    if (!now) continue;
    TagKeys& k = **keys;
    TagKeys::Pos p = k.LowerBound(*now, 0);
    if (t.info().unique && !k.AtEnd(p) && k.key(p) == *now) continue;
    k.Insert(*now, recno);
    t.file->MarkChanged(t.index);
    ++generation_;
  }
  return Status::OK();
}

Status CdxIndexSet::AfterPack() {
  std::vector<Job> jobs;
  for (Tag& t : tags_) {
    Status s = Maintainable(t);
    if (!s.ok()) return s;
    // The jobs point at expressions inside tags_, so the list must not be rebuilt before Collect()
    // returns.
    jobs.push_back({&*t.key, t.filter ? &*t.filter : nullptr, t.info().unique, SortedKeys(t.info().key_length)});
  }
  Status s = Collect(jobs);
  if (!s.ok()) return s;
  for (size_t i = 0; i < tags_.size(); ++i) {
    Tag& t = tags_[i];
    t.file->PutTag(t.info(), std::move(jobs[i].keys));  // in its place: the same name
    t.checked = true;
  }
  ++generation_;
  return table_.Go(0);
}

Status CdxIndexSet::AfterZap() {
  for (Tag& t : tags_) {
    // Goes round Keys(), whose check against the record count could refuse a tag that is to be
    // emptied anyway.
    Result<TagKeys*> keys = t.file->Keys(t.index);
    if (keys.ok()) {
      (*keys)->Clear();
    } else {
      // A damaged tag is emptied all the same.
      t.file->PutTag(t.info(), TagKeys(t.info().key_length));
    }
    t.file->MarkChanged(t.index);
  }
  ++generation_;
  return Status::OK();
}

}  // namespace xbase
