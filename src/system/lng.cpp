// The language file loader: the file is read in one piece, indexed once, and
// every text is checked against the arguments its number takes.
#include "system/lng.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/file.h"

namespace ranfold {
namespace {

// The offset table has room for offset 0 and one after each NUL.
constexpr Word MAXOFFSETS = 1024;
constexpr long MAXSIZE = 65534;

Byte* body = nullptr;
Word* table = nullptr;
Word size = 0;
Word count = 0;
char s[256] = "";

// Reads the body; false (and nothing held) on any failure.
bool read_body(const char* fileName) {
  File f = host::open_read(fileName, host::SH_COMPAT);
  if (f < 0) return false;
  long len = host::filelength(f);
  bool ok = false;
  if (len > MAXSIZE) {
    host::set_error_number(EFBIG);
  } else if (len >= 3) {
    size = static_cast<Word>(len);
    body = static_cast<Byte*>(std::malloc(size - 2));
    if (body == nullptr) host::set_error_number(ENOMEM);
    ok = body != nullptr && host::read(f, body, size - 2) == size - 2;
    if (body != nullptr && !ok && host::error_number() == 0) host::set_error_number(EIO);
  } else if (len >= 0) {
    host::set_error_number(ENODATA);
  }
  host::close(f);
  return ok;
}

// Texts after the 1023rd have no room in the table and stay unreachable.
Word index_body() {
  table = static_cast<Word*>(std::malloc(MAXOFFSETS * sizeof(Word)));
  if (table == nullptr) {
    host::set_error_number(ENOMEM);
    return 0;
  }
  table[0] = 0;
  Word n = 0;
  const Byte* end = body + (size - 2);
  for (const Byte* p = body; p < end && n < MAXOFFSETS - 1; ++p) {
    p = static_cast<const Byte*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    if (p == nullptr) break;
    table[++n] = static_cast<Word>(p - body + 1);
  }
  return n;
}

// A text whose conversions do not fit its arguments is shown as written:
// each '%' of it is doubled, so printf prints it and reads nothing.
std::string made_inert(const char* t) {
  std::string out;
  for (; *t; ++t) {
    out += *t;
    if (*t == '%') out += '%';
  }
  return out;
}

// A text without a '%' fits whatever its number takes.
bool fits(Word k) {
  const char* t = reinterpret_cast<const char*>(body + table[k]);
  return std::strchr(t, '%') == nullptr || lngFormatOk(t, lngArgs(k));
}

// Rebuilds the body with the unfit texts made inert.
void check_texts() {
  Word first = 0;
  while (first < count && fits(first)) ++first;
  if (first == count) return;
  std::string fixed;
  for (Word k = 0; k < count; ++k) {
    const char* t = reinterpret_cast<const char*>(body + table[k]);
    if (k < first || fits(k)) {
      fixed.append(t);
    } else {
      fixed += made_inert(t);
    }
    fixed += '\0';
  }
  if (fixed.size() > 0xFFFF) {
    // No room for the doubled signs in 16-bit offsets: blank the signs instead.
    for (Word k = 0; k < count; ++k) {
      char* t = reinterpret_cast<char*>(body + table[k]);
      if (!lngFormatOk(t, lngArgs(k)))
        for (char* p = t; *p; ++p)
          if (*p == '%') *p = ' ';
    }
    return;
  }
  Byte* nb = static_cast<Byte*>(std::malloc(fixed.size()));
  if (nb == nullptr) return;
  std::memcpy(nb, fixed.data(), fixed.size());
  std::free(body);
  body = nb;
  Word off = 0;
  for (Word k = 0; k < count; ++k) {
    table[k] = off;
    off = static_cast<Word>(off + std::strlen(reinterpret_cast<char*>(body + off)) + 1);
  }
}

}  // namespace

Word openLng(const char* fileName) {
  closeLng();
  host::set_error_number(0);
  if (!read_body(fileName)) {
    closeLng();
    return 0;
  }
  Word n = index_body();
  if (n == 0) {
    if (table != nullptr) host::set_error_number(ENODATA);
    closeLng();
    return 0;
  }
  count = n;
  if (void* t = std::realloc(table, count * sizeof(Word))) table = static_cast<Word*>(t);
  check_texts();
  return count;
}

void closeLng() {
  std::free(body);
  std::free(table);
  body = nullptr;
  table = nullptr;
  size = 0;
  count = 0;
}

char* getLng(Word n) {
  if (n >= count) return nullptr;
  return reinterpret_cast<char*>(body + table[n]);
}

char* getLngKey(Word n) {
  char* t = getLng(n);
  if (t == nullptr) return nullptr;
  const char* pct = std::strchr(t, '%');
  if (pct == nullptr) return t;
  std::size_t len = static_cast<std::size_t>(pct - t);
  if (len > sizeof s - 1) len = sizeof s - 1;
  std::memcpy(s, t, len);
  s[len] = '\0';
  return s;
}

}  // namespace ranfold
