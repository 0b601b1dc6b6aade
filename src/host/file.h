// Files and paths of the host, in the form the viewer expects of DOS and its
// run-time library: small integer handles, 32-bit positions, errno texts, and
// DOS-style splitting of path names (drive, directory, name, extension).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold::host {

// Sharing modes are accepted for the callers' sake; Linux has none, so they
// are advisory only.
enum Share : int { SH_COMPAT = 0, SH_DENYWR = 0x20, SH_DENYNONE = 0x40 };

// Room for the parts of a path, terminator included. The host has no DOS
// limits, so the parts are as long as Linux allows.
constexpr int MAXPATH = 4096;
constexpr int MAXDRIVE = 3;
constexpr int MAXDIR = 4096;
constexpr int MAXFILE = 256;
constexpr int MAXEXT = 256;

// Flags of fnsplit's result: which parts the path had.
constexpr int EXTENSION = 0x02;
constexpr int FILENAME = 0x04;
constexpr int DIRECTORY = 0x08;
constexpr int DRIVE = 0x10;

// Opens for reading in binary mode. A path that does not exist as written is
// looked up component by component without regard to case. Only regular
// files open; a directory or device gives -1 with the error number set, and
// so does a file of 4 GiB or more, past what 32-bit positions reach.
File open_read(const char* path, int share);
// Creates or truncates for reading and writing, with read and write permission.
File create_rw(const char* path);

// While mounted, open_read of exactly `path` opens a private copy of the
// bytes instead of the disk: the fuzzers and the replay of their findings
// feed the viewer's own reading code from memory. Mounting a path again
// replaces its bytes; files already open keep reading what they opened.
// False when the copy cannot be made.
bool mount_memory_file(const char* path, const void* data, unsigned long size);
void unmount_memory_files();
// A handle that reads a private copy of `size` bytes from position 0, as a
// file of that content would; -1 with the error number set.
File open_memory(const void* data, unsigned long size);
long read(File f, void* buf, unsigned n);         // count, 0 at end, -1 on failure
long write(File f, const void* buf, unsigned n);  // count, -1 on failure
long lseek(File f, DWord pos);                    // absolute; new position or -1
long tell(File f);
// The position of the first byte that is not 0 from `from` on, or `limit`
// when all up to it are 0: holes of a sparse file are passed over without
// being read, the rest is read in large pieces. The file position is left
// anywhere; the caller seeks.
DWord skip_zeros(File f, DWord from, DWord limit);
int close(File f);
long filelength(File f);                          // -1 on failure
// The file's modification time, local time, DOS packed: time word in the low
// 16 bits, date word in the high 16 bits. 0 on success, -1 on failure.
int getftime(File f, DWord* packed);

int error_number();                // the error number of the last failure
void set_error_number(int e);
const char* strerror(int e);       // the library's text, as it gives it

int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
void fnmerge(char* path, const char* drive, const char* dir, const char* name,
             const char* ext);

// Full path of the running program file (not argv[0] as typed).
const char* program_path();
// Whether the two paths name the same existing file.
bool same_file(const char* a, const char* b);
// The user's folder of a kind the XDG user-dirs name ("PICTURES",
// "DOCUMENTS"): as $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config's) says,
// else ~/Pictures or ~/Documents; "HOME" is the home folder. Empty when it
// is unknown or no folder.
std::string user_folder(const char* kind);
// The regular files directly in a folder (symbolic links to them too),
// paths in the order of their names, hidden ones left out; empty when it
// cannot be read.
std::vector<std::string> folder_files(const char* path);
// The path as open_read finds it: the path itself when it exists as
// written, else the first match of its components without regard to case,
// else the path unchanged. `found` has room for MAXPATH characters.
void found_path(const char* path, char* found);
// Whether the path names something that exists and is no regular file (a
// directory, a device, a FIFO).
bool is_special(const char* path);
// Whether something of that name exists, as open_read would find it (any
// case of its components).
bool exists_any_case(const char* path);
// The names in a directory ("" is the current one), "." and ".." left out,
// at most `most` of them, in the order the directory gives them.
std::vector<std::string> directory_names(const char* dir, std::size_t most);


// Complete files only, under their final names: a picture is written to a
// temporary file beside its final name and renamed when it is whole.

// Creates a new empty file for reading and writing, with read and write
// permission, under a hidden unique name in the directory of `final`; the
// name goes to tmpname (room for MAXPATH). -1 with the error number set.
// From the moment it exists an interrupt removes it, as remove_on_interrupt
// says, until another name or none is set.
File create_temp_beside(const char* final, char* tmpname);
// Renames, replacing a file of the new name in one step. 0, or -1.
int rename(const char* from, const char* to);
int remove(const char* path);  // 0, or -1
// While a name is set, an interrupt (SIGINT, SIGTERM, SIGHUP) removes that
// file before the program ends as the signal asks; null clears the name.
void remove_on_interrupt(const char* path);

bool is_terminal(int fd);  // 0 standard input, 1 standard output, 2 standard error
bool is_directory(const char* path);
// Creates a directory and its missing parents; 0 when it exists afterwards.
int make_directory(const char* path);
// The first part of `path` (the path itself or a directory on the way to it)
// that is a symbolic link to nothing: the part goes to `part` and what the
// link points to to `target` (room for MAXPATH each). False when there is
// none.
bool dangling_link(const char* path, char* part, char* target);
// The device and inode of an existing file, for telling whether two names
// are one file without asking the file system again for every pair.
bool file_identity(const char* path, unsigned long long* dev, unsigned long long* ino);

}  // namespace ranfold::host
