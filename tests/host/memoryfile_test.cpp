// Files served from memory: what the fuzzers read through the host layer.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/file.h"

namespace h = ranfold::host;

namespace {

// Reads from the current position to the end and leaves the file open. The three-byte buffer makes
// even short files take several reads: "abcdefgh" comes as 3, 3 and 2 bytes, then 0 ends the loop.
// A negative result ends it too, so an error looks like the end of the file.
std::string readall(ranfold::File f) {
  std::string s;
  char b[3];
  long n;
  while ((n = h::read(f, b, sizeof b)) > 0) s.append(b, static_cast<std::size_t>(n));
  return s;
}

TEST(MemoryFile, OpensReadsAndSeeksLikeADiskFile) {
  const char* p = "/no-such-dir/MEM.GR3";
  ASSERT_TRUE(h::mount_memory_file(p, "abcdefgh", 8));
  ranfold::File a = h::open_read(p, h::SH_DENYNONE);
  ranfold::File b = h::open_read(p, h::SH_DENYNONE);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(h::filelength(a), 8);
  EXPECT_EQ(h::lseek(a, 5), 5);
  EXPECT_EQ(readall(a), "fgh");
  EXPECT_EQ(readall(b), "abcdefgh") << "each open has its own position";
  h::close(a);
  h::close(b);
  h::unmount_memory_files();
}

TEST(MemoryFile, RemountReplacesOnlyForLaterOpens) {
  const char* p = "/no-such-dir/MEM2.GR3";
  ASSERT_TRUE(h::mount_memory_file(p, "old", 3));
  ranfold::File a = h::open_read(p, h::SH_DENYNONE);
  // The handle opened before this second mount must keep serving the three old bytes; just opens
  // made afterwards see the new five.
  ASSERT_TRUE(h::mount_memory_file(p, "newer", 5));
  ranfold::File b = h::open_read(p, h::SH_DENYNONE);
  EXPECT_EQ(readall(a), "old");
  EXPECT_EQ(readall(b), "newer");
  h::close(a);
  h::close(b);
  h::unmount_memory_files();
  // With the mounts gone the path has to exist on disk, and its directory does not, hence ENOENT.
  EXPECT_LT(h::open_read(p, h::SH_DENYNONE), 0);
  EXPECT_EQ(h::error_number(), ENOENT);
}

TEST(MemoryFile, EmptyFileHasLengthZero) {
  const char* p = "/no-such-dir/EMPTY";
  ASSERT_TRUE(h::mount_memory_file(p, "", 0));
  ranfold::File a = h::open_read(p, h::SH_DENYNONE);
  ASSERT_GE(a, 0);
  EXPECT_EQ(h::filelength(a), 0);
  EXPECT_EQ(readall(a), "");
  h::close(a);
  h::unmount_memory_files();
}

}  // namespace
