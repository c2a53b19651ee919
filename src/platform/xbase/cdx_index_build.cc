// The one-pass build of a compound index's tags: every tag's keys from one
// pass over the records, then the file written once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_index_set.h"
#include "platform/xbase/cdx_index_set_internal.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/tag_sorter.h"
#include "platform/xbase/work_threads.h"

namespace xbase {

namespace err = runtime::err;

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

}  // namespace xbase
