#include "driver/viewer.h"

int main(int argc, char** argv) { return ranfold::ranfold_main(argc, argv); }
