// The remembered views: one small text file a fax, named by its key, in
// views/ of the state folder, written whole under a temporary name and
// renamed, so that a run cut short or two viewers at once never leave half
// a record.
#include "driver/viewmemory.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "decode/fax.h"
#include "driver/viewer.h"
#include "host/file.h"
#include "host/folder.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"
#include "system/options.h"

namespace ranfold {
namespace {

// The bytes read for the key: enough to tell faxes apart (headers, dates and
// the first page's data), few enough to cost nothing when a file opens.
constexpr unsigned KEYBYTES = 1u << 20;
constexpr char MAGIC[] = "ranfold-view 1";
constexpr std::size_t RECORDMAX = 512;

std::string recordpath(const std::string& key) {
  std::string folder = host::state_folder();
  return folder.empty() || key.empty() ? "" : folder + "/views/" + key;
}

// FNV-1a, 64 bits: a spread of the bytes, not a defence against forgery
// (a forged file could at worst take another fax's page and scale).
// Eight bytes a turn: the key is made of every file that opens, before its
// first page shows.
std::uint64_t fnv(const Byte* p, std::size_t n, std::uint64_t h) {
  constexpr std::uint64_t PRIME = 0x100000001b3ULL;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = (h ^ p[i]) * PRIME;
    h = (h ^ p[i + 1]) * PRIME;
    h = (h ^ p[i + 2]) * PRIME;
    h = (h ^ p[i + 3]) * PRIME;
    h = (h ^ p[i + 4]) * PRIME;
    h = (h ^ p[i + 5]) * PRIME;
    h = (h ^ p[i + 6]) * PRIME;
    h = (h ^ p[i + 7]) * PRIME;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * PRIME;
  return h;
}

std::string readall(const std::string& path) {
  File f = host::open_read(path.c_str(), host::SH_DENYNONE);
  if (f < 0) return "";
  char buf[RECORDMAX];
  long n = host::read(f, buf, sizeof buf);
  host::close(f);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
}

bool writeall(const std::string& path, const std::string& text) {
  std::string folder = path.substr(0, path.rfind('/'));
  if (host::make_directory(folder.c_str()) != 0) return false;
  char tmp[host::MAXPATH];
  File f = host::create_temp_beside(path.c_str(), tmp);
  if (f < 0) return false;
  bool ok = host::write(f, text.data(), static_cast<unsigned>(text.size())) == static_cast<long>(text.size());
  ok = host::close(f) == 0 && ok;
  ok = ok && host::rename(tmp, path.c_str()) == 0;
  if (!ok) host::remove(tmp);
  host::remove_on_interrupt(nullptr);
  return ok;
}

}  // namespace

std::string viewkey(const char* path) {
  File f = host::open_read(path, host::SH_DENYNONE);
  if (f < 0) return "";
  long size = host::filelength(f);
  // Left unset: zeroing it would cost as much as hashing a small fax.
  constexpr unsigned BUFBYTES = 64 * 1024;
  std::unique_ptr<Byte[]> buf(new Byte[BUFBYTES]);
  std::uint64_t h = 0xcbf29ce484222325ULL;
  unsigned total = 0;
  long n = 0;
  while (total < KEYBYTES && (n = host::read(f, buf.get(), BUFBYTES)) > 0) {
    h = fnv(buf.get(), static_cast<std::size_t>(n), h);
    total += static_cast<unsigned>(n);
  }
  host::close(f);
  if (size < 0 || n < 0) return "";
  char key[48];
  std::snprintf(key, sizeof key, "%lx-%016llx", static_cast<unsigned long>(size), static_cast<unsigned long long>(h));
  return key;
}

std::string viewrecord(const RememberedView& v) {
  char text[RECORDMAX];
  std::snprintf(text, sizeof text, "%s\npage %u\nfit %u\nlastfit %u\npercent %u\nturn %u\ninverse %u\n", MAGIC,
                static_cast<unsigned>(v.page), static_cast<unsigned>(v.fit), static_cast<unsigned>(v.lastfit),
                static_cast<unsigned>(v.percent), static_cast<unsigned>(v.turn), v.inverse ? 1u : 0u);
  return text;
}

bool readviewrecord(const std::string& text, RememberedView* v) {
  unsigned page = 0, fit = 0, lastfit = 0, percent = 0, turn = 0, inverse = 0;
  int end = 0;
  std::string form = std::string(MAGIC) + "\npage %u\nfit %u\nlastfit %u\npercent %u\nturn %u\ninverse %u\n%n";
  if (std::sscanf(text.c_str(), form.c_str(), &page, &fit, &lastfit, &percent, &turn, &inverse, &end) != 6) return false;
  if (static_cast<std::size_t>(end) != text.size()) return false;
  // A fit reckons its own scale; a zoom keeps to the zoom's range.
  bool zoomed = fit == PVZOOM;
  if (page < 1 || page > 0xFFFF || fit > PVZOOM || lastfit >= PVZOOM || percent < 1 || percent > 0xFFFF ||
      (zoomed && (percent < PVZOOMMIN || percent > PVZOOMMAX)) || turn > 3 || inverse > 1)
    return false;
  *v = RememberedView{static_cast<Word>(page), static_cast<Byte>(fit),  static_cast<Byte>(lastfit),
                      static_cast<Word>(percent), static_cast<Byte>(turn), inverse ? TRUE : FALSE};
  return true;
}

void recallview(Viewer& viewer) {
  viewer.viewkey = viewkey(fn);
  viewer.remembering = !options.forgetviews && !viewer.viewkey.empty();
  std::string path = recordpath(viewer.viewkey);
  if (path.empty()) return;
  if (options.forgetviews) {
    host::remove(path.c_str());
    return;
  }
  RememberedView v;
  if (!readviewrecord(readall(path), &v)) return;
  Fax& doc = *viewer.doc;
  if (v.page <= doc.maxpages) doc.page = v.page;
  PageView& pv = viewer.pv;
  pv.pvfit = v.fit;
  pv.pvlastfit = v.lastfit;
  pv.pvpercent = v.percent;
  pv.pvturn = v.turn;
  options.inverse = v.inverse;
}

void rememberview(Viewer& viewer) {
  if (!viewer.remembering || !viewer.doc || viewer.doc->maxpages == 0) return;
  const PageView& pv = viewer.pv;
  RememberedView v{viewer.doc->page, pv.pvfit, pv.pvlastfit, pv.pvpercent, pv.pvturn, options.inverse};
  writeall(recordpath(viewer.viewkey), viewrecord(v));
}

bool forgetview(Viewer& viewer) {
  bool had = viewer.remembering;
  viewer.remembering = false;
  std::string path = recordpath(viewer.viewkey);
  bool removed = !path.empty() && host::remove(path.c_str()) == 0;
  return had || removed;
}

}  // namespace ranfold
