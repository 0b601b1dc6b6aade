// Files and folders dropped on the window: files join the viewer's file
// list, so that ] and [ go through them as through the command line's, and
// the first of them opens at once; a folder opens as the list of its faxes,
// as it does given on the command line.
#include <string>
#include <vector>

#include "driver/faxvhelp.h"
#include "driver/viewer.h"
#include "host/display.h"
#include "host/file.h"

namespace ranfold {

bool takedrops(Viewer& viewer) {
  // The window hands over what was dropped as it handles its events.
  host::display_pump(true);
  int first = -1;
  std::string path;
  while (host::display_take_drop(&path)) {
    if (host::is_directory(path.c_str())) {
      // The last folder of a drop is the one shown.
      viewer.dropfolder = path;
      continue;
    }
    int i = addfaxfile(path);
    if (first < 0) first = i;
  }
  if (!viewer.dropfolder.empty()) return true;
  if (first < 0) return false;
  viewer.opennext = first;
  viewer.filestep = 1;
  return true;
}

}  // namespace ranfold
