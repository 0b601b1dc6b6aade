// A module built as the program's modules are, over the shared C++ library,
// whose values and exceptions cross into a program that may carry a C++
// library of its own.
#include <new>
#include <stdexcept>
#include <string>

#include "boundary.h"

namespace {

struct Text : boundary::Made {
  explicit Text(const char* t) : kept(t) {}
  std::string text() const override { return kept + " (made in the module)"; }
  std::string kept;
};

}  // namespace

#define ENTRY extern "C" __attribute__((visibility("default")))

ENTRY void boundary_fill(std::string& text, std::vector<unsigned char>& bytes, std::size_t n) {
  text += " and a tail the module added, long enough to be on the heap";
  bytes.resize(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
}

ENTRY void boundary_raise(boundary::Throw kind) {
  switch (kind) {
    case boundary::Throw::runtime:
      throw std::runtime_error("thrown in the module");
    case boundary::Throw::bad_alloc:
      throw std::bad_alloc();
    case boundary::Throw::integer:
      throw 42;
  }
}

ENTRY void boundary_call(void (*back)()) {
  std::string held = "a string the unwinding destroys in the module's frame";
  back();
  held.clear();
}

ENTRY boundary::Made* boundary_make(const char* text) { return new Text(text); }
