// Upper-memory blocks: the store links upper memory only while it takes its
// one block, and the user's link state and strategy are put back at the end.
#include "scan/umb.h"

#include "host/memory.h"

namespace ranfold {

void UMB::init() {
  oldStatus = host::dos_get_link_state();
  oldMode = host::dos_get_strategy();
}

void UMB::done() {
  mode(oldMode);
  if (oldStatus != 0) {
    on();
  } else {
    off();
  }
}

Bool UMB::on() { return host::dos_set_link_state(1) ? TRUE : FALSE; }

void UMB::off() { host::dos_set_link_state(0); }

Word UMB::mode(Word mode) {
  Word old = host::dos_get_strategy();
  host::dos_set_strategy(mode);
  return old;
}

}  // namespace ranfold
