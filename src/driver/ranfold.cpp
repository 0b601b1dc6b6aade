// The program's start and end: the services come up in a fixed order, and
// whichever step fails, everything set up before it is released in reverse.
#include <cstring>

#include "container/faxhead.h"
#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/file.h"
#include "scan/faxview.h"
#include "system/faxmisc.h"
#include "system/options.h"
#include "video/faxvinit.h"

namespace ranfold {
namespace {

constexpr Word CMDHELP = 37;
constexpr const char* BANNER = "Ranfold 0.95, the viewer for received faxes\n";

// No banner after a quiet word, nor before the information screen.
bool quiet(int argc, char** argv) {
  if (argc < 3) return false;
  const char* w = argv[2];
  return isquietword(w) || std::strcmp(w, "/Korvel") == 0;
}

// Exit statuses, as a Linux user expects them of a program run from scripts
// and file managers: 0 when the fax was shown (or the help asked for), 1 when
// something could not be had, 2 for a command line that was not understood.
constexpr int EXIT_SHOWN = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Steps 7 to 10: the fax file open, the graphics screen and the page loop.
int view() {
  if (readhead(fn) == nullptr) {
    error(16, fn, lowerreason(host::error_number()));
    return EXIT_FAILED;
  }
  host::display_set_title(filename(fn));
  setview();
  mainloop();
  finview();
  host::close(faxfile);
  faxfile = -1;
  finptab();
  return EXIT_SHOWN;
}

}  // namespace

Bool vfaxparam(const char* s) {
  static const char* const adapters[] = {"VGA", "EGA", "CGA", "HGC", "VGA+"};
  for (Word i = 0; i < 5; ++i)
    if (std::strcmp(s, adapters[i]) == 0) {
      gmode = i;
      return TRUE;
    }
  return FALSE;
}

int ranfold_main(int argc, char** argv) {
  int status = EXIT_FAILED;
  initview();
  if (!quiet(argc, argv)) mess(BANNER);
  if (initmisc()) {
    setmaxpagelen(0);
    PRes r = param(argc, argv, fn, CMDHELP, vfaxparam);
    if (r == MADE) {
      if (initscan()) status = view();
      finscan();
    } else {
      status = r == HELP ? EXIT_SHOWN : EXIT_USAGE;
    }
  }
  finmisc();
  return status;
}

}  // namespace ranfold
