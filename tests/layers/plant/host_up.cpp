// Planted in the host layer: a call up into the system layer's language file.
#include "system/lng.h"

namespace ranfold::host {
void planted_host_up() { closeLng(); }
}  // namespace ranfold::host
