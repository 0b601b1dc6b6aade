#include "decode/g4encode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "decode/t4codes.h"

namespace ranfold {
namespace {

struct Code {
  std::uint32_t bits = 0;  // the code in the low `len` bits, first bit highest
  std::uint32_t len = 0;
};

constexpr Code code_of(const char* s) {
  Code c;
  for (; *s != '\0'; ++s) {
    c.bits = c.bits << 1 | static_cast<std::uint32_t>(*s - '0');
    ++c.len;
  }
  return c;
}

constexpr Code joined(Code a, Code b) { return {a.bits << b.len | b.bits, a.len + b.len}; }

// Runs of 0 to 2623 pixels as one code each: the make-up code for the
// multiple of 64 (when there is one) followed by the terminating code.
constexpr int MAXRUN = 2560 + 63;
using RunTable = std::array<Code, MAXRUN + 1>;

template <std::size_t N>
constexpr RunTable run_table(const T4Code (&codes)[N]) {
  RunTable t{};
  Code makeup[41]{};  // by run / 64
  for (const T4Code& c : codes)
    if (c.value >= 64) makeup[c.value / 64] = code_of(c.bits);
  for (const T4Code& c : extcodes) makeup[c.value / 64] = code_of(c.bits);
  for (int r = 0; r <= MAXRUN; ++r) {
    Code term = code_of(codes[r % 64].bits);
    t[static_cast<std::size_t>(r)] = r < 64 ? term : joined(makeup[r / 64], term);
  }
  return t;
}

constexpr RunTable whiteruns = run_table(whitecodes);
constexpr RunTable blackruns = run_table(blackcodes);
constexpr Code longmakeup = code_of(extcodes[12].bits);  // 2560, either colour
static_assert(extcodes[12].value == 2560);

constexpr Code PASS = code_of("0001");
constexpr Code HORIZONTAL = code_of("001");
// Vertical modes by a1 - b1, from -3 to +3.
constexpr Code vertical[7] = {code_of("0000010"), code_of("000010"), code_of("010"), code_of("1"),
                              code_of("011"),     code_of("000011"), code_of("0000011")};
constexpr Code EOL = code_of(eolcode);

// The coded bits, gathered in a register and stored 32 at a time.
class BitSink {
 public:
  explicit BitSink(std::vector<Byte>& out) : out_(out), at_(out.size()) {}

  // Room for `bytes` more before the next reserve.
  void reserve(std::size_t bytes) {
    if (out_.size() < at_ + bytes) out_.resize(std::max(out_.size() * 2, at_ + bytes));
  }

  void put(Code c) {
    acc_ = acc_ << c.len | c.bits;
    n_ += c.len;
    if (n_ >= 32) {
      n_ -= 32;
      std::uint32_t word = __builtin_bswap32(static_cast<std::uint32_t>(acc_ >> n_));
      std::memcpy(out_.data() + at_, &word, 4);
      at_ += 4;
    }
  }

  void run(const RunTable& table, int length) {
    for (; length > MAXRUN; length -= 2560) put(longmakeup);
    put(table[static_cast<std::size_t>(length)]);
  }

  // Pads the last byte with 0 bits and cuts the vector to what was written.
  void finish() {
    reserve(8);
    while (n_ > 0) {
      int take = n_ >= 8 ? 8 : static_cast<int>(n_);
      n_ -= static_cast<std::uint32_t>(take);
      out_[at_++] = static_cast<Byte>((acc_ >> n_) << (8 - take));
    }
    out_.resize(at_);
  }

 private:
  std::vector<Byte>& out_;
  std::size_t at_;
  std::uint64_t acc_ = 0;
  std::uint32_t n_ = 0;
};

// The changing elements of one row, the positions whose colour differs from
// the pixel before (an imaginary white pixel before the first), followed by
// the width four times so that every search ends inside the list.
class Changes {
 public:
  explicit Changes(int width)
      : width_(width), words_((static_cast<std::size_t>(width) + 63) / 64),
        row_(words_ * 8), pos_(words_ * 64 + 8) {
    set_white();
  }

  void set_white() {
    pos_[0] = pos_[1] = pos_[2] = pos_[3] = width_;
  }

  void find(const Byte* src, bool ones_white) {
    std::size_t bytes = (static_cast<std::size_t>(width_) + 7) / 8;
    std::memcpy(row_.data(), src, bytes);
    std::memset(row_.data() + bytes, ones_white ? 0xFF : 0x00, row_.size() - bytes);
    int* p = pos_.data();
    std::uint64_t before = 0;  // the last pixel seen, 1 = black
    for (std::size_t k = 0; k < words_; ++k) {
      std::uint64_t w;
      std::memcpy(&w, row_.data() + k * 8, 8);
      w = __builtin_bswap64(w);
      if (ones_white) w = ~w;
      std::uint64_t diff = w ^ (w >> 1 | before << 63);
      before = w & 1;
      int base = static_cast<int>(k * 64);
      while (diff != 0) {
        int z = __builtin_clzll(diff);
        *p++ = base + z;
        diff &= ~(0x8000000000000000ull >> z);
      }
    }
    // Changes in the padding past the width do not count.
    while (p != pos_.data() && p[-1] >= width_) --p;
    p[0] = p[1] = p[2] = p[3] = width_;
  }

  const int* data() const { return pos_.data(); }

 private:
  int width_;
  std::size_t words_;
  std::vector<Byte> row_;
  std::vector<int> pos_;
};

// One row against its reference row. Changes alternate in colour: those at
// even indexes turn black, those at odd ones turn white.
void code_row(const int* cur, const int* ref, int width, BitSink& sink) {
  int a0 = -1;
  int colour = 0;  // of the pixels from a0 on; 0 white
  const int* a1p = cur;
  const int* b = ref;
  while (a0 < width) {
    // b1: the first change of the reference row right of a0 that turns to
    // the other colour than a0's.
    while (b != ref && b[-1] > a0) --b;
    if (((b - ref) & 1) != colour) ++b;
    while (*b <= a0) b += 2;
    int b1 = b[0], b2 = b[1];
    int a1 = *a1p;
    if (b2 < a1) {
      sink.put(PASS);
      a0 = b2;
      continue;
    }
    int d = a1 - b1;
    if (d >= -3 && d <= 3) {
      sink.put(vertical[d + 3]);
      a0 = a1;
      colour ^= 1;
      ++a1p;
      continue;
    }
    int a2 = a1p[1];
    sink.put(HORIZONTAL);
    int start = a0 < 0 ? 0 : a0;
    sink.run(colour == 0 ? whiteruns : blackruns, a1 - start);
    sink.run(colour == 0 ? blackruns : whiteruns, a2 - a1);
    a0 = a2;
    a1p += 2;
  }
}

}  // namespace

struct G4Coder::State {
  State(int w, bool white, std::vector<Byte>& out)
      : width(w), ones_white(white), sink(out), one(w > 0 ? w : 1), two(w > 0 ? w : 1) {}
  int width;
  bool ones_white;
  BitSink sink;
  Changes one, two;
  Changes* ref = &one;
  Changes* cur = &two;
};

G4Coder::G4Coder(int width, bool ones_white, std::vector<Byte>& out)
    : state_(std::make_unique<State>(width, ones_white, out)) {}

G4Coder::~G4Coder() = default;

void G4Coder::row(const Byte* bits) {
  State& s = *state_;
  if (s.width <= 0) return;
  s.cur->find(bits, s.ones_white);
  // A row of 1-pixel runs costs 9 bits for two pixels, passes 4 bits for
  // two reference changes: 2 bytes per pixel is ample.
  s.sink.reserve(static_cast<std::size_t>(s.width) * 2 + 16);
  code_row(s.cur->data(), s.ref->data(), s.width, s.sink);
  std::swap(s.cur, s.ref);
}

void G4Coder::finish() {
  BitSink& sink = state_->sink;
  sink.reserve(8);
  sink.put(EOL);
  sink.put(EOL);
  sink.finish();
}

void g4encode(const G4Page& page, std::vector<Byte>& out) {
  G4Coder coder(page.rows > 0 ? page.width : 0, page.ones_white, out);
  for (int r = 0; r < page.rows; ++r) coder.row(page.bits + static_cast<std::size_t>(r) * page.stride);
  coder.finish();
}

}  // namespace ranfold
