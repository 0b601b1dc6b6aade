// Command line, help and information screens.
#pragma once
#include <string>
#include <vector>

#include "host/types.h"

namespace ranfold {

// VERSION: the version was asked for; nothing else was read.
enum PRes : Word { BAD = 0, HELP = 1, MADE = 2, MASK = 3, VERSION = 4 };

// The companion record beside the fax file, 502 bytes, little-endian.
struct FAX_HDR {
  Byte msg_num[2];
  char from_user[36];
  char to_user[36];
  Byte zone[2], net[2], node[2], point[2];
  char time[40];
  char phone[40];
  char fax_file0[80];
  char fax_file1[80];
  Byte format_file1[2];
  char fax_file2[80];
  Byte format_file2[2];
  char fax_file3[80];
  Byte format_file3[2];
  Byte baudrate[4];
  Byte attempt[2], fstatus[2], is_fine[2], strings[2], pages[2];
};
static_assert(sizeof(FAX_HDR) == 502);

// argc/argv as main received them; argv[0] is the program.
PRes param(int argc, char** argv, char* fn, Word help, Bool (*analyze)(const char*));
// The fax files of the command line: the first argument and every further
// one without an option prefix, as typed.
int faxfiles();
const char* faxfile_arg(int i);
// The files to view in place of those of the command line (a folder's list).
void setfaxfiles(std::vector<std::string> paths);
// A file dropped on the window joins the end of the list: its index.
int addfaxfile(const std::string& path);
// A file name as typed into the form fn holds: upper case, with the
// default extension; FALSE when it is too long for a path.
Bool faxname(const char* arg, char* fn);
const char* filename(const char* fn);
void strhelp(Word num);
void scrhelp(const char* fn);
// The mailer that starts the viewer puts a quiet word after the file name:
// no banner, and the words after it are the mailer's, not options.
Bool isquietword(const char* a);
// The viewer's own command-line words: the video adapter to use.
Bool vfaxparam(const char* s);

}  // namespace ranfold
