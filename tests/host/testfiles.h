// Small helpers of these tests: a private temporary directory and files
// written into it from bytes built in the test.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace ranfold::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ranfold-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A language file from its texts: each ended by a NUL, then two final bytes.
inline std::string lngfile(std::initializer_list<std::string> texts) {
  std::string out;
  for (const std::string& t : texts) out += t + '\0';
  return out + "\r\n";
}

}  // namespace ranfold::testing
