/*
 * Reports a failed assertion on standard error, flushes the stream, then aborts the process.
 */
#include "engine/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace cw::detail {

void AssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace cw::detail
