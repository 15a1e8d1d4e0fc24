#pragma once

// Programmer errors: preconditions a caller must keep, such as an index inside its container. In
// a debug build a broken one prints its condition, file and line to standard error and aborts,
// so the fault shows where it happens instead of as a stray read later; a release build checks
// nothing. Failures the player or the platform can cause are results, never assertions.

namespace cw::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
}

#ifdef NDEBUG
#define CW_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#else
#define CW_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::cw::detail::AssertFailed(#condition, __FILE__, __LINE__))
#endif
