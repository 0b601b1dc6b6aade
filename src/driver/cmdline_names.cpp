// The names of fax files as users type them: without the extension, or with
// a letter wrong.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/cmdline.h"
#include "host/file.h"

namespace ranfold {
namespace {

// In the order a name without an extension is tried: the design's default
// first, then the containers' own, TIFF and the mailer's numbered files.
constexpr char faxexts[][5] = {"GR3", "ZFX", "QFX", "SFX", "TIF", "TIFF", "G3", "K##"};

bool sameletter(char a, char b) {
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return up(a) == up(b);
}

bool extmatches(const char* pattern, const char* ext) {
  if (std::strlen(pattern) != std::strlen(ext)) return false;
  for (; *pattern; ++pattern, ++ext)
    if (*pattern == '#' ? !(*ext >= '0' && *ext <= '9') : !sameletter(*pattern, *ext)) return false;
  return true;
}

// Edits (a letter put in, left out or changed) from a to b, case aside.
std::size_t distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (sameletter(a[i - 1], b[j - 1]) ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// The directory part of a path, with its slash, and the rest.
std::pair<std::string, std::string> split(const char* path) {
  std::string p(path);
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {"", p};
  return {p.substr(0, slash + 1), p.substr(slash + 1)};
}

// A directory's names are read up to this many: a spool of a million files
// would otherwise hold up a mistyped name.
constexpr std::size_t MOSTNAMES = 20000;

}  // namespace

bool faxextension(const char* ext) {
  for (const char* e : faxexts)
    if (extmatches(e, ext)) return true;
  return false;
}

bool withextension(const char* arg, char* fn) {
  auto [dir, base] = split(arg);
  std::vector<std::string> names;
  bool listed = false;
  for (const char* e : faxexts) {
    if (std::strchr(e, '#') == nullptr) {
      std::string cand = std::string(arg) + "." + e;
      if (cand.size() < static_cast<std::size_t>(host::MAXPATH) && host::exists_any_case(cand.c_str())) {
        std::strcpy(fn, cand.c_str());
        return true;
      }
      continue;
    }
    // A numbered extension: the lowest number that is there.
    if (!listed) names = host::directory_names(dir.c_str(), MOSTNAMES);
    listed = true;
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
      if (n.size() != base.size() + 1 + std::strlen(e) || n[base.size()] != '.') continue;
      if (distance(n.substr(0, base.size()), base) != 0 || !extmatches(e, n.c_str() + base.size() + 1)) continue;
      if (dir.size() + n.size() >= static_cast<std::size_t>(host::MAXPATH)) continue;
      std::strcpy(fn, (dir + n).c_str());
      return true;
    }
  }
  return false;
}

std::string nearmiss(const char* typed) {
  auto [dir, base] = split(typed);
  if (base.empty()) return "";
  // One slip in a short name, two in a longer one: more would offer names
  // that merely look alike.
  std::size_t most = base.size() <= 4 ? 1 : 2;
  std::string best;
  std::size_t bestd = most + 1;
  std::vector<std::string> names = host::directory_names(dir.c_str(), MOSTNAMES);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    std::size_t d = distance(base, n);
    std::size_t dot = n.rfind('.');
    if (dot != std::string::npos && dot > 0 && faxextension(n.c_str() + dot + 1))
      d = std::min(d, distance(base, n.substr(0, dot)));
    if (d < bestd && d > 0) {
      bestd = d;
      best = dir + n;
    }
  }
  return best;
}

}  // namespace ranfold
