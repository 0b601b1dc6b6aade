// Loads the boundary module through the programs' own module loading and
// hands values and exceptions to it and back, as the programs do with
// theirs. Prints each check and exits 1 if any fails.
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "boundary.h"
#include "host/module.h"

namespace {

// Counts failed checks across the three groups of tests; main turns any nonzero count into exit
// status 1.
int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

// Looks the symbol up in the module and casts the address to F. A null result is reported with its
// reason and returned, so the caller must test it before calling.
template <class F>
F entry(const char* symbol) {
  std::string why;
  void* f = ranfold::host::module_function("ranfold-boundary-test.so", symbol, why);
  if (f == nullptr) std::printf("FAILED: %s cannot be had: %s\n", symbol, why.c_str());
  return reinterpret_cast<F>(f);
}

void values(boundary::Fill fill, boundary::Make make) {
  std::string text = "the program's string";
  std::vector<unsigned char> bytes;
  fill(text, bytes, 100000);
  text += ", then the program's again";
  check(text == "the program's string and a tail the module added, long enough to be on the heap, then the "
                "program's again",
        "a string grown on both sides");
  bool same = bytes.size() == 100000;
  // The module writes i * 7 cut to a byte, so index 37 gives 259 - 256 = 3. A wrong size leaves
  // same false and the loop never starts.
  for (std::size_t i = 0; same && i < bytes.size(); ++i) same = bytes[i] == static_cast<unsigned char>(i * 7);
  check(same, "a vector filled by the module");
  bytes.push_back(1);
  bytes.shrink_to_fit();
  check(bytes.size() == 100001, "the vector grown again and freed by the program");
  // The module allocates the object with new; the program deletes it here through Made's virtual
  // destructor.
  std::unique_ptr<boundary::Made> made(make("handed over"));
  check(made->text() == "handed over (made in the module)", "an object made in the module, used by the program");
}

// Each result starts at a value its check rejects, so a raise that returns without throwing counts
// as a failure.
void throwing(boundary::Raise raise) {
  std::string what;
  try {
    raise(boundary::Throw::runtime);
  } catch (const std::exception& e) {
    what = e.what();
  }
  check(what == "thrown in the module", "a std::runtime_error caught as std::exception");
  bool caught = false;
  try {
    raise(boundary::Throw::bad_alloc);
  } catch (const std::bad_alloc&) {
    caught = true;
  }
  check(caught, "a std::bad_alloc caught by its own type");
  int n = 0;
  try {
    raise(boundary::Throw::integer);
  } catch (int i) {
    n = i;
  }
  check(n == 42, "an int caught");
}

void back() { throw std::logic_error("thrown in the program"); }

// The module calls back, whose exception must unwind boundary_call's frame, with its live string,
// before it is caught here.
void unwinding(boundary::CallBack call) {
  std::string what;
  try {
    call(&back);
  } catch (const std::logic_error& e) {
    what = e.what();
  }
  check(what == "thrown in the program", "a program's exception through the module's frames");
}

}  // namespace

int main() {
  auto fill = entry<boundary::Fill>("boundary_fill");
  auto raise = entry<boundary::Raise>("boundary_raise");
  auto call = entry<boundary::CallBack>("boundary_call");
  auto make = entry<boundary::Make>("boundary_make");
  // Tested only after all four lookups, so one run reports every missing symbol.
  if (fill == nullptr || raise == nullptr || call == nullptr || make == nullptr) return 1;
  values(fill, make);
  throwing(raise);
  unwinding(call);
  return failures == 0 ? 0 : 1;
}
