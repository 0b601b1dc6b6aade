// How the C library's heap treats large blocks.
#pragma once

namespace ranfold::host {

// A program that makes and drops buffers of a page's size over and over
// keeps them in its heap instead of handing the memory back to the system
// and faulting it in anew each time.
void keep_large_blocks();

}  // namespace ranfold::host
