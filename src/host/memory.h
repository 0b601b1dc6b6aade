// Memory as the viewer's store obtains it: the heap, with a limit that can be
// lowered to play a machine short of memory, and the DOS memory services over
// one simulated upper-memory area (none unless set: Linux has no upper memory).
#pragma once
#include <cstddef>

#include "host/types.h"

namespace ranfold::host {

// The heap. heap_alloc gives null when the request would take the bytes in
// use beyond the limit (or the system has no more).
void* heap_alloc(std::size_t bytes);
// The same, every byte 0: fresh memory from the system is not written, so a
// large table costs only the pages its user comes to touch.
void* heap_alloc_zeroed(std::size_t bytes);
void heap_free(void* p);
constexpr std::size_t NOHEAPLIMIT = static_cast<std::size_t>(-1);
void set_heap_limit(std::size_t bytes);  // NOHEAPLIMIT: only the system's own
std::size_t heap_in_use();               // bytes held through heap_alloc
std::size_t heap_blocks();               // allocations not yet released
// The bytes heap_alloc may still give under the limit (the system may give fewer).
std::size_t heap_room();

// DOS memory services, interrupt 21h functions 48h, 49h and 58h.
Word dos_get_link_state();              // 58h/02h: 1 when upper memory is linked
Bool dos_set_link_state(Word linked);   // 58h/03h: FALSE when refused (no upper memory)
Word dos_get_strategy();                // 58h/00h
void dos_set_strategy(Word strategy);   // 58h/01h
// 48h: -1 when a block of `paragraphs` was allocated (its segment in *segp),
// else the size in paragraphs of the largest block that could be had.
int allocmem(Word paragraphs, Word* segp);
// 49h: 0 when the block at `segment` was released, -1 when there is none.
int freemem(Word segment);
// The memory of a segment obtained through allocmem; null for any other.
Byte* dos_pointer(Word segment);

// The simulated machine: an upper-memory area of `paragraphs` (0: none, at
// most UMBMAXPARAS) with one free block, upper memory unlinked and strategy 0.
// Blocks still allocated are dropped.
constexpr Word UMBFIRSTSEG = 0xC800;
constexpr DWord UMBMAXPARAS = 0x10000 - UMBFIRSTSEG;
void set_upper_memory(DWord paragraphs);

}  // namespace ranfold::host
