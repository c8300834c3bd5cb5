#pragma once
// The environment of every test program: the variables that the product
// reads (cmake/Tarnwell.cmake lists them) are cleared before anything of the
// program runs, its own static objects included, and HALVEX_HOME points at
// the build tree's test home (ProductEnvironment.cpp). No test then leans on
// what its caller's environment holds, and the halvex runs a test starts
// inherit none of it. A test that needs one of them sets it: on the command
// line of the run it starts, or in its own process with ScopedVariable.
// HOME and TMPDIR stay the caller's.

#include <stdlib.h>

#include <optional>
#include <string>

namespace testsupport {

// The product's variables that every test program starts without.
inline constexpr const char* kProductVariables[] = {TARNWELL_PRODUCT_VARIABLES};

// Sets a variable of the process's environment (null: clears it) for as long
// as the object lives, and gives it back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* held = ::getenv(name)) before_ = held;
    Put(value);
  }
  ~ScopedVariable() { Put(before_ ? before_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void Put(const char* value) {
    if (value != nullptr)
      ::setenv(name_.c_str(), value, 1);
    else
      ::unsetenv(name_.c_str());
  }
  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace testsupport
