// The engine of the module ranfold-ocr: Tesseract's LSTM recogniser over
// the page's own bits, which it takes as they are (one bit a pixel, the
// first pixel in the most significant bit, a set bit white).
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "ocr/ocr.h"

namespace ranfold::ocr {
namespace {

// Debian names the package of a language's data after it: chi_sim is in
// tesseract-ocr-chi-sim.
std::string package_of(std::string lang) {
  for (char& c : lang) {
    if (c == '_') c = '-';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return "tesseract-ocr-" + lang;
}

void quiet(tesseract::TessBaseAPI& api) {
  // The engine's notes (the resolution it guessed, its tuning) go nowhere:
  // what fails is said by the caller.
  api.SetVariable("debug_file", "/dev/null");
}

std::vector<std::string> split(const std::string& languages) {
  std::vector<std::string> all;
  std::size_t from = 0;
  for (std::size_t plus; (plus = languages.find('+', from)) != std::string::npos; from = plus + 1)
    all.push_back(languages.substr(from, plus - from));
  all.push_back(languages.substr(from));
  return all;
}

// The engine leaves out a language after the first whose data is missing,
// and says so only in its notes: every language must be among those it
// loaded.
bool init(tesseract::TessBaseAPI& api, const std::string& languages, std::string& missing) {
  quiet(api);
  bool started = api.Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
  std::vector<std::string> loaded;
  if (started) api.GetLoadedLanguagesAsVector(&loaded);
  std::string names, packages;
  for (const std::string& one : split(languages)) {
    if (std::find(loaded.begin(), loaded.end(), one) != loaded.end()) continue;
    names.append(names.empty() ? "'" : ", '").append(one).append("'");
    packages.append(" ").append(package_of(one));
  }
  if (names.empty()) {
    if (!started)
      missing = std::string("the text recognition cannot be started for the languages '").append(languages).append("'");
    return started;
  }
  missing = std::string("the text recognition has no data for the language ")
                .append(names)
                .append(" (on Debian: apt install")
                .append(packages)
                .append(")");
  return false;
}

std::string text_of(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
  std::unique_ptr<char[]> t(it.GetUTF8Text(level));
  return t ? std::string(t.get()) : std::string();
}

Box box_of(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
  Box b;
  it.BoundingBox(level, &b.left, &b.top, &b.right, &b.bottom);
  return b;
}

class TessEngine : public Engine {
 public:
  bool start(const std::string& languages, std::string& problem) { return init(api_, languages, problem); }
  bool read(const Image& image, PageText& out, std::string& problem) override;

 private:
  void words(PageText& out);
  tesseract::TessBaseAPI api_;
};

bool TessEngine::read(const Image& image, PageText& out, std::string& problem) {
  api_.SetImage(image.bits, image.width, image.height, 0, static_cast<int>(image.stride));
  api_.SetSourceResolution(image.xdpi);
  if (api_.Recognize(nullptr) != 0) {
    problem = "the text recognition failed on this page";
    return false;
  }
  std::unique_ptr<char[]> all(api_.GetUTF8Text());
  if (all) out.text = all.get();
  int mean = api_.MeanTextConf();
  out.confidence = mean < 0 ? 0 : mean;
  words(out);
  api_.Clear();
  return true;
}

void TessEngine::words(PageText& out) {
  std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
  if (!it) return;
  Box line;
  do {
    if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) line = box_of(*it, tesseract::RIL_TEXTLINE);
    if (it->Empty(tesseract::RIL_WORD)) continue;
    RecognisedWord w;
    w.text = text_of(*it, tesseract::RIL_WORD);
    if (w.text.empty()) continue;
    w.box = box_of(*it, tesseract::RIL_WORD);
    w.line = line;
    float c = it->Confidence(tesseract::RIL_WORD);
    w.confidence = c < 0 ? 0 : static_cast<int>(c + 0.5f);
    out.words.push_back(std::move(w));
  } while (it->Next(tesseract::RIL_WORD));
}

}  // namespace
}  // namespace ranfold::ocr

// The module's one entry point.
extern "C" __attribute__((visibility("default"))) ranfold::ocr::Engine* ranfold_new_engine(const char* languages,
                                                                                            std::string* problem) {
  try {
    auto engine = std::make_unique<ranfold::ocr::TessEngine>();
    if (!engine->start(languages, *problem)) return nullptr;
    return engine.release();
  } catch (const std::exception& e) {
    *problem = std::string("the text recognition cannot be started: ") + e.what();
    return nullptr;
  }
}
