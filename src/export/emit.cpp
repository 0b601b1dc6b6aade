/*
 * Sends each text straight to its stream or appends it to one string of records, as a switch
 * shared by the process decides. keep_texts turns the switch, take_texts hands over the collected
 * string, and say_texts walks such a string and writes its records.
 */
#include "export/emit.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "export/progress.h"

namespace ranfold::exporter {
namespace {

bool keeping = false;
std::string kept;

// Each kept text: the stream ('o' or 'e'), its length in 4 bytes, the text.
void keep(char stream, const std::string& text) {
  std::uint32_t n = static_cast<std::uint32_t>(text.size());
  char len[4];
  std::memcpy(len, &n, 4);
  // "hi" for standard output takes 7 bytes: the letter o, four of length in the machine's own byte
  // order, and two of text.
  kept += stream;
  kept.append(len, 4);
  kept += text;
}

void write(char stream, const std::string& text) {
  // The progress display is cleared first, so that the text doesn't mix with it.
  progress::clear();
  std::FILE* f = stream == 'o' ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

}  // namespace

void emit_out(const std::string& text) { keeping ? keep('o', text) : write('o', text); }
void emit_err(const std::string& text) { keeping ? keep('e', text) : write('e', text); }

void keep_texts(bool on) { keeping = on; }

std::string take_texts() {
  std::string out;
  // The swap leaves the store empty, so no text is handed over twice.
  out.swap(kept);
  return out;
}

void say_texts(const std::string& texts) {
  std::size_t at = 0;
  while (at + 5 <= texts.size()) {
    char stream = texts[at];
    std::uint32_t n = 0;
    std::memcpy(&n, texts.data() + at + 1, 4);
    at += 5;
    // A length beyond the end is cut to the bytes that remain, which keeps the last step inside
    // the string.
    if (n > texts.size() - at) n = static_cast<std::uint32_t>(texts.size() - at);
    write(stream, texts.substr(at, n));
    at += n;
  }
}

}  // namespace ranfold::exporter
