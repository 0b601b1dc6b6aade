// The multitasker found at start-up, and giving the processor back to it.
#pragma once
#include "host/types.h"

namespace ranfold {

struct TaskRec {
  Word OS;       // 0 none, 1 Windows, 2 OS/2, 3 TopView, 4 DESQview
  Word Version;
  Word Delay;
};

extern TaskRec Task;

void InitMulti();
void TimeSlice();

}  // namespace ranfold
