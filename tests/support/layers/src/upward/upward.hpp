/*
 * Passes on High()'s 2 while including both lower headers.
 */
#pragma once

#include "high/high.hpp"
#include "low/low.hpp"

inline int Upward() {
  return High();
}
