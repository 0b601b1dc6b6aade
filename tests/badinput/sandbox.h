// Running the real programs on bad input in a directory of their own, and
// telling afterwards whether anything in that directory changed.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ranfold::badinput {

namespace fs = std::filesystem;

// What a file in the directory is: its kind and, for regular files, a hash
// of the bytes; symbolic links by their target, other kinds by kind alone.
// Files of 64 MiB and more go by size and modification time to the
// nanosecond instead: hashing them would take longer than the rows they
// belong to, and no write leaves the time as it was.
using Digest = std::map<std::string, std::string>;
Digest digest(const fs::path& dir);

struct Invocation {
  fs::path program;                 // the program file
  std::vector<std::string> args;
  std::string keys;                 // the viewer's key script, snapshots added
  std::string prefix;               // in front of the program (setpriv ...)
  std::string before;               // shell commands run first (ulimit ...)
};

struct Outcome {
  int status = -1;         // exit status, -1 when killed by a signal
  std::string out, err;    // standard output and error
  std::string screen;      // the status row at the first and the last key wait
  bool sanitizer = false;  // a report of ASan or UBSan
  std::string text() const { return out + "\n" + err + "\n" + screen; }
};

// Runs in `dir` headless, with the memory limit of an unsanitised build, a
// limit of two minutes of processor time and a kill after twenty minutes,
// so that a hang fails instead of stopping the tests. Output and snapshots go to `scratch`, never into `dir`.
Outcome run(const fs::path& dir, const fs::path& scratch, const Invocation& inv);

std::string quote(const std::string& s);

// A file of `size` bytes that are `pattern` repeated, written in pieces,
// behind the bytes of `head`.
void writepattern(const fs::path& p, unsigned long long size, const std::string& pattern,
                  const std::vector<unsigned char>& head = {});

}  // namespace ranfold::badinput
