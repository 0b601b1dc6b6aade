// The long options: a name for every choice of the DOS words, as a Linux
// user writes them ("--inverse", "--bad=pattern", "--adapter vga"), each one
// a row of a table. A unique beginning of a name stands for it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/cmdline.h"
#include "driver/faxvhelp.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

// A value that a whole decimal number of 16 bits is.
bool number16(const char* v, Word* n) {
  if (*v == '\0' || std::strlen(v) > 5) return false;
  for (const char* p = v; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  unsigned long x = std::strtoul(v, nullptr, 10);
  if (x > 0xFFFF) return false;
  *n = static_cast<Word>(x);
  return true;
}

using Analyze = Bool (*)(const char*);

// The DOS word an option stands for, or how its value becomes one.
bool as_word(const char* word, Analyze analyze) { return dosoption(word, analyze) != Taken::NO; }

bool bad(const char* v, Analyze analyze) {
  Word n = 0;
  if (std::strcmp(v, "pattern") == 0) return as_word("BAD", analyze);
  if (std::strcmp(v, "decoded") == 0) return as_word("B1", analyze);
  return number16(v, &n) && as_word(std::string("B").append(std::to_string(n)).c_str(), analyze);
}

bool maxlength(const char* v, Analyze analyze) {
  Word n = 0;
  if (std::strcmp(v, "none") == 0) return as_word("LONG", analyze);
  return number16(v, &n) && as_word(n == 0 ? "LONG" : std::string("L").append(std::to_string(n)).c_str(), analyze);
}

bool width(const char* v, Analyze analyze) {
  Word n = 0;
  return number16(v, &n) && as_word(std::string("W").append(std::to_string(n)).c_str(), analyze);
}

// The adapter words are the viewer's: its `analyze` takes them. Here they
// do not end the scan, as nothing a long option does hides later words.
bool adapterword(const char* v, Analyze analyze) {
  std::string w(v);
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return w.size() <= 4 && analyze(w.c_str());
}

struct LongOption {
  const char name[16];
  const char word[8];   // the DOS word of an option without a value, else ""
  const char takes[48];  // what its value is, "" without one
  bool (*value)(const char* v, Analyze analyze);
  Long special;  // HELP or VERSION for those two, else APPLIED
};

constexpr LongOption longoptions[] = {
    {"adapter", "", "VGA, EGA, CGA, HGC or VGA+", adapterword, Long::APPLIED},
    {"bad", "", "pattern, decoded or a number of lines", bad, Long::APPLIED},
    {"fine", "HIGH", "", nullptr, Long::APPLIED},
    {"forget", "-FORGET", "", nullptr, Long::APPLIED},
    {"help", "", "", nullptr, Long::HELP},
    {"inverse", "INV", "", nullptr, Long::APPLIED},
    {"max-length", "", "millimetres, or none", maxlength, Long::APPLIED},
    {"reverse-bits", "REV", "", nullptr, Long::APPLIED},
    {"sender", "KORVEL", "", nullptr, Long::APPLIED},
    {"silent", "SIL", "", nullptr, Long::APPLIED},
    {"standard", "LOW", "", nullptr, Long::APPLIED},
    {"stored", "STORED", "", nullptr, Long::APPLIED},
    {"version", "", "", nullptr, Long::VERSION},
    {"width", "", "a number of pixels from 1 to 32768", width, Long::APPLIED},
};

// The row of a name: the whole name, else the only one it begins.
const LongOption* find(const std::string& name) {
  const LongOption* begun = nullptr;
  int begins = 0;
  for (const LongOption& o : longoptions) {
    if (name == o.name) return &o;
    if (!name.empty() && std::strncmp(o.name, name.c_str(), name.size()) == 0) {
      begun = &o;
      ++begins;
    }
  }
  return begins == 1 ? begun : nullptr;
}

}  // namespace

Long longoption(int argc, char** argv, int* i, Bool (*analyze)(const char*)) {
  const char* a = argv[*i];
  const char* eq = std::strchr(a, '=');
  std::string name = eq != nullptr ? std::string(a + 2, eq) : std::string(a + 2);
  const LongOption* o = find(name);
  if (o == nullptr) {
    error(9, a);
    return Long::BAD;
  }
  if (o->value == nullptr) {
    if (eq != nullptr) {
      error(27, o->name);
      return Long::BAD;
    }
    if (o->special != Long::APPLIED) return o->special;
    dosoption(o->word, analyze);
    return Long::APPLIED;
  }
  const char* v = eq != nullptr ? eq + 1 : nullptr;
  if (v == nullptr && *i + 1 < argc) v = argv[++*i];
  if (v == nullptr || !o->value(v, analyze)) {
    error(26, o->name, o->takes);
    return Long::BAD;
  }
  return Long::APPLIED;
}

}  // namespace ranfold
