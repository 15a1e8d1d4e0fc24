#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::app {

// Checks typed hands against one variant's deck: five codes, each a card of that deck, no card
// more often than the deck holds it (only a two-joker deck allows a code twice).
class HandParser {
 public:
  explicit HandParser(const rules::VariantFields& variant);

  // Parses "C1 C2 C3 C4 C5" (spaces or tabs, an optional trailing carriage return). On failure
  // returns false and says why in `error`.
  [[nodiscard]] bool Parse(std::string_view line, rules::Hand& hand, std::string& error) const;

 private:
  static constexpr int kMaxCode = 414;
  std::array<int, kMaxCode + 1> inDeck_{};
};

// Whether a file is a pipe or a terminal, whose writer may wait for each answer.
bool IsInteractive(std::FILE* file);

// Reads standard input line by line through a large buffer; `line` excludes the newline. With
// `partial` a read returns what has arrived instead of waiting for a whole block, so a line can
// be answered before the next is written.
class LineReader {
 public:
  explicit LineReader(std::FILE* file, bool partial = false) : file_(file), partial_(partial) {}
  [[nodiscard]] bool Next(std::string_view& line);

 private:
  std::FILE* file_;
  bool partial_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool eof_ = false;
};

// Collects output and writes it in large blocks.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::FILE* file) : file_(file) { text_.reserve(kBlock + 256); }
  ~OutputBuffer() { Flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Append(std::string_view text) {
    text_.append(text);
    if (text_.size() >= kBlock) Flush();
  }
  void Append(char c) { text_.push_back(c); }
  void AppendInt(long long value);
  void Flush();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::FILE* file_;
  std::string text_;
};

// The variant named on a command line, or an error printed under `command`.
[[nodiscard]] bool ParseVariant(std::string_view command, const char* name, rules::GAME& game);

}  // namespace cw::app
