// The exporter's whole path for one fax file of any bytes: the command line,
// the page walk, the picture or the page list, the messages and the exit
// status. Only the pictures it names may appear, no temporary file may stay.
// The first byte chooses the output and the options, the rest is the file.
#include <filesystem>
#include <string>
#include <vector>

#include "export/run.h"
#include "harness.h"

namespace {

std::vector<std::string> arguments(std::uint8_t opts) {
  static const char* const formats[4] = {"png", "tiff", "pbm", "pcx"};
  std::vector<std::string> a = {"ranfold-export", "-q", "-o", ranfold::fuzz::workdir()};
  a.push_back(std::string("--format=") + formats[opts & 3]);
  if (opts & 4) a.push_back("--invert");
  if (opts & 8) a.push_back("--reverse-bits");
  if (opts & 16) a.push_back("--bad=pattern");
  if (opts & 32) a.push_back("--max-length=40");
  if ((opts & 0xC0) == 0x40) a.push_back("--info");
  if ((opts & 0xC0) == 0x80) a.insert(a.end(), {"--info", "--json"});
  if ((opts & 0xC0) == 0xC0) a.push_back("--pages=2-3");
  a.push_back(ranfold::fuzz::faxname());
  return a;
}

}  // namespace

RANFOLD_FUZZ_ENTRY(export) {
  using namespace ranfold;
  if (size == 0) return 0;
  fuzz::services();
  fuzz::mount(fuzz::faxname(), data + 1, size - 1);
  std::vector<std::string> words = arguments(data[0]);
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  int status = exporter::export_main(static_cast<int>(words.size()), argv.data());
  fuzz::check(status == 0 || status == 1, "a usage error from a sound command line");
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(fuzz::workdir(), ec)) {
    std::string n = e.path().filename().string();
    fuzz::check(n.rfind("FAX", 0) == 0, "a file of another name written");
    fuzz::check(n.find(".part") == std::string::npos, "a temporary file left behind");
  }
  fuzz::empty_workdir();
  return 0;
}
