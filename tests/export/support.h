// What the exporter's tests share: a temp dir of their own, running a
// command with its output caught, a reader for the pictures netpbm writes,
// and a strict little JSON reader.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixture/bitmap.h"
#include "fixture/testfiles.h"

namespace ranfold::exporter::testing {

namespace fs = std::filesystem;

// Every test of the exporter works in a directory of its own.
using TempDir = ::ranfold::testing::TempDir;

using ranfold::testing::slurp;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command in `dir`; standard output and error are caught.
inline Result run(const fs::path& dir, const std::string& command) {
  static int serial = 0;
  fs::path o = dir / (".out" + std::to_string(++serial)), e = dir / (".err" + std::to_string(serial));
  std::string full = "cd '" + dir.string() + "' && (" + command + ") >'" + o.string() + "' 2>'" +
                     e.string() + "' </dev/null";
  int st = std::system(full.c_str());
  Result r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = slurp(o);
  r.err = slurp(e);
  fs::remove(o);
  fs::remove(e);
  return r;
}

// The bundled samples that are fax files (the .FAX companion record is
// none), sorted.
inline std::vector<std::string> sample_names() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(fs::path(RANFOLD_SOURCE_DIR) / "samples"))
    if (e.is_regular_file() && e.path().extension() != ".FAX") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fax file's name up to its first dot.
inline std::string stem(const std::string& name) { return name.substr(0, name.find('.')); }

inline std::string exporter() { return std::string(RANFOLD_BIN_DIR) + "/ranfold-export"; }

// A PBM, PGM or PPM (plain or raw) as a bitmap, 1 = black; dark pixels are
// black. Height 0 when the text is no such picture.
fixture::Bitmap parse_pnm(const std::string& s);
// Every picture of a stream of them, as tifftopnm writes a multi-page file.
std::vector<fixture::Bitmap> parse_pnm_stream(const std::string& s);
fixture::Bitmap read_pnm_of(const fs::path& dir, const std::string& command);
// The raw bytes of page `k`'s image in a PDF, as qpdf reads them; empty
// when there is none.
std::string pdf_image_data(const fs::path& dir, const std::string& pdf, int k);
// The coded bytes of the first strip of page `k` of a TIFF file.
std::string tiff_strip(const fs::path& path, int k);

// ---- JSON ---------------------------------------------------------------

struct Json {
  enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& k) const;
  const Json& operator[](std::size_t i) const;
  bool has(const std::string& k) const { return kind == OBJECT && fields.count(k) != 0; }
};

// The whole text must be one JSON value (blanks around it allowed); false
// with `why` otherwise.
bool parse_json(const std::string& text, Json& out, std::string& why);

}  // namespace ranfold::exporter::testing
