/*
 * Reads a stored text back as a boolean, keeping "not a boolean" apart from false.
 */
#include "services/preferences.hpp"

#include <algorithm>
#include <cctype>

namespace cw {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a holds.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<bool> ParseBoolText(std::string_view text) {
  // Trimming only narrows the view: " true " becomes "true" and matches, while all blanks become
  // empty and match neither text.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (EqualsIgnoringCase(text, kTrueText)) return true;
  if (EqualsIgnoringCase(text, kFalseText)) return false;
  return std::nullopt;
}

}  // namespace cw
