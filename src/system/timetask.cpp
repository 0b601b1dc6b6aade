// The multitasker to give the processor back to. On Linux the scheduler takes
// the processor itself and every wait sleeps, so nothing is found and OS
// stays 0; the yield is kept for an OS value set by hand.
#include "system/timetask.h"

#include <thread>

namespace ranfold {

TaskRec Task = {0, 0, 0};

void InitMulti() {
  Task.OS = 0;
  Task.Version = 0;
}

void TimeSlice() {
  if (Task.OS != 0) std::this_thread::yield();
}

}  // namespace ranfold
