// The heap and the DOS memory services of the host. The heap is the C++ one,
// counted so that a limit can make it give out at a chosen point. Upper memory
// is one area of paragraphs with a block list, allocated the way DOS does it:
// only while linked and only under a strategy that looks there.
#include "host/memory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace ranfold::host {
namespace {

// Each heap allocation carries its size in front, so that release can count.
constexpr std::size_t HEADER = alignof(std::max_align_t) > sizeof(std::size_t)
                                   ? alignof(std::max_align_t)
                                   : sizeof(std::size_t);

struct {
  std::size_t limit = NOHEAPLIMIT;
  std::size_t in_use = 0;
  std::size_t blocks = 0;
} heap;

struct DosBlock {
  Word seg;
  DWord paras;
  bool used;
};

struct {
  std::vector<Byte> area;
  std::vector<DosBlock> blocks;  // in address order, covering the whole area
  Word linked = 0;
  Word strategy = 0;
} dos;

bool looks_upper(Word strategy) { return (strategy & 0xC0) != 0; }

// Index of the free block that the strategy's fit picks, or -1.
int pick_block(DWord paras) {
  int pick = -1;
  Word fit = dos.strategy & 0x03;
  for (int i = 0; i < static_cast<int>(dos.blocks.size()); ++i) {
    const DosBlock& b = dos.blocks[i];
    if (b.used || b.paras < paras) continue;
    if (pick < 0 || fit == 2 || (fit == 1 && b.paras < dos.blocks[pick].paras)) pick = i;
    if (fit == 0) break;
  }
  return pick;
}

DWord largest_free() {
  DWord largest = 0;
  for (const DosBlock& b : dos.blocks) {
    if (!b.used && b.paras > largest) largest = b.paras;
  }
  return largest;
}

void merge_free() {
  for (std::size_t i = 0; i + 1 < dos.blocks.size();) {
    if (!dos.blocks[i].used && !dos.blocks[i + 1].used) {
      dos.blocks[i].paras += dos.blocks[i + 1].paras;
      dos.blocks.erase(dos.blocks.begin() + static_cast<long>(i) + 1);
    } else {
      ++i;
    }
  }
}

}  // namespace

namespace {

void* heap_take(std::size_t bytes, bool zeroed) {
  if (bytes > heap.limit - heap.in_use || heap.in_use > heap.limit) return nullptr;
  if (bytes > NOHEAPLIMIT - HEADER) return nullptr;
  void* raw = zeroed ? std::calloc(1, bytes + HEADER) : std::malloc(bytes + HEADER);
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &bytes, sizeof bytes);
  heap.in_use += bytes;
  ++heap.blocks;
  return static_cast<Byte*>(raw) + HEADER;
}

}  // namespace

void* heap_alloc(std::size_t bytes) { return heap_take(bytes, false); }
void* heap_alloc_zeroed(std::size_t bytes) { return heap_take(bytes, true); }

void heap_free(void* p) {
  if (p == nullptr) return;
  Byte* raw = static_cast<Byte*>(p) - HEADER;
  std::size_t bytes = 0;
  std::memcpy(&bytes, raw, sizeof bytes);
  heap.in_use -= bytes;
  --heap.blocks;
  std::free(raw);
}

void set_heap_limit(std::size_t bytes) { heap.limit = bytes; }
std::size_t heap_in_use() { return heap.in_use; }
std::size_t heap_blocks() { return heap.blocks; }
std::size_t heap_room() { return heap.in_use > heap.limit ? 0 : heap.limit - heap.in_use; }

Word dos_get_link_state() { return dos.linked; }

Bool dos_set_link_state(Word linked) {
  if (linked > 1 || dos.area.empty()) return FALSE;
  dos.linked = linked;
  return TRUE;
}

Word dos_get_strategy() { return dos.strategy; }
void dos_set_strategy(Word strategy) { dos.strategy = strategy; }

int allocmem(Word paragraphs, Word* segp) {
  // Low memory belongs to the program's own heap here, so DOS has none to give.
  if (dos.linked == 0 || !looks_upper(dos.strategy)) return 0;
  int i = pick_block(paragraphs);
  if (i < 0) return static_cast<int>(largest_free());
  DosBlock& b = dos.blocks[i];
  DosBlock rest = {static_cast<Word>(b.seg + paragraphs), b.paras - paragraphs, false};
  b.paras = paragraphs;
  b.used = true;
  *segp = b.seg;
  if (rest.paras > 0) dos.blocks.insert(dos.blocks.begin() + i + 1, rest);
  return -1;
}

int freemem(Word segment) {
  for (DosBlock& b : dos.blocks) {
    if (b.used && b.seg == segment) {
      b.used = false;
      merge_free();
      return 0;
    }
  }
  return -1;
}

Byte* dos_pointer(Word segment) {
  for (const DosBlock& b : dos.blocks) {
    if (b.used && b.seg == segment) return dos.area.data() + (segment - UMBFIRSTSEG) * 16u;
  }
  return nullptr;
}

void set_upper_memory(DWord paragraphs) {
  if (paragraphs > UMBMAXPARAS) paragraphs = UMBMAXPARAS;
  dos.area.assign(static_cast<std::size_t>(paragraphs) * 16, 0);
  dos.area.shrink_to_fit();
  dos.blocks.clear();
  if (paragraphs > 0) dos.blocks.push_back({UMBFIRSTSEG, paragraphs, false});
  dos.linked = 0;
  dos.strategy = 0;
}

}  // namespace ranfold::host
