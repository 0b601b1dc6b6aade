// The search of the page view: a word asked for on the status row, looked
// for in the text of the pages of the file on view, which is read in the
// background (textsearch.h); the view goes to each hit and frames every
// hit of the page it shows.
#pragma once
#include <string>
#include <vector>

#include "driver/textsearch.h"
#include "host/types.h"
#include "scan/pageview.h"
#include "system/faxmisc.h"

namespace ranfold {

enum class Command : Byte;

struct Search {
  PageTexts texts;
  int file = -1;  // the file of the command line the texts are of
  std::string asked;
  std::vector<std::string> words;
  // The hit on view: its page (0 for none) and which of the page's hits.
  Word page = 0;
  int hit = 0;
  // While the search waits for pages still to be read: which way it looks
  // (+1, -1; 0 while it waits for none) and from which page and hit.
  int looking = 0;
  Word from = 0;
  int fromhit = 0;
  bool show = false;  // the view goes to the hit when its page is shown
  std::vector<Byte> frame;  // the page view with the frames drawn in
};

// The commands SEARCH, NEXTHIT and PREVHIT.
void searchcommand(Command c);
// What came instead of a key: nothing (a key, or a wait without one), the
// end of a search on the page on view, or on another page, which the key
// loop then shows.
enum class SearchEnd : Byte { NONE, HERE, MOVED };
// The key loop's key: as kbdpress reads it; while a search waits for pages
// still being read, the pages are watched as well, and the search may end
// before a key comes.
KeyPress searchkey(Word wait, SearchEnd& end);
// The piece on view is shown: the view goes to the hit on it.
void searchshown();
// Asks for the words on the status row; false when Esc took it back.
bool askwords(std::string& words);
// The rows of the panel that tells why the pages' text cannot be read.
std::vector<std::string> searchproblem(const std::string& problem);
// A hit's box in the store's pixels, as the piece on view holds it there.
PvBox storebox(const HitBox& b);
// The page view as painted, with a frame around each hit on the page.
const Byte* framehits(const Byte* painted, int width, int height);

}  // namespace ranfold
