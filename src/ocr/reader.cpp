/*
 * Prepares a fax page's picture for the recognition engine and maps the engine's boxes back to the
 * page's own rows. A read obtains the engine, copies the page with specks removed and rows
 * repeated, runs the engine on that copy and then divides the boxes' rows. Engine, failure message
 * and buffers stay in the Reader between pages, so two reads must not overlap on one Reader.
 */
#include "ocr/ocr.h"

#include <cstring>

#include "host/module.h"

namespace ranfold::ocr {
namespace {

constexpr char INSTALL[] =
    "on Debian: apt install libtesseract-dev tesseract-ocr-eng, then build Ranfold again";

// Rows this many times taller than the pixels are wide are repeated.
int row_factor(const Image& im) {
  if (im.ydpi <= 0 || im.xdpi <= 0) return 1;
  // Adding half the divisor rounds to the nearest whole factor: 204 by 98 gives 253 / 98 = 2, 204
  // by 196 gives 302 / 196 = 1.
  int f = (im.xdpi + im.ydpi / 2) / im.ydpi;
  return f < 1 ? 1 : (f > 4 ? 4 : f);
}

// Row r's black pixels as set bits; rows beyond the page are white.
const Byte* black_row(const Image& im, int r, std::vector<Byte>& room) {
  room.assign(im.stride, 0);
  if (r < 0 || r >= im.height) return room.data();
  const Byte* row = im.bits + static_cast<std::size_t>(r) * im.stride;
  for (std::size_t i = 0; i < im.stride; ++i) room[i] = static_cast<Byte>(~row[i]);
  return room.data();
}

// Each pixel with its left and right neighbours.
Byte widened(const Byte* b, std::size_t i, std::size_t n, bool self) {
  unsigned v = self ? b[i] : 0;
  v |= b[i] >> 1 | b[i] << 1;
  // The neighbour across the byte edge: the previous byte's lowest bit is the pixel just left of
  // this byte's top bit.
  if (i > 0) v |= static_cast<unsigned>(b[i - 1]) << 7;
  if (i + 1 < n) v |= b[i + 1] >> 7;
  return static_cast<Byte>(v);
}

// Speckle, black pixels with no black neighbour, made white, row `r` of
// `im` into `out`: the engine reads such dots as full stops and commas.
void clean_row(const Image& im, int r, Byte* out, std::vector<Byte> (&rooms)[3]) {
  const Byte* above = black_row(im, r - 1, rooms[0]);
  const Byte* here = black_row(im, r, rooms[1]);
  const Byte* below = black_row(im, r + 1, rooms[2]);
  const Byte* src = im.bits + static_cast<std::size_t>(r) * im.stride;
  for (std::size_t i = 0; i < im.stride; ++i) {
    // The row itself is widened without its own pixels, or each black pixel would count as its own
    // neighbour and none would be cleared.
    unsigned near = widened(above, i, im.stride, true) | widened(below, i, im.stride, true) |
                    widened(here, i, im.stride, false);
    out[i] = static_cast<Byte>(src[i] | (here[i] & ~near));
  }
}

// Top rounds down and bottom up, so the box still covers each page row it touched: with f = 2,
// rows 5 to 9 become 2 to 5.
void scale_rows(Box& b, int f) {
  b.top /= f;
  b.bottom = (b.bottom + f - 1) / f;
}

}  // namespace

bool valid_languages(const std::string& languages) {
  if (languages.empty() || languages.front() == '+' || languages.back() == '+') return false;
  char last = '+';
  for (char c : languages) {
    bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // Starting `last` as '+' and comparing it here refuses an empty name, as in "eng++deu".
    if (!name && !(c == '+' && last != '+')) return false;
    last = c;
  }
  return true;
}

Reader::~Reader() = default;

bool Reader::ready(std::string& problem) {
  if (engine_) return true;
  // A failure is remembered, so later pages get the same message without another attempt to load.
  if (failed_.empty()) {
    if (!built_with_engine()) {
      failed_ = std::string("text recognition is not part of this build (") + INSTALL + ")";
    } else {
      std::string why;
      auto make = reinterpret_cast<NewEngine>(host::module_function("ranfold-ocr.so", "ranfold_new_engine", why));
      if (make == nullptr) {
        failed_ = "the text recognition cannot be loaded: " + why +
                  " (it needs the module ranfold-ocr.so of a build with Tesseract and, on Debian, "
                  "apt install libtesseract5 tesseract-ocr-eng)";
      } else {
        engine_.reset(make(languages_.c_str(), &why));
        if (!engine_) failed_ = why;
      }
    }
  }
  if (engine_) return true;
  problem = failed_;
  return false;
}

bool Reader::read(const Image& image, PageText& out, std::string& problem) {
  out = PageText{};
  if (!ready(problem)) return false;
  int f = row_factor(image);
  Image sq = image;
  sq.height = image.height * f;
  sq.ydpi = image.ydpi * f;
  square_.resize(static_cast<std::size_t>(sq.height) * image.stride);
  for (int r = 0; r < image.height; ++r) {
    Byte* first = &square_[static_cast<std::size_t>(r) * f * image.stride];
    clean_row(image, r, first, rooms_);
    // Repeats copy the cleaned row, so specks are judged against the page's real neighbours, not
    // against their own duplicates.
    for (int k = 1; k < f; ++k) std::memcpy(first + k * image.stride, first, image.stride);
  }
  sq.bits = square_.data();
  if (!engine_->read(sq, out, problem)) return false;
  for (RecognisedWord& w : out.words) {
    scale_rows(w.box, f);
    scale_rows(w.line, f);
  }
  return true;
}

}  // namespace ranfold::ocr
