// Files and paths of the host, in the form the viewer expects of DOS and its
// run-time library: small integer handles, 32-bit positions, errno texts, and
// DOS-style splitting of path names (drive, directory, name, extension).
#pragma once
#include "system/types.h"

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
// files open; a directory or device gives -1 with the error number set.
File open_read(const char* path, int share);
// Creates or truncates for reading and writing, with read and write permission.
File create_rw(const char* path);
long read(File f, void* buf, unsigned n);         // count, 0 at end, -1 on failure
long write(File f, const void* buf, unsigned n);  // count, -1 on failure
long lseek(File f, DWord pos);                    // absolute; new position or -1
long tell(File f);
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

}  // namespace ranfold::host
