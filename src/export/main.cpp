// ranfold-export: converts fax files without a screen.
#include "export/run.h"
#include "host/heap.h"

int main(int argc, char** argv) {
  // Each page's picture and file are made and dropped in turn.
  ranfold::host::keep_large_blocks();
  return ranfold::exporter::export_main(argc, argv);
}
