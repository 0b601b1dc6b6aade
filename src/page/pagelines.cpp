#include "page/pagelines.h"

#include <cstring>
#include <memory>

namespace ranfold {
namespace {

struct Lines {
  std::unique_ptr<Byte[]> rows;  // `capacity` lines of `bytes`
  std::unique_ptr<Byte[]> bad;
  std::size_t capacity = 0;
  std::size_t room = 0;  // bytes of `rows`
  Word count = 0;
  Word bytes = SCANBYTES;
};

Lines lines_;

// Doubles the room, keeping the lines already there.
bool grow() {
  std::size_t want = lines_.capacity == 0 ? 4096 : lines_.capacity * 2;
  std::unique_ptr<Byte[]> rows(new (std::nothrow) Byte[want * lines_.bytes]);
  std::unique_ptr<Byte[]> bad(new (std::nothrow) Byte[want]);
  if (!rows || !bad) return false;
  if (lines_.count != 0) {
    std::memcpy(rows.get(), lines_.rows.get(), static_cast<std::size_t>(lines_.count) * lines_.bytes);
    std::memcpy(bad.get(), lines_.bad.get(), lines_.count);
  }
  lines_.rows = std::move(rows);
  lines_.bad = std::move(bad);
  lines_.capacity = want;
  lines_.room = want * lines_.bytes;
  return true;
}

}  // namespace

Bool collect_line(ScanRef scan, Bool bad) {
  // A Word counts the lines; the decoder goes on in a new entry before.
  if (lines_.count == 0xFFFF) return FALSE;
  if (lines_.count >= lines_.capacity && !grow()) return FALSE;
  std::memcpy(lines_.rows.get() + static_cast<std::size_t>(lines_.count) * lines_.bytes, scan, lines_.bytes);
  lines_.bad[lines_.count] = bad ? 1 : 0;
  ++lines_.count;
  return TRUE;
}

void clear_lines(Word bytes) {
  lines_.count = 0;
  if (bytes == lines_.bytes) return;
  // The room already taken holds as many lines of the new width as fit.
  lines_.bytes = bytes;
  lines_.capacity = lines_.room / bytes;
}

Word line_bytes() { return lines_.bytes; }
Word collected() { return lines_.count; }
Byte* collected_rows() { return lines_.rows.get(); }
const Byte* collected_marks() { return lines_.bad.get(); }

void release_lines() { lines_ = Lines{}; }

}  // namespace ranfold
