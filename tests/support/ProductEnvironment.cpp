// Linked into every test program (cmake/Tarnwell.cmake): the environment
// that ProductEnvironment.h describes.

#include "tests/support/ProductEnvironment.h"

namespace {

// Runs before the program's static objects are made (they run at the default
// priority, 65535), some of which read the environment once for good: the
// folder lock's wait. Shared libraries that the program loads later see the
// cleared environment too.
__attribute__((constructor(101))) void ClearProductEnvironment() {
  for (const char* name : testsupport::kProductVariables) ::unsetenv(name);
  // The registry and the host's files of the tests stay in the build tree,
  // away from the user's own (the designer keeps its colours there).
  ::setenv("HALVEX_HOME", TARNWELL_BINARY_DIR "/test-home", 1);
}

}  // namespace
