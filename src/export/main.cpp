// ranfold-export: converts fax files without a screen.
#include "export/run.h"

int main(int argc, char** argv) { return ranfold::exporter::export_main(argc, argv); }
