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
  int f = (im.xdpi + im.ydpi / 2) / im.ydpi;
  return f < 1 ? 1 : (f > 4 ? 4 : f);
}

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
    if (!name && !(c == '+' && last != '+')) return false;
    last = c;
  }
  return true;
}

Reader::~Reader() = default;

bool Reader::ready(std::string& problem) {
  if (engine_) return true;
  if (failed_.empty()) {
    if (!built_with_engine()) {
      failed_ = std::string("text recognition is not part of this build (") + INSTALL + ")";
    } else {
      std::string why;
      auto make = reinterpret_cast<NewEngine>(host::module_function("ranfold-ocr.so", "ranfold_new_engine", why));
      if (make == nullptr) {
        failed_ = "the text recognition cannot be loaded: " + why +
                  " (on Debian: apt install libtesseract5 tesseract-ocr-eng)";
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
  if (f == 1) return engine_->read(image, out, problem);
  Image sq = image;
  sq.height = image.height * f;
  sq.ydpi = image.ydpi * f;
  square_.resize(static_cast<std::size_t>(sq.height) * image.stride);
  for (int r = 0; r < image.height; ++r)
    for (int k = 0; k < f; ++k)
      std::memcpy(&square_[(static_cast<std::size_t>(r) * f + k) * image.stride], image.bits + r * image.stride,
                  image.stride);
  sq.bits = square_.data();
  if (!engine_->read(sq, out, problem)) return false;
  for (RecognisedWord& w : out.words) {
    scale_rows(w.box, f);
    scale_rows(w.line, f);
  }
  return true;
}

}  // namespace ranfold::ocr
