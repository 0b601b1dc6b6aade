// What every harness shares: its entry (libFuzzer's, or a named one for the
// replay of the findings in the test build), the services the viewer brings
// up before it reads a file, and the checks that make a wrong state a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "container/faxhead.h"
#include "host/file.h"
#include "host/keys.h"
#include "system/faxmisc.h"

#ifdef RANFOLD_FUZZ_REPLAY
#define RANFOLD_FUZZ_ENTRY(name) int fuzz_##name(const std::uint8_t* data, std::size_t size)
#else
#define RANFOLD_FUZZ_ENTRY(name) \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif

namespace ranfold::fuzz {

inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "unsound: %s\n", what);
    std::abort();
  }
}

// The language file beside the program and a keyboard that never answers,
// once per process. The fuzzers' messages would only slow them down.
inline void services() {
  static bool once = [] {
#ifndef RANFOLD_FUZZ_REPLAY
    check(std::freopen("/dev/null", "w", stdout) != nullptr, "standard output");
#endif
    host::set_key_script("wait:1000000");
    check(initmisc() != FALSE, "the language file beside the program");
    return true;
  }();
  (void)once;
}

// The fax file the harness reads: a name no disk holds, served from memory.
inline const char* faxname() { return "/ranfold-fuzz/FAX.GR3"; }

inline void mount(const char* path, const std::uint8_t* data, std::size_t size) {
  check(host::mount_memory_file(path, data, size), "mount");
}

// The page table as readhead leaves it: every page inside the file and no
// text longer than the viewer keeps.
inline void check_table(FaxFile& f) {
  check(f.maxpages <= MAXFAXPAGES, "maxpages");
  for (const PageRec& r : f.ptab) {
    check(r.pagepos <= f.faxsize && r.pageend <= f.faxsize, "position beyond the file");
    check(!r.faxid || std::strlen(r.faxid) <= 20, "faxid");
    check(!r.datetime || std::strlen(r.datetime) <= 20, "datetime");
  }
}

}  // namespace ranfold::fuzz

#include <unistd.h>

#include <filesystem>

namespace ranfold::fuzz {

// A private directory for what a harness writes, made once per process and
// emptied after every input.
inline const std::string& workdir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/ranfold-fuzz-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "mkdtemp");
    return std::string(tmpl);
  }();
  return dir;
}

inline void empty_workdir() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(workdir(), ec))
    std::filesystem::remove_all(e.path(), ec);
}

}  // namespace ranfold::fuzz
