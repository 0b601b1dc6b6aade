// The exporter as a whole: the command line, the walk over every file, the
// pictures or the page lists, the messages and the exit status.
#pragma once

namespace ranfold::exporter {

// 0 every file converted, 1 some file failed, 2 a usage error.
int export_main(int argc, char** argv);

}  // namespace ranfold::exporter
