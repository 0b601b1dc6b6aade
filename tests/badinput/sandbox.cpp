/*
 * Runs one program through the shell under limits and gathers all that it left behind, and
 * describes a directory's content so that two states can be compared. A caller takes a digest,
 * calls run with a scratch directory kept apart, and takes a second digest. The run goes from a
 * quoted command line to an exit status, two output files and the status rows of two screen
 * snapshots, which together make up the Outcome.
 */
#include "fixture/testfiles.h"
#include "sandbox.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "harness.h"

namespace ranfold::badinput {
namespace {

using ranfold::testing::slurp;

// FNV-1a over the file, read in pieces: some files are large.
std::string hashfile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned long long h = 14695981039346656037ull;
  std::vector<char> buf(1 << 20);
  // The last, partial read sets the stream's fail state, so the count of bytes got keeps the loop
  // going for it; the next read gets none and ends the loop.
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      h ^= static_cast<unsigned char>(buf[static_cast<std::size_t>(i)]);
      h *= 1099511628211ull;
    }
  }
  return std::to_string(h);
}

std::string fingerprint(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return "unreadable";
  if (st.st_size < (64LL << 20)) return hashfile(p);
  return "modified " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

bool sanitised() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

std::string status_rows(const fs::path& scratch) {
  std::string s;
  for (const char* n : {"first.pbm", "last.pbm"}) {
    e2e::Frame f = e2e::snapshot(scratch / n);
    if (f.ok()) s += e2e::statustext(f) + "\n";
  }
  return s;
}

}  // namespace

std::string quote(const std::string& s) {
  std::string q = "'";
  // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Digest digest(const fs::path& dir) {
  Digest d;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::string name = e.path().lexically_relative(dir).string();
    // The status of the link itself is asked for, so a link is recorded by its target and what it
    // points to is not read.
    fs::file_status st = e.symlink_status();
    if (fs::is_symlink(st))
      d[name] = "link " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(st))
      d[name] = "file " + std::to_string(fs::file_size(e.path())) + " " + fingerprint(e.path());
    else
      d[name] = "kind " + std::to_string(static_cast<int>(st.type()));
  }
  return d;
}

Outcome run(const fs::path& dir, const fs::path& scratch, const Invocation& inv) {
  fs::path out = scratch / "out.txt", err = scratch / "err.txt";
  // One scratch directory serves several runs of a row; without this a run that takes no snapshot
  // would be judged by the screen of the run before.
  fs::remove(scratch / "first.pbm");
  fs::remove(scratch / "last.pbm");
  std::string keys = "snap:" + (scratch / "first.pbm").string() + " " + inv.keys + " snap:" +
                     (scratch / "last.pbm").string();
  // A command of its own: a row's commands that end in & must not take the
  // change of directory into the background with them.
  std::string cmd = "cd " + quote(dir.string()) + " || exit 125; ";
  // The limit is 262144 KiB, or 256 MiB, of address space. AddressSanitizer reserves far more than
  // that for its shadow memory, so a sanitised program could not start under it.
  if (!sanitised()) cmd += "ulimit -v 262144; ";
  // A hang is caught by the processor time it spends, which a busy machine
  // does not stretch; the late kill is for a program that waits for
  // something that never comes.
  cmd += "ulimit -t 120; ";
  // The row's own commands run in the same shell, so their limits and traps carry over to the
  // program. They must end in a separator such as ; or &.
  cmd += inv.before + " TZ=UTC RANFOLD_VIDEO=headless RANFOLD_KEYS=" + quote(e2e::typed(keys)) +
         " timeout -s KILL 1200 " + inv.prefix + " " + quote(inv.program.string());
  for (const std::string& a : inv.args) cmd.append(" ").append(quote(a));
  cmd += " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
  std::string shell = "sh -c " + quote(cmd);
  int rc = std::system(shell.c_str());
  Outcome o;
  // Shells report a death by signal as 128 plus its number: signal 11 gives 139, which becomes -1
  // here.
  o.status = WIFEXITED(rc) && WEXITSTATUS(rc) < 128 ? WEXITSTATUS(rc) : -1;
  o.out = slurp(out);
  o.err = slurp(err);
  o.screen = status_rows(scratch);
  o.sanitizer = o.err.find("Sanitizer") != std::string::npos ||
                o.err.find("runtime error:") != std::string::npos;
  return o;
}

void writepattern(const fs::path& p, unsigned long long size, const std::string& pattern,
                  const std::vector<unsigned char>& head) {
  std::ofstream o(p, std::ios::binary);
  o.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
  std::string block;
  while (block.size() < (1u << 20)) block += pattern;
  // Cut to whole repeats, so that the pattern runs on unbroken from block to block: three bytes
  // give a block of 1048575. The pattern must not be empty.
  block.resize((1u << 20) / pattern.size() * pattern.size());
  while (size > 0) {
    std::size_t n = size < block.size() ? static_cast<std::size_t>(size) : block.size();
    o.write(block.data(), static_cast<std::streamsize>(n));
    size -= n;
  }
}

}  // namespace ranfold::badinput
