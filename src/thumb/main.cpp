// ranfold-thumbnailer: the thumbnailer of file managers (the freedesktop
// thumbnailer interface, `-s SIZE INPUT OUTPUT`) for fax files. A TIFF
// file that holds no fax page is handed on to the desktop's generic
// thumbnailer, run directly with the same arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "thumb/thumbnail.h"

namespace {

constexpr const char* GENERIC = "/usr/bin/gdk-pixbuf-thumbnailer";

// Returns the exit status 2 for main to pass on, apart from the 1 of a picture that could not be
// made.
int usage() {
  std::fputs("usage: ranfold-thumbnailer [-s SIZE] INPUT OUTPUT\n"
             "Writes a PNG picture of the first page of a fax file, at most SIZE pixels\n"
             "(default 256) on its longer side.\n",
             stderr);
  return 2;
}

// The arguments; false when they are not of the form.
bool parse(int argc, char** argv, int& size, const char*& in, const char*& out) {
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-s") == 0 || std::strcmp(argv[i], "--size") == 0) {
      if (++i >= argc) return false;
      char* end = nullptr;
      long n = std::strtol(argv[i], &end, 10);
      // The whole argument must be a number: "12x" stops at the x, an empty one leaves end at its
      // start, and a value too big for long comes back as LONG_MAX, past 4096.
      if (end == argv[i] || *end != '\0' || n < 1 || n > 4096) return false;
      size = static_cast<int>(n);
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      // A lone "-" does not come here but counts as a file name.
      return false;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) return false;
  in = files[0];
  out = files[1];
  return true;
}

bool write_file(const char* path, const std::vector<ranfold::Byte>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first, so the file is closed after a short write too; buffered bytes may be
  // written only then, so its failure counts as well.
  return std::fclose(f) == 0 && ok;
}

bool is_tiff(const char* path) {
  unsigned char head[4] = {};
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::size_t n = std::fread(head, 1, 4, f);
  std::fclose(f);
  // The 42 is a 16-bit number in the byte order the first two letters name; a file under four
  // bytes is no TIFF.
  return n == 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                    (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

}  // namespace

int main(int argc, char** argv) {
  int size = 256;
  const char* in = nullptr;
  const char* out = nullptr;
  if (!parse(argc, argv, size, in, out)) return usage();
  ranfold::thumb::Grey pic;
  std::string problem;
  ranfold::thumb::Made made = ranfold::thumb::first_page(in, size, pic, problem);
  if (made == ranfold::thumb::Made::NOTFAX && is_tiff(in) && access(GENERIC, X_OK) == 0) {
    std::string s = std::to_string(size);
    // On success this never returns, and the generic thumbnailer's exit status becomes this
    // process's own. On failure, control falls through to the report below with first_page's
    // reason.
    execl(GENERIC, GENERIC, "-s", s.c_str(), in, out, static_cast<char*>(nullptr));
  }
  if (made != ranfold::thumb::Made::OK) {
    std::fprintf(stderr, "ranfold-thumbnailer: %s: %s\n", in, problem.c_str());
    return 1;
  }
  std::vector<ranfold::Byte> png;
  // The output is opened only once the PNG is complete, so a failed encoding leaves an existing
  // file untouched.
  if (!ranfold::thumb::encode_grey_png(pic, png) || !write_file(out, png)) {
    std::fprintf(stderr, "ranfold-thumbnailer: %s: cannot write the picture\n", out);
    return 1;
  }
  return 0;
}
