/*
 * Copies a named file from the source tree's samples into a test's directory, replacing one there.
 */
#include "common.h"

#include <fstream>

namespace ranfold::tty_test {

fs::path sample(const TempDir& dir, const std::string& name) {
  fs::path to = dir / name;
  fs::copy_file(fs::path(RANFOLD_SOURCE_DIR) / "samples" / name, to, fs::copy_options::overwrite_existing);
  return to;
}


}  // namespace ranfold::tty_test
