// The key a fax's view is remembered under: its length and FNV-1a of its
// first MiB, the same whatever the file's length, read or hashed in any
// pieces; a record kept by one run is found by the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/viewmemory.h"
#include "fixture/testfiles.h"

namespace ranfold {
namespace {

// The definition, a byte at a time.
std::string reference(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  std::size_t n = bytes.size() < (1u << 20) ? bytes.size() : (1u << 20);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
  char key[48];
  std::snprintf(key, sizeof key, "%zx-%016llx", bytes.size(), static_cast<unsigned long long>(h));
  return key;
}

std::string bytes_of(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 23);
  return s;
}

TEST(ViewKey, IsFnvOfTheFirstMebibyteBesideTheLength) {
  testing::TempDir dir;
  // Lengths about the eight bytes taken a turn, the reads of 64 KiB and the
  // end of the hashed part.
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 15u, 17u, 65535u, 65536u, 65543u, 1048575u, 1048576u, 1048583u,
                        1100000u}) {
    std::string bytes = bytes_of(n);
    std::string path = dir.file("fax" + std::to_string(n), bytes);
    EXPECT_EQ(viewkey(path.c_str()), reference(bytes)) << n << " bytes";
  }
}

TEST(ViewKey, DiffersInAnyByteOfTheHashedPart) {
  testing::TempDir dir;
  std::string bytes = bytes_of(70000);
  std::string first = viewkey(dir.file("a", bytes).c_str());
  for (std::size_t at : {0u, 5u, 8u, 65536u, 69999u}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(viewkey(dir.file("b", changed).c_str()), first) << "byte " << at;
  }
}

TEST(ViewKey, IsEmptyForAFileThatCannotBeRead) {
  testing::TempDir dir;
  EXPECT_EQ(viewkey(dir.path("missing").c_str()), "");
}

}  // namespace
}  // namespace ranfold
