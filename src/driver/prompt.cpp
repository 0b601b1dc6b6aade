// The words of a search, typed on the status row: printable characters,
// BackSpace to take one back, Enter to search, Esc to give up. The keys are
// read whole, so that BackSpace and Enter are no Ctrl+H and Ctrl+M.
#include <string>

#include "driver/search.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/keywords.h"
#include "system/faxmisc.h"

namespace ranfold {
namespace {

constexpr int PROMPTTEXT = 250;
constexpr Word WAITLONG = 0xFFFF;
constexpr std::size_t MOSTTYPED = 40;  // the prompt fits the status row

}  // namespace

bool askwords(std::string& words) {
  std::string typed;
  for (;;) {
    mess(PROMPTTEXT, typed.c_str());
    Word word = kbdpress(WAITLONG).word;
    Byte c = static_cast<Byte>(word & 0xFF);
    if (word == host::MOUSEKEY) {
      // The page stays where it is while the words are typed.
      host::MouseAct a;
      while (host::display_take_mouse(&a)) {
      }
    } else if (c == (host::ESCKEY & 0xFF)) {
      status();
      return false;
    } else if (c == (host::KEY_ENTER & 0xFF) || c == (host::KEY_CTRL_ENTER & 0xFF)) {
      status();
      words = typed;
      return !searchwords(typed).empty();
    } else if (c == (host::KEY_BACKSPACE & 0xFF)) {
      if (!typed.empty()) typed.pop_back();
    } else if (c >= ' ' && c < 0x7F && typed.size() < MOSTTYPED) {
      typed += static_cast<char>(c);
    }
  }
}

}  // namespace ranfold
