/*
 * Doubles Low() to 2, naming low.hpp by two different paths.
 */
#include "low.hpp"
#include "low/low.hpp"
#include "not_in_the_tree.hpp"

int LowTwice() {
  return Low() * 2;
}
