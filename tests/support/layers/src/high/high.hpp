/*
 * Adds one to Low(), giving 2, and so depends on low.hpp.
 */
#pragma once

#include <string>

#include "low/low.hpp"

inline int High() {
  return Low() + 1;
}
