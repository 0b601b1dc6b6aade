// Video modes: adapter detection, entering and leaving graphics, geometry.
#pragma once
#include "host/types.h"

namespace ranfold {

extern const Word gfx[5][6];

// The video modes of one run: the adapter drawn on, the user's text screen
// to give back, and the geometry of the graphics screen once entered (which
// stays after it is left).
struct VideoModes {
  Word gmode = 0;  // the row of gfx
  Word oldmode = 3;
  Word fontsize = 16;
  Byte* vgasave = nullptr;  // the VGA+ state, vgasize bytes
  Word vgasize = 0;
  Byte* videobase = nullptr;
  Word videooff = 0;  // the first fax row
  Word videolines = 0;
  Byte cga = 0;  // rows in two banks

  VideoModes() = default;
  // The VGA+ state's buffer goes with the run.
  ~VideoModes();
  VideoModes(const VideoModes&) = delete;
  VideoModes& operator=(const VideoModes&) = delete;
};

// The adapter the user named on the command line.
void setgmode(VideoModes& v, Word mode);
// The adapter found and the user's text mode and font.
void initview(VideoModes& v);
void setview(VideoModes& v);
void finview(VideoModes& v);
// Text rows of the graphics screen: the status row and the fax rows below it.
int textrows(const VideoModes& v);

}  // namespace ranfold
