// Another program run directly (no shell between: every argument reaches it
// as it is), with bytes of this process as its standard input.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ranfold::host {

// Runs argv[0], looked up on the PATH, with `size` bytes of `data` as its
// standard input and this process's output and error as its own, and
// waits for it. Its exit status; -1 with `problem` when it could not be
// started or ended by a signal.
int run_with_input(const std::vector<std::string>& argv, const void* data, std::size_t size,
                   std::string& problem);

// Starts argv[0], looked up on the PATH, with its standard input from
// /dev/null, and does not wait for it: its process id, or -1 with `problem`.
long start_program(const std::vector<std::string>& argv, std::string& problem);
// Whether the program start_program started has ended (it is then reaped).
bool program_ended(long pid);

// Runs argv[0], looked up on the PATH, with its standard input from
// /dev/null and its output and error both into `output` (at most its last
// 64 KiB), and waits for it. Its exit status; -1 with `problem` when it
// could not be started or ended by a signal.
int run_reading(const std::vector<std::string>& argv, std::string& output, std::string& problem);

// A new folder only the user may enter (mode 0700), named `prefix` and six
// random characters, in $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp: a place
// for a file handed to another program. Its path, or empty with `problem`.
std::string private_folder(const std::string& prefix, std::string& problem);

// The paper the user's system prints on, as libpaper names it ("a4",
// "letter"): $PAPERSIZE, then /etc/papersize, then the locale's LC_PAPER;
// empty when none says.
std::string paper_name();

}  // namespace ranfold::host
