#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/random.hpp"

namespace cw {

// Answers draws from a script (then the low end of each range) and records every range asked.
class ScriptedRandom final : public IRandom {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<int> values) : _values(values) {}
  explicit ScriptedRandom(const std::vector<int>& values) : _values(values.begin(), values.end()) {}

  // One more answer after those already scripted.
  void Push(int value) { _values.push_back(value); }

  int Range(int minInclusive, int maxExclusive) override {
    calls.emplace_back(minInclusive, maxExclusive);
    if (_values.empty()) return minInclusive;
    const int value = _values.front();
    _values.pop_front();
    EXPECT_GE(value, minInclusive);
    EXPECT_LT(value, maxExclusive);
    return value;
  }

  std::vector<std::pair<int, int>> calls;

 private:
  std::deque<int> _values;
};

}  // namespace cw
