// The viewer's entry: start-up, the page loop and the key loop with its
// status line.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "decode/fax.h"
#include "driver/overview.h"
#include "driver/search.h"
#include "host/notify.h"
#include "host/types.h"
#include "scan/faxview.h"
#include "scan/pageview.h"

namespace ranfold {
namespace desk {
class Inbox;
}
struct InboxRun;

void mainloop();
// The key loop of the piece on view: 0 when the viewer leaves the file, 1
// when a command moved the page walk to another piece or page.
Word viewfax();
// The status line: on the emulated screen's status row, or in the page view
// on its own row, with the scale and the turn on view.
void status();
// `text` in at most `width` columns: a longer one keeps its start and its
// end around "...".
std::string ellipsized(const std::string& text, std::size_t width);

enum class Command : Byte;

// The page view: its painter, and the commands it does itself: the switch
// to it and back, the mouse, and in the page view its own commands and the
// moves (FALSE for any other, and for a screenful down or up at the end of
// the page, which the page loop then takes to the next or previous page).
const Byte* paintpage(int width, int height);
// The page on view as the page view draws it.
PvPage pageshape();
Bool viewcommand(Command c);
// The viewer's own state, one for a run of the viewer.
struct Viewer {
  Store store;
  ScreenView view;
  PageView pv;
  Renderer render;
  // The document on view: the file the viewer shows, opened with the reading
  // options of the command line; a new one for each file the user goes to.
  std::unique_ptr<Fax> doc;
  // Several files: where the key loop went when it left for another file
  // (+1 the next, -1 the previous), 0 when it left the viewer.
  int filestep = 0;
  // Files were dropped on the window: the first of them in the file list,
  // which opens next (then on in the list as `filestep` goes); -1 for none.
  int opennext = -1;
  int current = 0;  // the file of the command line on view
  // The scale the status line tells; written by status alone.
  Word statuspercent = 0;
  // The piece on view as the status line and its picture name it: the page
  // walk's name and the damaged lines among the store's; set whenever a
  // piece goes into the store.
  std::string piecename;
  Word piecebad = 0;
  Word piecefirst = 0;  // the piece's first line in its page
  // The search of the page view and the text of the file's pages.
  Search search;
  // The overview of the file's pages and the pictures made for it.
  Overview overview;
  // The status row has said how to see the real page where the screen
  // draws it in characters (once a run).
  bool toldcharacters = false;
  // The next piece put on view is shown from its end (a screenful up went
  // back over the top of the page); set by the page loop's move, used once.
  bool fromend = false;
  // The folder whose list the files on view come from; null for files of
  // the command line.
  InboxRun* inbox = nullptr;
  // A folder dropped on the window, to be shown as the list next.
  std::string dropfolder;
  // The pages of the file are all in the table: a bare stream's are
  // counted before its first page is shown, unless the user broke it off.
  bool pagesknown = true;
  // The key of the file on view among the remembered views, and whether
  // its view is kept when the viewer leaves it (driver/viewmemory.h).
  std::string viewkey;
  bool remembering = false;
  // The programs the fax was handed to (the mail program), not waited for:
  // reaped once they end.
  std::vector<long> handedto;

  // The renderer and the page view show the viewer's own store and views,
  // the renderer on the graphics screen given.
  explicit Viewer(const VideoModes* screen = nullptr) {
    render.store = &store;
    render.view = &view;
    render.screen = screen;
    render.pv = &pv;
    pv.store = &store;
  }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
};
// The viewer of the run, for the functions the lower layers call back
// without one (the painter of the page view, the decoder's status); none
// outside a run.
extern Viewer* onview;
// The document of the viewer of the run (one, empty, until a file opens).
Fax& viewed();

// A folder shown as the list of its faxes, and the program run for each
// new one (empty: none).
struct InboxRun {
  desk::Inbox* box = nullptr;
  std::string onnew;
  // The folder given: the list goes down into its subfolders and back up,
  // never above it.
  std::string root;
  // The folder the list is to show next (LISTFOLDER), and whether it is a
  // folder dropped on the window, which becomes the root.
  std::string go;
  bool reroot = false;
  // The desktop is told of each new fax.
  host::Notifier notifier{"Ranfold"};
};
// What the list gives back besides a fax's index.
constexpr int LISTLEAVE = -1, LISTFOLDER = -2;
// The list until the user opens a fax (its index in the list), leaves it
// (LISTLEAVE) or goes to another folder (LISTFOLDER, the folder in `go`);
// `selected` is the fax the list stands on first.
int inboxlist(InboxRun& run, int selected);

bool canstep(int step);
// Where the page is drawn in characters, says so once on the status row,
// with how to see the real page, unless a warning holds the row.
void tellcharacters();
// Files dropped on the window join the file list; a folder dropped opens
// as the list of its faxes (the viewer's `dropfolder`). True when the
// viewer is to leave the file on view for the first of them or the folder.
bool takedrops(Viewer& viewer);
// The adapter the command line named (a row of the video modes), NOADAPTER
// when it named none; then the emulated screen is shown, not the page view.
constexpr Word NOADAPTER = 0xFF;
extern Word adapter;

// The whole program; main() only calls this.
int ranfold_main(int argc, char** argv);

}  // namespace ranfold
