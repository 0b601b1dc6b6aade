#include "export/parallel.h"

#include <cstdint>
#include <cstring>

#include "export/emit.h"
#include "export/progress.h"
#include "export/text.h"
#include "host/workers.h"

namespace ranfold::exporter {
namespace {

// What a worker hands back for each file of its group.
struct FileDone {
  bool present = false;
  bool ok = false;
  unsigned pages = 0;
  std::string texts;  // as emit kept them
};

void put32(std::string& out, std::uint32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);
  out.append(b, 4);
}

bool get32(const std::string& in, std::size_t& at, std::uint32_t& v) {
  if (in.size() - at < 4) return false;
  std::memcpy(&v, in.data() + at, 4);
  at += 4;
  return true;
}

// In the worker: the group's files one after another, each file's texts
// kept for the parent.
std::string convert_group(Run& run, const std::vector<std::string>& faxes, const std::vector<std::size_t>& group) {
  run.bar.enable(false);
  run.emit.keep_texts(true);
  std::string out;
  for (std::size_t i : group) {
    unsigned pages = 0;
    bool ok = convert_file(run, faxes[i], pages);
    std::string texts = run.emit.take_texts();
    put32(out, static_cast<std::uint32_t>(i));
    out += ok ? '\1' : '\0';
    put32(out, pages);
    put32(out, static_cast<std::uint32_t>(texts.size()));
    out += texts;
  }
  return out;
}

// In the parent: the records of a group; files the worker did not get to
// report (it crashed or was killed) failed.
void take_group(Emitter& emit, const std::string& result, const std::vector<std::size_t>& group,
                const std::vector<std::string>& faxes, std::vector<FileDone>& done) {
  std::size_t at = 0;
  std::uint32_t index, pages, len;
  while (at < result.size() && get32(result, at, index) && at < result.size()) {
    bool ok = result[at++] == '\1';
    if (!get32(result, at, pages) || !get32(result, at, len) || result.size() - at < len || index >= done.size())
      break;
    done[index] = {true, ok, pages, result.substr(at, len)};
    at += len;
  }
  for (std::size_t i : group) {
    if (done[i].present) continue;
    emit.keep_texts(true);
    emit.err("ranfold-export: " + shown(faxes[i]) + ": the process converting it ended before it was done\n");
    emit.keep_texts(false);
    done[i] = {true, false, 0, emit.take_texts()};
  }
}

}  // namespace

bool side_by_side(Run& run, const std::vector<std::string>& faxes,
                  const std::vector<unsigned long long>& sizes,
                  const std::vector<std::vector<std::size_t>>& groups, unsigned jobs) {
  std::vector<FileDone> done(faxes.size());
  std::size_t next = 0;  // the first file whose texts are not yet said
  bool allgood = true;
  auto job = [&](std::size_t g) { return convert_group(run, faxes, groups[g]); };
  auto finished = [&](std::size_t g, const std::string& result, bool) {
    take_group(run.emit, result, groups[g], faxes, done);
    for (; next < done.size() && done[next].present; ++next) {
      run.emit.say_texts(done[next].texts);
      done[next].texts.clear();
      if (!done[next].ok) allgood = false;
      run.bar.add_done(sizes[next], done[next].pages);
    }
  };
  host::run_workers(groups.size(), jobs, job, finished, [&] { run.bar.tick(); });
  return allgood;
}

}  // namespace ranfold::exporter
