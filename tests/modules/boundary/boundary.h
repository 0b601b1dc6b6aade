// What the boundary test's module and its caller share: the kinds of value
// the program's modules hand across (strings and vectors filled on the other
// side, objects deleted through their virtual destructors, exceptions both
// ways).
#pragma once
#include <string>
#include <vector>

namespace boundary {

struct Made {
  virtual ~Made() = default;
  virtual std::string text() const = 0;
};

// The thrown kinds: a std::runtime_error, a std::bad_alloc, an int.
enum class Throw { runtime, bad_alloc, integer };

// The module's entry points, by name.
using Fill = void (*)(std::string& text, std::vector<unsigned char>& bytes, std::size_t n);
using Raise = void (*)(Throw kind);
using CallBack = void (*)(void (*back)());  // calls back, which may throw
using Make = Made* (*)(const char* text);

}  // namespace boundary
