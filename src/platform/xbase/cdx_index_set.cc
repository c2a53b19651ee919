#include "platform/xbase/cdx_index_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/runtime/error.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/file_handle.h"
#include "platform/xbase/tag_sorter.h"
#include "platform/xbase/work_threads.h"

namespace xbase {

namespace err = runtime::err;

// A record of the table as key expressions see it: the current one, or
// the stored bytes of one given by set_record().
class CdxIndexSet::View : public RecordView {
 public:
  explicit View(const Table& table) : table_(table) {}
  void set_record(const uint8_t* record) { record_ = record; }
  std::optional<KeyField> FindField(std::string_view name) const override {
    int i = table_.FieldIndex(name);
    if (i < 0) return std::nullopt;
    const Field& f = table_.fields()[static_cast<size_t>(i)];
    return KeyField{i, f.type, f.width, f.decimals};
  }
  runtime::Value FieldValue(int index) const override {
    Result<runtime::Value> v = record_ ? table_.GetFrom(record_, static_cast<size_t>(index))
                                       : table_.Get(static_cast<size_t>(index));
    return v.ok() ? *v : runtime::Value();
  }
  std::optional<std::string_view> RawField(int index) const override {
    const Field& f = table_.fields()[static_cast<size_t>(index)];
    if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'D') return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(record_ ? record_ : table_.record()) + f.offset,
                            static_cast<size_t>(f.width));
  }

 private:
  const Table& table_;
  const uint8_t* record_ = nullptr;
};

struct CdxIndexSet::Tag {
  CdxFile* file = nullptr;
  size_t index = 0;
  std::optional<KeyExpression> key;
  std::optional<KeyExpression> filter;
  Status status;         // why the key or filter did not compile
  bool checked = false;  // record numbers checked against the table
  const CdxTagInfo& info() const { return file->tag(index); }
};

CdxIndexSet::CdxIndexSet(Table& table, const KeyFunctions& functions)
    : table_(table), functions_(functions), view_(std::make_unique<View>(table)) {}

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
        if (old.file == t.file && old.info().name == f->tag(i).name && old.key &&
            old.key->text() == f->tag(i).key_expr) {
          t.checked = old.checked;
        }
      }
      Result<KeyExpression> key = KeyExpression::Compile(f->tag(i).key_expr, *view_, functions_);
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

namespace {

// Records are read this many bytes at a time.
constexpr size_t kChunkBytes = 4 << 20;

// A key made of stored bytes (KeyExpression::stored_parts), as offsets
// into the record.
struct Slice {
  uint32_t offset;
  uint32_t width;
  bool number;
  int decimals;
};

}  // namespace

// One pass over the records, a chunk at a time: each chunk's keys go to
// every job's sorter, the work side by side on threads: the jobs whose key
// is made of stored bytes together, a record at a time, in slices of the
// chunk; any other job whole. Then each job's keys are sorted. The work
// shares nothing but the chunk, which no one changes meanwhile.
Status CdxIndexSet::Collect(std::span<Job> jobs) {
  const uint32_t count = table_.record_count();
  const size_t length = table_.record_length();
  const uint64_t work = static_cast<uint64_t>(count) * jobs.size();
  const unsigned threads = std::min<unsigned>(kMaxWorkThreads, static_cast<unsigned>(work / kKeysPerWorkThread) + 1);
  std::vector<TagSorter> sorters;
  std::vector<std::vector<Slice>> slices(jobs.size());
  for (size_t j = 0; j < jobs.size(); ++j) {
    const Job& job = jobs[j];
    sorters.emplace_back(job.key->width());
    sorters.back().Reserve(count);
    if (job.filter != nullptr) continue;
    for (const KeyExpression::StoredPart& part : job.key->stored_parts()) {
      const Field& f = table_.fields()[static_cast<size_t>(part.field)];
      slices[j].push_back({f.offset, part.width, part.number, part.decimals});
    }
  }
  std::vector<size_t> stored;  // the jobs whose keys are stored bytes
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (!slices[j].empty()) stored.push_back(j);
  }
  const uint32_t per_chunk = static_cast<uint32_t>(std::max<size_t>(1, kChunkBytes / std::max<size_t>(1, length)));
  std::vector<uint8_t> chunk;
  std::vector<char*> outs(jobs.size());  // where the chunk's keys of each stored job go
  // The keys of every stored job for records [from, to) of the chunk, a
  // record at a time: from the stored bytes where they serve, else through
  // the key.
  auto stored_keys = [&](uint32_t from, uint32_t to) {
    View view(table_);
    std::string evaluated;
    for (uint32_t i = from; i < to; ++i) {
      const uint8_t* rec = chunk.data() + static_cast<size_t>(i) * length;
      for (size_t j : stored) {
        const KeyExpression& key = *jobs[j].key;
        char* const out = outs[j] + size_t{i} * key.width();
        char* at = out;
        bool plain = true;
        for (const Slice& part : slices[j]) {
          const auto* p = reinterpret_cast<const char*>(rec + part.offset);
          if (part.number && !PlainNumberText(std::string_view(p, part.width), part.decimals)) {
            plain = false;
            break;
          }
          std::memcpy(at, p, part.width);
          at += part.width;
        }
        if (plain) continue;
        view.set_record(rec);
        key.EvaluateKey(view, &evaluated);
        std::memcpy(out, evaluated.data(), key.width());
      }
    }
  };
  for (uint32_t first = 1; first <= count; first += per_chunk) {
    const uint32_t n = std::min(per_chunk, count - first + 1);
    Status s = table_.ReadRecords(first, n, &chunk);
    if (!s.ok()) return s;
    // The tasks of this chunk: slices of its records for the stored jobs
    // (job < 0), each other job whole.
    struct Task {
      ptrdiff_t job;
      uint32_t from, to;
    };
    std::vector<Task> tasks;
    for (size_t j : stored) outs[j] = sorters[j].AddRun(first, n);
    if (!stored.empty()) {
      const uint32_t per_slice = (n + threads - 1) / threads;
      for (uint32_t from = 0; from < n; from += per_slice) tasks.push_back({-1, from, std::min(n, from + per_slice)});
    }
    for (size_t j = 0; j < jobs.size(); ++j) {
      if (slices[j].empty()) tasks.push_back({static_cast<ptrdiff_t>(j), 0, n});
    }
    ForEachOn(threads, tasks.size(), [&](size_t t) {
      const Task& task = tasks[t];
      if (task.job < 0) return stored_keys(task.from, task.to);
      const Job& job = jobs[static_cast<size_t>(task.job)];
      View view(table_);
      std::string key;
      for (uint32_t i = task.from; i < task.to; ++i) {
        view.set_record(chunk.data() + static_cast<size_t>(i) * length);
        if (job.filter != nullptr && !job.filter->EvaluateCondition(view)) continue;
        job.key->EvaluateKey(view, &key);
        sorters[static_cast<size_t>(task.job)].Add(key, first + i);
      }
    });
  }
  ForEachOn(std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())), jobs.size(),
            [&](size_t j) { jobs[j].keys = sorters[j].Sort(jobs[j].unique); });
  return Status::OK();
}

Status CdxIndexSet::Build(CdxFile* file, std::string_view name, std::string_view key_expr) {
  const TagSpec tag{std::string(name), std::string(key_expr)};
  size_t built = 0;
  return BuildEach(file, std::span<const TagSpec>(&tag, 1), &built);
}

Status CdxIndexSet::BuildEach(CdxFile* file, std::span<const TagSpec> tags, size_t* built) {
  *built = 0;
  std::vector<CdxTagInfo> infos;
  std::vector<KeyExpression> keys;
  Status failure;
  for (const TagSpec& spec : tags) {
    std::string tag = runtime::ToUpperAscii(runtime::Trim(spec.name));
    if (tag.empty() || tag.size() > cdx::kTagNameLength) {
      failure = Status::InvalidArgument("Invalid tag name '" + spec.name + "'.", err::kInvalidArgument);
      break;
    }
    Result<KeyExpression> key = KeyExpression::Compile(spec.key_expr, *view_, functions_);
    if (!key.ok()) {
      failure = key.status();
      break;
    }
    if (key->type() != 'C') {
      failure = Status::NotSupported("Only character keys are supported: " + key->text() + ".");
      break;
    }
    if (key->width() == 0 || key->width() > cdx::kMaxKeyLength) {
      failure = Status::InvalidArgument("Key too long: " + key->text() + ".", 112);
      break;
    }
    infos.push_back({tag, key->text(), "", key->width(), false, false, false});
    keys.push_back(std::move(*key));
  }
  if (keys.empty()) return failure;
  std::vector<Job> jobs;
  for (const KeyExpression& k : keys) jobs.push_back({&k, nullptr, false, SortedKeys(k.width())});
  Status s = Collect(jobs);
  if (!s.ok()) return s;
  // A file with nothing else unsaved goes back to what is on the disk when
  // it cannot be written: no later save repeats the failure.
  const bool clean = !file->dirty() || file->tag_count() == 0;
  for (size_t i = 0; i < jobs.size(); ++i) file->PutTag(infos[i], std::move(jobs[i].keys));
  s = file->Save();
  if (!s.ok() && clean) (void)file->Revert();
  Refresh();
  if (!s.ok()) return s;
  for (const CdxTagInfo& info : infos) {
    if (Tag* t = FindTag(info.name)) t->checked = true;
  }
  *built = keys.size();
  s = SetOrder(infos.back().name);
  return s.ok() ? failure : s;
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
  nav_generation_ = ~uint64_t{0};
  return Status::OK();
}

Result<uint32_t> CdxIndexSet::First() {
  if (order_ < 0) return 0u;
  Tag& t = tags_[static_cast<size_t>(order_)];
  if (t.checked && !t.info().descending && !t.file->KeysHeld(t.index)) {
    // Its first record alone, without reading the tag.
    nav_generation_ = ~uint64_t{0};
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
  if (sought.size() > k.key_length()) sought = sought.substr(0, k.key_length());
  auto matches = [&](TagKeys::Pos p) { return !k.AtEnd(p) && k.key(p).substr(0, sought.size()) == sought; };
  TagKeys::Pos p;
  if (!t.info().descending) {
    p = k.LowerBoundPrefix(sought);
    r.found = matches(p);
  } else {
    // In descending order the first match is the last one stored.
    p = k.UpperBoundPrefix(sought);
    if (!k.Prev(&p)) return r;
    r.found = matches(p);
  }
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
    if (now == old_keys_[i]) continue;
    TagKeys* k = *Keys(t);  // loaded by BeforeUpdate
    if (old_keys_[i]) k->Erase(*old_keys_[i], recno);
    if (now) {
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
