/*
 * Returns the constant 1 and includes nothing itself.
 */
#pragma once

inline int Low() {
  return 1;
}
