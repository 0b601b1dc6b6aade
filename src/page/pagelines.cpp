#include "page/pagelines.h"

#include <cstring>

namespace ranfold {

// Doubles the room of the marks, keeping those already there.
bool PageLines::growmarks() {
  std::size_t want = capacity_ == 0 ? 4096 : capacity_ * 2;
  auto* bad = static_cast<Byte*>(std::realloc(bad_.get(), want));
  if (bad == nullptr) return false;
  (void)bad_.release();
  bad_.reset(bad);
  capacity_ = want;
  return true;
}

// The same for the rows.
bool PageLines::growrows() {
  std::size_t want = rowlines_ == 0 ? 4096 : rowlines_ * 2;
  auto* rows = static_cast<Byte*>(std::realloc(rows_.get(), want * bytes_));
  if (rows == nullptr) return false;
  (void)rows_.release();
  rows_.reset(rows);
  rowlines_ = want;
  room_ = want * bytes_;
  return true;
}

Bool PageLines::collect(ScanRef scan, Bool bad) {
  // A Word counts the lines; the decoder goes on in a new entry before.
  if (count_ == 0xFFFF) return FALSE;
  if (count_ >= capacity_ && !growmarks()) return FALSE;
  if (count_ < keep_) {
    if (count_ >= rowlines_ && !growrows()) return FALSE;
    std::memcpy(rows_.get() + static_cast<std::size_t>(count_) * bytes_, scan, bytes_);
    held_ = static_cast<Word>(count_ + 1);
  }
  bad_[count_] = bad ? 1 : 0;
  ++count_;
  return TRUE;
}

void PageLines::clear(Word bytes) {
  count_ = 0;
  held_ = 0;
  keep_ = ALL;
  columnsdamaged_ = 0;
  columns_ = 0;
  if (bytes == bytes_) return;
  // The room already taken holds as many lines of the new width as fit.
  bytes_ = bytes;
  rowlines_ = room_ / bytes;
}

}  // namespace ranfold
