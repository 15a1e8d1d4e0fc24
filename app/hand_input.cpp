/*
 * Turns lines of text into checked hands and moves input and output through large buffers. Lines
 * come out as views into the reader's own buffer, so each must be used up before the next is asked
 * for. The parser splits a line into codes and compares them with a count of copies per code,
 * taken once from the variant's deck. Output gathers in a string and reaches the file in blocks,
 * on request, or at destruction.
 */
#include "hand_input.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace cw::app {

HandParser::HandParser(const rules::VariantFields& variant) {
  // The codes index the array unchecked, so the deck must hold nothing outside 0 to kMaxCode.
  for (int code : rules::BuildDeck(variant.isJoker, variant.isDeuce)) {
    ++inDeck_[static_cast<std::size_t>(code)];
  }
}

// The hand is filled while the line is read, so after a failure it may hold a mix of new and old
// codes.
bool HandParser::Parse(std::string_view line, rules::Hand& hand, std::string& error) const {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t at = 0;
  int found = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at == line.size()) break;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    const std::string_view field = line.substr(at, end - at);
    if (found == 5) {
      error = "more than five card codes";
      return false;
    }
    int code = -1;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), code);
    // from_chars stops at the first character that is no digit, so "12x" leaves ptr short of the
    // end. The sign test is needed for "-0", which would otherwise pass as 0.
    if (ec != std::errc() || ptr != field.data() + field.size() || field[0] == '-' ||
        field[0] == '+') {
      error = "'" + std::string(field) + "' is not a card code";
      return false;
    }
    // The range tests come first because the code is then used as an index.
    if (code < 0 || code > kMaxCode || inDeck_[static_cast<std::size_t>(code)] == 0) {
      error = std::to_string(code) + " is not a card of this variant's deck";
      return false;
    }
    hand[static_cast<std::size_t>(found++)] = code;
    at = end;
  }
  if (found != 5) {
    error = "expected five card codes, found " + std::to_string(found);
    return false;
  }
  for (std::size_t i = 0; i < 5; ++i) {
    int copies = 0;
    // The card counts itself, so copies is at least 1: two equal codes give 2, which fails if the
    // deck holds one.
    for (std::size_t k = 0; k < 5; ++k) copies += hand[k] == hand[i] ? 1 : 0;
    if (copies > inDeck_[static_cast<std::size_t>(hand[i])]) {
      error = "card " + std::to_string(hand[i]) + " is repeated";
      return false;
    }
  }
  return true;
}

bool IsInteractive(std::FILE* file) {
  struct stat info {};
  const int fd = fileno(file);
  if (fd < 0 || fstat(fd, &info) != 0) return false;
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || isatty(fd) != 0;
}

bool LineReader::Next(std::string_view& line) {
  while (true) {
    const std::size_t newline = buffer_.find('\n', start_);
    if (newline != std::string::npos) {
      line = std::string_view(buffer_).substr(start_, newline - start_);
      start_ = newline + 1;
      return true;
    }
    if (eof_) {
      // A last line without a newline is handed out once; start_ then sits at the end, and the
      // next call returns false.
      if (start_ >= buffer_.size()) return false;
      line = std::string_view(buffer_).substr(start_);
      start_ = buffer_.size();
      return true;
    }
    // Keep the unfinished line, then read the next block after it.
    buffer_.erase(0, start_);
    start_ = 0;
    constexpr std::size_t kBlock = 1 << 20;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    // fread would wait for a full block. read bypasses the stdio buffer, so nothing else should
    // read this file through stdio meanwhile.
    if (partial_) {
      ssize_t got = 0;
      do {
        got = ::read(fileno(file_), buffer_.data() + kept, kBlock);
      } while (got < 0 && errno == EINTR);
      buffer_.resize(kept + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
      if (got <= 0) eof_ = true;
      continue;
    }
    const std::size_t got = std::fread(buffer_.data() + kept, 1, kBlock, file_);
    buffer_.resize(kept + got);
    if (got < kBlock) eof_ = true;
  }
}

void OutputBuffer::AppendInt(long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room.
  char digits[24];
  const auto [ptr, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  text_.append(digits, static_cast<std::size_t>(ptr - digits));
}

void OutputBuffer::Flush() {
  if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), file_);
  text_.clear();
  std::fflush(file_);
}

bool ParseVariant(std::string_view command, const char* name, rules::GAME& game) {
  const auto found = rules::FindGame(name);
  if (!found) {
    std::fprintf(stderr, "cardwright %.*s: unknown variant '%s'\n",
                 static_cast<int>(command.size()), command.data(), name);
    return false;
  }
  game = *found;
  return true;
}

}  // namespace cw::app
