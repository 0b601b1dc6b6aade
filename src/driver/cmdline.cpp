// The command line: fax files and options in any order. The options are the
// DOS words after "/" or "-" and the long options after "--" (cmdline_long);
// "--" ends them. A "/" word that is no option is a path.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/cmdline.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/console.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/lng.h"
#include "system/options.h"

namespace ranfold {
namespace {

// Option words are cut to this many characters before they are examined.
constexpr std::size_t WORDLEN = 10;

// Name and extension of a Linux file, not just the DOS 8.3 form.
char filnam[host::MAXFILE + host::MAXEXT] = "";

void upcase(char* s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - 'a' + 'A');
}

// The number after "B" or "L", as strtoul reads it in base 10: valid only
// when it reaches the end of the word; an empty number is 0. Only its low
// 16 bits count.
bool number(const char* s, Word* n) {
  char* end = nullptr;
  unsigned long v = std::strtoul(s, &end, 10);
  if (*end != '\0') return false;
  *n = static_cast<Word>(v & 0xFFFF);
  return true;
}

// Applies the option word; false when no row of the table knows it.
bool option(const char* w) {
  Word n = 0;
  if (std::strcmp(w, "REV") == 0) {
    options.revbitord = TRUE;
    options.bitorderdef = TRUE;
  } else if (std::strcmp(w, "INV") == 0) {
    options.inverse = TRUE;
  } else if (std::strcmp(w, "HIGH") == 0) {
    options.skipline = TRUE;
    options.skipdef = TRUE;
  } else if (std::strcmp(w, "LOW") == 0) {
    options.skipline = FALSE;
    options.skipdef = TRUE;
  } else if (std::strcmp(w, "BAD") == 0) {
    options.displaybad = 0;
  } else if (w[0] == 'B' && number(w + 1, &n)) {
    options.displaybad = n;
    options.dispbaddef = n > 2 ? n : 2;
  } else if (std::strcmp(w, "LONG") == 0) {
    options.maxpagelen = 0;
  } else if (w[0] == 'L' && number(w + 1, &n)) {
    options.maxpagelen = n;
  } else if (std::strcmp(w, "STORED") == 0) {
    options.storedorder = TRUE;
  } else if (w[0] == 'W' && number(w + 1, &n) && n >= 1 && n <= MAXSCANPIXELS) {
    options.widthdef = n;
  } else if (std::strcmp(w, "SIL") == 0) {
    options.silence = TRUE;
  } else if (std::strcmp(w, "-FORGET") == 0) {
    options.forgetviews = TRUE;
  } else if (std::strcmp(w, "KORVEL") == 0) {
    options.showinfo = TRUE;
  } else {
    return false;
  }
  return true;
}

// The fax files, as given.
std::vector<std::string> files;

// Adds a fax file; false, after the complaint, when its name cannot be one.
bool addfile(const char* a) {
  char name[host::MAXPATH];
  if (!faxname(a, name)) {
    error(16, a, "file name too long");
    return false;
  }
  files.emplace_back(a);
  return true;
}

// What one argument of the DOS form is: an option, or (a "/" word that is
// none) a path.
enum class Arg { OPTION, ENDS, FILE, BAD };

Arg dosword(const char* a, Bool (*analyze)(const char*)) {
  // A path that exists is a file, even where it looks like an option.
  if (a[0] == '/' && host::exists_any_case(a)) return Arg::FILE;
  char word[WORDLEN + 1];
  std::strncpy(word, a + 1, WORDLEN);
  word[WORDLEN] = '\0';
  upcase(word);
  switch (a[1] == '\0' ? Taken::NO : dosoption(word, analyze)) {
    case Taken::YES: return Arg::OPTION;
    case Taken::ENDS: return Arg::ENDS;
    case Taken::NO: break;
  }
  if (a[0] == '/' && a[1] != '\0') return Arg::FILE;
  return Arg::BAD;
}

// An unknown "-" word; one that names a file is told how to open it.
void unknown(const char* a) {
  error(9, a);
  if (a[0] == '-' && host::exists_any_case(a)) hint(29, a, a);
}

// After the help for --help, or for a run without a file, which is a
// mistake: then on standard error.
PRes usage(Word help, bool asked) {
  if (!asked) host::console_to_stderr(true);
  strhelp(help);
  host::console_to_stderr(false);
  return asked ? HELP : BAD;
}

}  // namespace

Taken dosoption(const char* word, Bool (*analyze)(const char*)) {
  if (analyze(word)) return Taken::ENDS;
  return option(word) ? Taken::YES : Taken::NO;
}

Bool isquietword(const char* a) {
  static const char* const words[] = {"Tamsk", "TAMSK"};
  for (const char* w : words)
    if (std::strcmp(a, w) == 0) return TRUE;
  return FALSE;
}

int faxfiles() { return static_cast<int>(files.size()); }

int addfaxfile(const std::string& path) {
  files.push_back(path);
  return faxfiles() - 1;
}

void setfaxfiles(std::vector<std::string> paths) { files = std::move(paths); }

const char* faxfile_arg(int i) { return i >= 0 && i < faxfiles() ? files[static_cast<std::size_t>(i)].c_str() : ""; }

Bool faxname(const char* arg, char* fn) {
  // A name cut to fit, or cut when the extension is added, would open another
  // file; Linux could not open a path this long anyway.
  if (std::strlen(arg) + sizeof ".GR3" > static_cast<std::size_t>(host::MAXPATH)) return FALSE;
  // The name is kept as typed: Linux tells case apart, and fax.001 beside
  // FAX.001 is another file. A name that exists is that file (a directory or
  // a device too, so that the complaint says what it is); one that does not
  // is tried with the extensions of fax files, and without any of them it
  // gets the default one where it has none.
  std::strcpy(fn, arg);
  if (host::exists_any_case(fn)) return TRUE;
  if (withextension(arg, fn)) return TRUE;
  std::strcpy(fn, arg);
  setext(fn, ".GR3", FALSE);
  return TRUE;
}

PRes param(int argc, char** argv, char* fn, Word help, Bool (*analyze)(const char*)) {
  files.clear();
  bool optionsend = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // The mailer's quiet word after the file: what follows is the mailer's.
    if (!files.empty() && isquietword(a)) break;
    bool file = optionsend || (a[0] != '/' && a[0] != '-');
    if (!file && std::strcmp(a, "--") == 0) {
      optionsend = true;
      continue;
    }
    if (!file && a[0] == '-' && a[1] == '-') {
      Long r = longoption(argc, argv, &i, analyze);
      if (r == Long::BAD) return BAD;
      if (r == Long::HELP) return usage(help, true);
      if (r == Long::VERSION) return VERSION;
      continue;
    }
    if (!file && (std::strcmp(a, "-h") == 0 || std::strcmp(a, "-H") == 0)) return usage(help, true);
    Arg w = file ? Arg::FILE : dosword(a, analyze);
    if (w == Arg::ENDS) break;
    if (w == Arg::OPTION) continue;
    if (w == Arg::BAD || a[0] == '\0') {
      unknown(a);
      return BAD;
    }
    if (!addfile(a)) return BAD;
  }
  if (files.empty()) return usage(help, false);
  if (!faxname(files[0].c_str(), fn)) return BAD;
  return MADE;
}

const char* filename(const char* fn) {
  char drive[host::MAXDRIVE], dir[host::MAXDIR], name[host::MAXFILE], ext[host::MAXEXT];
  host::fnsplit(fn, drive, dir, name, ext);
  std::strcpy(filnam, name);
  std::strcat(filnam, ext);
  return filnam;
}

void strhelp(Word num) {
  for (Word i = num; i != 0xFFFF; ++i) {
    char* t = getLng(i);
    if (t == nullptr || *t == '\0') return;
    // Help lines take no arguments: where a language file lacks the empty
    // line that ends the help, it ends before the first message that takes
    // some, which would be formatted here without them.
    if (*lngArgs(i) != '\0') return;
    // A byte 1 gives way to a blank at the end; the line keeps its length.
    if (char* mark = std::strchr(t, 1)) {
      std::size_t len = std::strlen(t);
      std::memmove(mark, mark + 1, std::strlen(mark + 1) + 1);
      t[len - 1] = ' ';
    }
    mess(t);
  }
}

}  // namespace ranfold
