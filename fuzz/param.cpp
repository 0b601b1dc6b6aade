// The viewer's command line: any words, split at NUL bytes. param must end
// with one of its results, keep the fax name within its room and leave the
// options within their ranges.
#include <cstring>
#include <vector>

#include "driver/faxvhelp.h"
#include "harness.h"
#include "system/options.h"

RANFOLD_FUZZ_ENTRY(param) {
  using namespace ranfold;
  fuzz::services();
  std::vector<std::string> words = {"ranfold"};
  std::string w;
  for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) {
      words.push_back(w);
      w.clear();
    } else {
      w += static_cast<char>(data[i]);
    }
  }
  if (!w.empty() || size == 0) words.push_back(w);
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  options.revbitord = options.inverse = options.skipline = options.skipdef = options.silence = options.showinfo = FALSE;
  options.displaybad = options.dispbaddef = 3;
  options.maxpagelen = 0;
  std::memset(fn, 0, sizeof fn);
  PRes r = param(static_cast<int>(words.size()), argv.data(), fn, 37, vfaxparam);
  fuzz::check(r == BAD || r == HELP || r == MADE || r == VERSION, "result");
  fuzz::check(std::memchr(fn, 0, sizeof fn) != nullptr, "fax name without its end");
  if (r == MADE) fuzz::check(std::strlen(filename(fn)) < sizeof fn, "file name");
  fuzz::check(options.dispbaddef >= 2, "damaged-line mode");
  lastwarn = FALSE;
  return 0;
}
