// The companion record and the help screen: a record of any length and any
// bytes, with the program's texts or with any language file behind it. The
// first two bytes give the record's length; the bytes after the record, when
// there are any, are the language file.
#include <cstdlib>
#include <string>

#include "driver/faxvhelp.h"
#include "harness.h"
#include "system/lng.h"
#include "system/options.h"
#include "driver/viewer.h"
#include "video/faxvinit.h"

RANFOLD_FUZZ_ENTRY(companion) {
  using namespace ranfold;
  if (size < 2) return 0;
  static bool screen = [] {
    ::setenv("RANFOLD_VIDEO", "headless", 1);
    fuzz::services();
    // The screen of every run, as the viewer's own lasts its run.
    static VideoModes video;
    static Viewer viewer(&video);
    initview(video);
    setview(video);
    onview = &viewer;
    return true;
  }();
  (void)screen;
  std::size_t reclen = static_cast<std::size_t>(data[0] | data[1] << 8);
  if (reclen > size - 2) reclen = size - 2;
  const std::uint8_t* rec = data + 2;
  std::size_t rest = size - 2 - reclen;
  fuzz::mount("/ranfold-fuzz/FAX.FAX", rec, reclen);
  bool ownlng = rest > 0;
  if (ownlng) {
    fuzz::mount("/ranfold-fuzz/RANFOLD.LNG", rec + reclen, rest);
    openLng("/ranfold-fuzz/RANFOLD.LNG");
  }
  options.showinfo = TRUE;
  scrhelp(fuzz::faxname());
  strhelp(37);
  lastwarn = FALSE;
  if (ownlng) {
    closeLng();
    initmisc();
  }
  return 0;
}
