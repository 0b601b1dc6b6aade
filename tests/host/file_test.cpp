/*
 * Runs the host layer's file calls on real files and its path calls on plain strings. Each file
 * test has its own temporary directory; a descriptor from open_read or create_rw is passed on to
 * read, write, lseek, tell, filelength or getftime and then closed. A failed call gives -1, and
 * after a failed open the reason is in error_number. The path tests take names apart with fnsplit
 * and build them with fnmerge, with both kinds of slash and with drive letters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "fixture/testfiles.h"
#include "host/file.h"

namespace ranfold {
namespace {

using testing::TempDir;

TEST(HostFile, OpensWhateverTheCaseOfTheName) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/In/Sub");
  dir.file("In/Sub/fax.tif", "abc");
  // Only the first spelling matches the disk exactly. The others need the directories and the file
  // found without regard to case, backslashes taken as separators, and ".." followed.
  const char* asked[] = {"/In/Sub/fax.tif", "/IN/SUB/FAX.TIF", "/in/sub/Fax.Tif", "\\IN\\SUB\\FAX.TIF",
                         "/IN/SUB/../SUB/FAX.TIF"};
  for (const char* a : asked) {
    File f = host::open_read((dir.path() + a).c_str(), host::SH_DENYNONE);
    EXPECT_GE(f, 0) << a;
    // Four bytes are asked of a file of three: read returns what there is, and the untouched
    // fourth zero ends the string.
    char buf[4] = {};
    EXPECT_EQ(host::read(f, buf, 4), 3) << a;
    EXPECT_STREQ(buf, "abc") << a;
    host::close(f);
  }
  host::set_error_number(0);
  EXPECT_EQ(host::open_read((dir.path() + "/IN/SUB/FAX.GR3").c_str(), host::SH_COMPAT), -1);
  EXPECT_EQ(host::error_number(), ENOENT);
}

// Linux has no sharing modes: every mode opens, a file already open in one
// opens again in any other, and no byte is translated on the way in or out
// (CR LF, Ctrl+Z and NUL included).
TEST(HostFile, SharingModesAreAdvisoryAndBytesPassUnchanged) {
  TempDir dir;
  std::string all;
  // All 256 byte values and then five more make 261 bytes.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += "\r\n\x1a\r\n";
  std::string path = dir.path() + "/fax.bin";
  File out = host::create_rw(path.c_str());
  ASSERT_GE(out, 0);
  EXPECT_EQ(host::write(out, all.data(), static_cast<unsigned>(all.size())), static_cast<long>(all.size()));
  ASSERT_EQ(host::close(out), 0);
  const int modes[] = {host::SH_COMPAT, host::SH_DENYWR, host::SH_DENYNONE};
  for (int first : modes) {
    // The first descriptor stays open while the file is opened again in each mode, so all nine
    // pairs are tried.
    File a = host::open_read(path.c_str(), first);
    ASSERT_GE(a, 0) << first;
    for (int second : modes) {
      File b = host::open_read(path.c_str(), second);
      ASSERT_GE(b, 0) << first << " then " << second;
      EXPECT_EQ(host::filelength(b), static_cast<long>(all.size()));
      // Eight bytes more than the file holds, so a read that added or expanded any byte would
      // return more than 261.
      std::string got(all.size() + 8, '?');
      EXPECT_EQ(host::read(b, got.data(), static_cast<unsigned>(got.size())), static_cast<long>(all.size()));
      got.resize(all.size());
      EXPECT_EQ(got, all) << first << " then " << second;
      // From 250 there are 11 bytes left, fewer than the 16 asked for. The first six are the
      // values 250 to 255, and the position ends at 261, where the next read gives 0.
      EXPECT_EQ(host::lseek(b, 250), 250);
      char tail[16];
      EXPECT_EQ(host::read(b, tail, sizeof tail), static_cast<long>(all.size()) - 250);
      EXPECT_EQ(std::string(tail, 6), all.substr(250, 6));
      EXPECT_EQ(host::tell(b), static_cast<long>(all.size()));
      EXPECT_EQ(host::read(b, tail, sizeof tail), 0) << "at the end";
      host::close(b);
    }
    host::close(a);
  }
}

TEST(HostFile, CreatedFilesKeepTheirNameAsGiven) {
  TempDir dir;
  File f = host::create_rw((dir.path() + "/FAX1.PCX").c_str());
  ASSERT_GE(f, 0);
  EXPECT_EQ(host::write(f, "0123456789", 10), 10);
  EXPECT_EQ(host::filelength(f), 10);
  // lseek returns the new position, and reading two bytes from 4 gives "45".
  EXPECT_EQ(host::lseek(f, 4), 4);
  EXPECT_EQ(host::tell(f), 4);
  char buf[3] = {};
  EXPECT_EQ(host::read(f, buf, 2), 2);
  EXPECT_STREQ(buf, "45");
  // A count of zero also returns 0, the same value as at the end of the file, so 0 alone does not
  // tell a caller which it was.
  EXPECT_EQ(host::read(f, buf, 0), 0);
  host::lseek(f, 10);
  EXPECT_EQ(host::read(f, buf, 2), 0) << "the end of the file";
  host::close(f);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/FAX1.PCX"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/fax1.pcx"));
}

TEST(HostFile, OnlyRegularFilesOpen) {
  TempDir dir;
  std::string fifo = dir.path() + "/pipe";
  // Opening a pipe for reading normally waits for a writer, and there is none here: an open_read
  // that waited would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct {
    std::string path;
    // Zero means that the exact error is left open; it must still be set and have a text.
    int error;
  } cases[] = {{dir.path(), EISDIR}, {dir.path() + "/", EISDIR}, {fifo, 0}, {"/dev/null", 0}};
  for (const auto& c : cases) {
    host::set_error_number(0);
    EXPECT_EQ(host::open_read(c.path.c_str(), host::SH_COMPAT), -1) << c.path;
    if (c.error != 0) {
      EXPECT_EQ(host::error_number(), c.error) << c.path;
    }
    EXPECT_NE(host::error_number(), 0) << c.path;
    EXPECT_STRNE(host::strerror(host::error_number()), "") << c.path;
  }
}

TEST(HostFile, FailuresGiveMinusOne) {
  EXPECT_EQ(host::filelength(-1), -1);
  char buf[1];
  EXPECT_EQ(host::read(-1, buf, 1), -1);
  EXPECT_EQ(host::write(-1, "x", 1), -1);
  EXPECT_EQ(host::lseek(-1, 0), -1);
  DWord t = 0;
  EXPECT_EQ(host::getftime(-1, &t), -1);
  EXPECT_EQ(host::close(-1), -1);
  TempDir dir;
  EXPECT_EQ(host::create_rw((dir.path() + "/none/x.pcx").c_str()), -1);
  EXPECT_EQ(host::error_number(), ENOENT);
}

TEST(HostFile, FileTimeInThePackedForm) {
  TempDir dir;
  std::string path = dir.file("f", "x");
  struct {
    int year, month, day, hour, minute, second;
  } cases[] = {{1997, 3, 5, 14, 30, 58}, {1980, 1, 1, 0, 0, 0}, {2026, 12, 31, 23, 59, 59}};
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // Lets mktime work out whether summer time applies, so the hour is local time as written in
    // the table.
    tm.tm_isdst = -1;
    std::time_t when = std::mktime(&tm);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    File f = host::open_read(path.c_str(), host::SH_DENYNONE);
    DWord packed = 0;
    ASSERT_EQ(host::getftime(f, &packed), 0);
    host::close(f);
    // The date is in the high half and the time in the low. 5 March 1997 is 17 << 9 | 3 << 5 | 5 =
    // 0x2265, and 14:30:58 is 14 << 11 | 30 << 5 | 29 = 0x73DD.
    DWord date = packed >> 16, time = packed & 0xFFFF;
    EXPECT_EQ(date >> 9, static_cast<DWord>(c.year - 1980)) << c.year;
    EXPECT_EQ((date >> 5) & 15, static_cast<DWord>(c.month));
    EXPECT_EQ(date & 31, static_cast<DWord>(c.day));
    EXPECT_EQ(time >> 11, static_cast<DWord>(c.hour));
    EXPECT_EQ((time >> 5) & 63, static_cast<DWord>(c.minute));
    // Five bits hold the seconds in steps of two, so 59 is stored as 29 and comes back as 58.
    EXPECT_EQ((time & 31) * 2, static_cast<DWord>(c.second & ~1));
  }
}

// A path with the four parts expected from it; flags has a bit for each part that is present.
struct SplitCase {
  const char* path;
  const char *drive, *dir, *name, *ext;
  int flags;
};

TEST(HostPath, SplitBothSeparators) {
  using namespace host;
  // The last dot of the final part starts the extension, so x.y.z splits into x.y and .z, and .GR3
  // has no name at all. A lone trailing dot still counts as an extension, but ".." is a name. The
  // directory keeps its closing separator.
  const SplitCase cases[] = {
      {"C:\\IN\\FAX01.GR3", "C:", "\\IN\\", "FAX01", ".GR3", DRIVE | DIRECTORY | FILENAME | EXTENSION},
      {"/var/spool/fax/f.tif", "", "/var/spool/fax/", "f", ".tif", DIRECTORY | FILENAME | EXTENSION},
      {"in\\sub/x.y.z", "", "in\\sub/", "x.y", ".z", DIRECTORY | FILENAME | EXTENSION},
      {"FAX", "", "", "FAX", "", FILENAME},
      {".GR3", "", "", "", ".GR3", EXTENSION},
      {"D:FAX.", "D:", "", "FAX", ".", DRIVE | FILENAME | EXTENSION},
      {"dir/", "", "dir/", "", "", DIRECTORY},
      {"../up", "", "../", "up", "", DIRECTORY | FILENAME},
      {"..", "", "", "..", "", FILENAME},
      {"", "", "", "", "", 0},
  };
  for (const SplitCase& c : cases) {
    char drive[MAXDRIVE], dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
    EXPECT_EQ(fnsplit(c.path, drive, dir, name, ext), c.flags) << c.path;
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(HostPath, Merge) {
  // A missing separator after the directory and a missing dot before the extension are added:
  // /tmp, fax and PCX give /tmp/fax.PCX. Those already there are not doubled, and an empty
  // extension adds no dot.
  const struct {
    const char *drive, *dir, *name, *ext, *want;
  } cases[] = {
      {"C:", "\\IN\\", "FAX01", ".FAX", "C:\\IN\\FAX01.FAX"},
      {"", "/tmp", "fax", "PCX", "/tmp/fax.PCX"},
      {"", "", "FAX", "", "FAX"},
      {"", "in\\", "a", ".b", "in\\a.b"},
  };
  for (const auto& c : cases) {
    char path[host::MAXPATH];
    host::fnmerge(path, c.drive, c.dir, c.name, c.ext);
    EXPECT_STREQ(path, c.want);
  }
}

TEST(HostPath, ProgramPathIsTheRunningFile) {
  std::string self = host::program_path();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self[0], '/');
  // /proc/self/exe is a link to the running program, so this compares the files reached, not the
  // names.
  EXPECT_TRUE(host::same_file(self.c_str(), "/proc/self/exe"));
  // Ties the test to the name of its own program: building it as anything but test_host fails
  // here.
  EXPECT_EQ(std::filesystem::path(self).filename(), "test_host");
}

}  // namespace
}  // namespace ranfold
