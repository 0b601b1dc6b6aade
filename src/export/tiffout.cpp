#include "export/tiffout.h"

#include <cstdio>
#include <cstring>

#include "host/module.h"

namespace ranfold::exporter {

std::unique_ptr<TiffDoc> new_tiff_doc(std::string& problem) {
  std::string why;
  auto make = reinterpret_cast<NewTiff>(host::module_function("ranfold-tiff.so", "ranfold_new_tiff", why));
  if (make == nullptr) {
    problem = "TIFF: the TIFF writer cannot be loaded: " + why;
    return nullptr;
  }
  std::unique_ptr<TiffDoc> doc(make());
  if (!doc) problem = "TIFF: the file cannot be started";
  return doc;
}

std::string iso_datetime(const std::string& faxdate) {
  std::string t = tiff_datetime(faxdate);
  if (t.size() != 19) return "";
  t[4] = t[7] = '-';
  t[10] = 'T';
  return t;
}

std::string iso_of_dos(DWord packed) {
  unsigned date = packed >> 16, time = packed & 0xFFFF;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15,
                date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
  return buf;
}

std::string tiff_datetime(const std::string& faxdate) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  int day = 0, year = 0, hour = 0, minute = 0;
  char mon[4] = "";
  char tail = '\0';
  if (std::sscanf(faxdate.c_str(), "%2d-%3[A-Za-z]-%2d %2d:%2d%c", &day, mon, &year, &hour,
                  &minute, &tail) != 5)
    return "";
  const char* m = std::strstr(months, mon);
  if (m == nullptr || (m - months) % 3 != 0 || std::strlen(mon) != 3) return "";
  int month = static_cast<int>(m - months) / 3 + 1;
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || year < 0) return "";
  // DOS dates begin in 1980, so two digits below 80 are this century's.
  int fullyear = year >= 80 ? 1900 + year : 2000 + year;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d:%02d:%02d %02d:%02d:00", fullyear, month, day, hour, minute);
  return buf;
}

}  // namespace ranfold::exporter
