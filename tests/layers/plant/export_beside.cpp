// Planted in the exporter: a call into the viewer, on the exporter's level.
#include "driver/viewer.h"

namespace ranfold::exporter {
int planted_export_beside(int argc, char** argv) { return ranfold_main(argc, argv); }
}  // namespace ranfold::exporter
