#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The cash file: one object in the .NET binary serialisation format (MS-NRBF) whose member "cash"
// holds the player's coins. These are pure functions over bytes; reading and replacing the file
// itself is the caller's business.
namespace cw {

inline constexpr std::string_view kCashFileName = "playerinfolong.dat";
inline constexpr std::string_view kLegacyCashFileName = "playerinfo.dat";

// Class names of the two records, as the format spells nested classes.
inline constexpr std::string_view kCashClassName = "Game+PlayerDataLong";
inline constexpr std::string_view kLegacyCashClassName = "Game+PlayerData";

// Written in the library record; readers do not check it.
inline constexpr std::string_view kCashLibraryName =
    "Cardwright, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A real cash file is about 150 bytes; a caller reads at most this much before decoding, so a
// runaway file cannot make it allocate without bound.
inline constexpr std::size_t kMaxCashFileSize = 64 * 1024;

// The outcome of decoding a stream. `cash` may be negative: the stream said so, and it is the
// caller's decision to refuse it.
struct CashFileRead {
  bool ok = false;
  std::int64_t cash = 0;
  std::string className;  // the root object's class, when ok
  std::string reason;     // why the stream is unreadable, when not ok

  explicit operator bool() const { return ok; }
};

// The current record: class "Game+PlayerDataLong", one Int64 member "cash".
std::vector<std::uint8_t> EncodeCashFile(std::int64_t cash);

// The legacy record: class "Game+PlayerData", one Int32 member "cash". The program never writes
// this file; fixtures and tests do.
std::vector<std::uint8_t> EncodeLegacyCashFile(std::int32_t cash);

// Reads any conforming stream and returns the integer member "cash" of the root object named by
// the stream header. Never throws; anything malformed, truncated or ambiguous is "unreadable".
CashFileRead DecodeCashFile(std::span<const std::uint8_t> bytes);
CashFileRead DecodeCashFile(std::string_view bytes);

}  // namespace cw
