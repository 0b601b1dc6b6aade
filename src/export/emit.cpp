/*
 * Each text is either printed at once or packed into one string of records, which another Emitter
 * can print later in the same order.
 */
#include "export/emit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "export/progress.h"

namespace ranfold::exporter {

// Each kept text: the stream ('o' or 'e'), its length in 4 bytes, the text.
void Emitter::keep(char stream, const std::string& text) {
  std::uint32_t n = static_cast<std::uint32_t>(text.size());
  char len[4];
  // The length is in the machine's own byte order, which say_texts reads back the same way; "ok"
  // takes 1 + 4 + 2 = 7 bytes.
  std::memcpy(len, &n, 4);
  kept_ += stream;
  kept_.append(len, 4);
  kept_ += text;
}

void Emitter::write(char stream, const std::string& text) {
  if (bar_ != nullptr) bar_->clear();
  std::FILE* f = stream == 'o' ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

std::string Emitter::take_texts() {
  std::string out;
  out.swap(kept_);
  return out;
}

void Emitter::say_texts(const std::string& texts) {
  std::size_t at = 0;
  while (at + 5 <= texts.size()) {
    char stream = texts[at];
    std::uint32_t n = 0;
    std::memcpy(&n, texts.data() + at + 1, 4);
    at += 5;
    // A record cut short gives what is left of it.
    if (n > texts.size() - at) n = static_cast<std::uint32_t>(texts.size() - at);
    write(stream, texts.substr(at, n));
    at += n;
  }
}

}  // namespace ranfold::exporter
