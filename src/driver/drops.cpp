// Files and folders dropped on the window: they join the viewer's file
// list, so that ] and [ go through them as through the command line's, and
// the first of them opens at once.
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
    std::vector<std::string> found;
    if (host::is_directory(path.c_str()))
      found = host::folder_files(path.c_str());
    else
      found.push_back(path);
    for (const std::string& f : found) {
      int i = addfaxfile(f);
      if (first < 0) first = i;
    }
  }
  if (first < 0) return false;
  viewer.opennext = first;
  viewer.filestep = 1;
  return true;
}

}  // namespace ranfold
