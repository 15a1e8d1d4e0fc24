/*
 * Returns High(), which is 2, through a parent-relative include.
 */
#include "../high/high.hpp"

int Relative() {
  return High();
}
