// Text recognition of fax pages. The engine (Tesseract, through its C++
// interface) lives in a module of its own, `ranfold-ocr`, built when the
// build finds the engine and loaded by the runs that recognise text only,
// so that no other run loads the engine and the libraries it brings. A
// process holds one Reader, which makes its engine when it is first asked
// and keeps it for every later page.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::ocr {

// A page's picture: `height` rows of `stride` bytes, the leftmost pixel in
// the most significant bit, a set bit white.
struct Image {
  const Byte* bits = nullptr;
  std::size_t stride = 0;
  int width = 0;
  int height = 0;
  int xdpi = 204;
  int ydpi = 196;
};

// Pixels of the picture handed to the Reader: x from the left, y from the
// top, right and bottom just past the box.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct RecognisedWord {
  std::string text;  // UTF-8
  Box box;
  Box line;        // the box of the word's whole line
  int confidence;  // 0 to 100
};

struct PageText {
  std::vector<RecognisedWord> words;  // in reading order
  std::string text;                   // UTF-8, lines ending with '\n'
  int confidence = 0;                 // the mean over the page's words, 0 to 100
};

// What the module makes: recognition in the languages it was made for.
class Engine {
 public:
  virtual ~Engine() = default;
  // The image's pixels are square.
  virtual bool read(const Image& image, PageText& out, std::string& problem) = 0;
};

// The module's entry point "ranfold_new_engine": an engine for `languages`
// ("eng", "eng+deu"), or null with the reason.
using NewEngine = Engine* (*)(const char* languages, std::string* problem);

// Whether this build has the engine's module at all.
bool built_with_engine();

// "eng+deu" is two languages; only names of letters, digits and '_' are.
bool valid_languages(const std::string& languages);

class Reader {
 public:
  explicit Reader(std::string languages = "eng") : languages_(std::move(languages)) {}
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  const std::string& languages() const { return languages_; }
  // Makes the engine now; false with a message that says what is missing
  // and how to install it.
  bool ready(std::string& problem);
  // The page's words in the image's own pixels. Lone black pixels are
  // cleared, and pages of fewer rows than columns an inch (normal
  // resolution) have each row doubled, before the engine sees them, so that
  // it reads square pixels.
  bool read(const Image& image, PageText& out, std::string& problem);

 private:
  std::string languages_;
  std::unique_ptr<Engine> engine_;
  std::string failed_;  // why the engine cannot be had, once known
  std::vector<Byte> square_;  // the page as the engine reads it
  std::vector<Byte> rooms_[3];
};

}  // namespace ranfold::ocr
