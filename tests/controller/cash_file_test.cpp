/*
 * Checks the cash file encoder byte for byte and the decoder against valid, shortened and
 * malformed streams. Expected bytes are put together from hex text, while decoder input comes from
 * the encoder, from ConformingStreams or from an Nrbf builder whose calls append records in order.
 * A successful read carries the cash and the class name; a failed one tests false and gives a
 * reason. The conforming streams are also compared with the fuzzer's seed files, so changing
 * either side alone breaks a test.
 */
#include "controller/cash_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "controller/cash_file_streams.hpp"
#include "controller/nrbf_stream.hpp"

namespace cw {
namespace {

using test::Nrbf;
using test::bt::kClass;
using test::bt::kObject;
using test::bt::kPrimitive;
namespace pt = test::pt;
namespace rec = test::rec;

// Spaces and newlines may stand between pairs of digits but not inside one. A single digit left at
// the end is dropped, and a pair that does not start as hex makes std::stoi throw.
std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ' || hex[i] == '\n') {
      ++i;
      continue;
    }
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

std::vector<std::uint8_t> Ascii(std::string_view s) {
  return {s.begin(), s.end()};
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The header, the library record and the start of the class record shared by both files.
std::vector<std::uint8_t> Prefix(std::string_view className) {
  // One length byte is enough only below 128; longer strings take a second one. The library name
  // has 65 characters and the longer class name 19.
  const std::string_view library =
      "Cardwright, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // Integers are little-endian. The header holds record type 0, root id 1, header id -1 and
  // version 1.0. Further down, the 04 before cash is the length of that name.
  return Concat({Hex("00 01000000 FFFFFFFF 01000000 00000000"),
                 Hex("0C 02000000"),
                 {static_cast<std::uint8_t>(library.size())},
                 Ascii(library),
                 Hex("05 01000000"),
                 {static_cast<std::uint8_t>(className.size())},
                 Ascii(className),
                 Hex("01000000 04"),
                 Ascii("cash")});
}

TEST(CashFileEncode, WritesTheExactRecords) {
  // The prefix takes 122 bytes here: 17 for the header, 71 for the library and 34 for the class.
  // Type information adds 6, and the value with the message end 9, which makes 137. The value
  // 30000 is 0x7530, stored as 30 75 and six zero bytes.
  const auto expected = Concat({Prefix("Game+PlayerDataLong"),
                                Hex("00 09 02000000"),         // Primitive Int64, library 2
                                Hex("3075000000000000 0B")});  // 30000, message end
  EXPECT_EQ(EncodeCashFile(30000), expected);
  EXPECT_EQ(expected.size(), 137u);
}

TEST(CashFileEncode, WritesTheExactLegacyRecords) {
  // The older layout differs in the class name, in type byte 08 instead of 09 and in a value of
  // four bytes: 12345 is 0x3039, stored as 39 30 00 00.
  const auto expected = Concat(
      {Prefix("Game+PlayerData"), Hex("00 08 02000000"), Hex("39300000 0B")});  // Int32 12345
  EXPECT_EQ(EncodeLegacyCashFile(12345), expected);
}

TEST(CashFileEncode, ValuesAreLittleEndianTwosComplement) {
  const auto bytes = EncodeCashFile(-2);
  ASSERT_GE(bytes.size(), 9u);
  // The last nine bytes are the value and the message end byte, which the range leaves out. The
  // size check above keeps end() - 9 inside the buffer.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 9, bytes.end() - 1), Hex("FEFFFFFFFFFFFFFF"));
}

TEST(CashFileDecode, RoundTripsEveryMagnitude) {
  // 1 << 40 and the two extremes do not fit in 32 bits, so narrowing anywhere on the way would
  // show.
  for (std::int64_t cash :
       {std::int64_t{0}, std::int64_t{30000}, std::int64_t{-1}, std::int64_t{1} << 40,
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
    const CashFileRead read = DecodeCashFile(EncodeCashFile(cash));
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.cash, cash);
    EXPECT_EQ(read.className, "Game+PlayerDataLong");
  }
  // The 32-bit value is widened with its sign, and className tells a caller which layout was read.
  for (std::int32_t cash : {0, 12345, -7, std::numeric_limits<std::int32_t>::max(),
                            std::numeric_limits<std::int32_t>::min()}) {
    const CashFileRead read = DecodeCashFile(EncodeLegacyCashFile(cash));
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.cash, cash);
    EXPECT_EQ(read.className, "Game+PlayerData");
  }
}

TEST(CashFileDecode, ReadsConformingStreamsOfOtherWriters) {
  for (const auto& stream : test::ConformingStreams()) {
    SCOPED_TRACE(stream.name);
    const CashFileRead read = DecodeCashFile(stream.bytes);
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.cash, stream.cash);
    EXPECT_EQ(read.className, stream.className);
    EXPECT_TRUE(read.reason.empty());
  }
}

TEST(CashFileDecode, AcceptsTextInput) {
  const auto bytes = EncodeCashFile(31);
  // The length is passed explicitly because the stream contains zero bytes. It also contains FF
  // bytes, which are negative where char is signed, so the decoder has to take them as raw bytes.
  const CashFileRead read =
      DecodeCashFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(read) << read.reason;
  EXPECT_EQ(read.cash, 31);
}

TEST(CashFileDecode, NestingDeeperThanAnyCallStackIsFine) {
  // Each node holds the next inline; without an explicit stack this would overflow.
  constexpr int kDepth = 200000;
  Nrbf s;
  s.Header().Library(2, "L");
  // Library 2 and object 2 share a number without clashing, since the two kinds of id are kept
  // apart.
  s.ClassWithTypes(2, "Node", {"next"}, {{kObject}}, 2);
  // Each record opens a node inside the still open member of the one before, reusing the metadata
  // of object 2.
  for (int i = 0; i < kDepth; ++i) s.ClassWithId(3 + i, 2);
  // This fills the innermost member and so completes all 200001 nodes at once, which puts the next
  // record back at top level.
  s.Null();
  s.ClassWithTypes(1, "Game+PlayerDataLong", {"cash"}, {{kPrimitive, pt::kInt64}}, 2).I64(5);
  s.End();
  const CashFileRead read = DecodeCashFile(s.bytes);
  ASSERT_TRUE(read) << read.reason;
  EXPECT_EQ(read.cash, 5);
}

TEST(CashFileDecode, EveryTruncationIsUnreadable) {
  for (const auto& stream : test::ConformingStreams()) {
    // Cutting only the trailing text would leave a complete message, which is rightly readable.
    if (stream.name == "trailing_bytes") continue;
    for (std::size_t size = 0; size < stream.bytes.size(); ++size) {
      const CashFileRead read = DecodeCashFile(std::span(stream.bytes).first(size));
      ASSERT_FALSE(read) << stream.name << " cut to " << size << " bytes";
      ASSERT_FALSE(read.reason.empty());
    }
  }
}

struct Rejected {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string reason;  // a fragment of the reason given
};

std::vector<Rejected> RejectedStreams() {
  const std::string kLong = "Game+PlayerDataLong";
  std::vector<Rejected> cases;
  // The bytes are copied at the call, so a stream must be finished before it is added.
  auto add = [&](std::string name, const Nrbf& s, std::string reason) {
    cases.push_back({std::move(name), s.bytes, std::move(reason)});
  };
  // A root of class kLong with a single cash member of the given primitive type starts here.
  auto root = [&](Nrbf& s, std::uint8_t primitive) -> Nrbf& {
    // The caller appends the value, in the width of the given type, and then the message end.
    s.Header().Library(2, "L");
    return s.ClassWithTypes(1, kLong, {"cash"}, {{kPrimitive, primitive}}, 2);
  };

  add("empty", Nrbf{}, "empty stream");
  add("text", Nrbf{Ascii("cash=30000\n")}, "no stream header");
  {
    Nrbf s{EncodeCashFile(1)};
    s.bytes.pop_back();
    add("no_message_end", s, "before the message end");
  }
  {
    Nrbf s{EncodeCashFile(1)};
    // 0x63 is 99, the number that the reason ends with.
    s.bytes.back() = 0x63;
    add("garbage_instead_of_end", s, "unexpected record type at top level 99");
  }
  {
    Nrbf s;
    s.U8(rec::kHeader).I32(1).I32(-1).I32(2).I32(0);
    add("version_2_0", s, "unsupported format version");
  }
  {
    Nrbf s;
    // The header names object 7 as the root, but the only object has id 1.
    s.Header(7).Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kPrimitive, pt::kInt64}}, 2).I64(3).End();
    add("wrong_root_id", s, "no root object");
  }
  {
    Nrbf s;
    s.Header().String(1, "30000").End();
    add("root_is_a_string", s, "root object is not a class");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"money"}, {{kPrimitive, pt::kInt64}}, 2).I64(3).End();
    add("no_cash_member", s, "no member cash");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash", "cash"},
                     {{kPrimitive, pt::kInt64}, {kPrimitive, pt::kInt64}}, 2);
    s.I64(3).I64(4).End();
    add("cash_twice", s, "two members named cash");
  }
  {
    Nrbf s;
    // These bits are the double 30000.0. The declared type decides, so even a whole number is
    // refused.
    root(s, pt::kDouble).I64(0x40DD4C0000000000).End();
    add("cash_is_double", s, "cash is not an integer");
  }
  {
    Nrbf s;
    // This is one more than the largest int64, which the conforming uint64_cash stream holds and
    // which is accepted.
    root(s, pt::kUInt64).Le(0x8000000000000000, 8).End();
    add("uint64_beyond_int64", s, "cash out of range");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kObject}}, 2).Null().End();
    add("cash_is_null", s, "cash is null");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kObject}}, 2).String(3, "30000").End();
    add("cash_is_a_string", s, "cash is an object");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    // Object 3 does follow in the stream, but cash must stand in place, so the reference is not
    // followed.
    s.ClassWithTypes(1, kLong, {"cash"}, {{kObject}}, 2).Reference(3).String(3, "1").End();
    add("cash_is_a_reference", s, "cash is a reference");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kObject}}, 2).Typed64(pt::kBoolean, 1, 1).End();
    add("cash_is_boxed_bool", s, "cash is not an integer");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L").U8(rec::kClassWithMembersAndTypes).I32(1);
    s.Length(std::numeric_limits<std::int32_t>::max()).Raw("Game");
    add("string_length_beyond_stream", s, "string longer than the stream");
  }
  {
    Nrbf s;
    // Each length byte carries seven bits. The fifth has room for only three more in an int32, and
    // 7F sets all seven.
    s.Header().U8(rec::kLibrary).I32(2).Raw("\xFF\xFF\xFF\xFF\x7F");
    add("string_length_too_wide", s, "string length out of range");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L").U8(rec::kClassWithMembersAndTypes);
    s.I32(1).Str(kLong).I32(std::numeric_limits<std::int32_t>::max()).Str("cash");
    add("member_count_beyond_stream", s, "member count beyond the stream");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L").U8(rec::kClassWithMembersAndTypes).I32(1).Str(kLong).I32(-1);
    add("negative_member_count", s, "negative member count");
  }
  {
    Nrbf s;
    // 0x10000000 elements of eight bytes are 2^31 bytes, just past the int32 range, so the byte
    // count needs wider arithmetic.
    s.Header().U8(rec::kArrayPrimitive).I32(5).I32(0x10000000).U8(pt::kInt64).I64(0);
    add("primitive_array_beyond_stream", s, "array longer than the stream");
  }
  {
    Nrbf s;
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty array.
    s.Header().U8(rec::kBinaryArray).I32(5).U8(2).I32(2).I32(65536).I32(65536);
    s.U8(kObject).End();
    add("array_element_count_overflow", s, "array too large");
  }
  {
    Nrbf s;
    s.Header().U8(rec::kBinaryArray).I32(5).U8(2).I32(1000).I32(1);
    add("array_rank_too_high", s, "array rank out of range");
  }
  {
    Nrbf s;
    s.Header().U8(rec::kArrayObject).I32(5).I32(3).U8(rec::kNullMultiple).I32(4).End();
    add("more_nulls_than_elements", s, "more nulls than array elements");
  }
  {
    Nrbf s;
    s.Header().U8(rec::kArrayObject).I32(5).I32(-3).End();
    add("negative_array_length", s, "negative array length");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash", "x"}, {{kPrimitive, pt::kInt64}, {kObject}}, 2).I64(1);
    s.U8(rec::kNullMultiple256).U8(1).End();
    add("null_multiple_outside_array", s, "unexpected record type in an object 13");
  }
  {
    Nrbf s;
    s.Header().ClassWithId(1, 4).I64(1).End();
    add("class_with_unknown_metadata", s, "unknown metadata");
  }
  {
    Nrbf s;
    s.Header().ClassWithTypes(1, kLong, {"cash"}, {{kPrimitive, pt::kInt64}}, 2).I64(1).End();
    add("undeclared_library", s, "undeclared library");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L").Library(2, "M");
    add("library_twice", s, "library declared twice");
  }
  {
    Nrbf s;
    // The root and its cash are complete before the duplicate appears, so the reader must go on
    // checking up to the message end.
    root(s, pt::kInt64).I64(1).String(1, "again").End();
    add("object_id_twice", s, "object id used twice");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    // A reference may point forward, as in the conforming root_later stream, so a missing target
    // is certain only at the message end.
    s.ClassWithTypes(1, kLong, {"cash", "other"}, {{kPrimitive, pt::kInt64}, {kObject}}, 2);
    s.I64(1).Reference(8).End();
    add("dangling_reference", s, "reference to a missing object");
  }
  {
    Nrbf s;
    s.Header().Typed64(pt::kInt64, 30000, 8).End();
    add("primitive_at_top_level", s, "unexpected record type at top level 8");
  }
  {
    Nrbf s;
    s.Header().U8(21).End();
    add("method_call", s, "unexpected record type at top level 21");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kPrimitive, pt::kInt64}}, 2).I64(1);
    s.String(3, "unclosed");
    // The message end byte, 11, arrives where member a still needs a value, so it is read as a
    // record inside the object.
    s.ClassWithTypes(4, "Open", {"a"}, {{kObject}}, 2).End();
    add("message_end_inside_object", s, "unexpected record type in an object 11");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{kPrimitive, pt::kNull}}, 2).End();
    add("null_as_member_type", s, "invalid primitive type");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash", "c"}, {{kPrimitive, pt::kInt64}, {kPrimitive, pt::kChar}},
                     2);
    // A char is stored as one UTF-8 character, and FF can never begin one.
    s.I64(1).U8(0xFF).End();
    add("bad_utf8_char", s, "invalid UTF-8 character");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(1, kLong, {"cash"}, {{9}}, 2).End();
    add("unknown_member_kind", s, "unknown member type");
  }
  {
    Nrbf s;
    s.Header().Library(2, "L");
    s.ClassWithTypes(0, kLong, {"cash"}, {{kClass, 0, "X", 2}}, 2).Null().End();
    add("object_id_zero", s, "object id 0");
  }
  return cases;
}

TEST(CashFileDecode, RejectsMalformedStreamsWithAReason) {
  for (const auto& stream : RejectedStreams()) {
    SCOPED_TRACE(stream.name);
    const CashFileRead read = DecodeCashFile(stream.bytes);
    EXPECT_FALSE(read);
    // Only a fragment has to match, so the reason may carry further detail around it.
    EXPECT_NE(read.reason.find(stream.reason), std::string::npos) << read.reason;
  }
}

TEST(CashFileDecode, NegativeCashIsReportedNotHidden) {
  // A negative amount is a normal success, so a caller that needs zero or more must check for
  // itself.
  const CashFileRead read = DecodeCashFile(EncodeCashFile(-30000));
  ASSERT_TRUE(read) << read.reason;
  EXPECT_EQ(read.cash, -30000);
}

// A file that cannot be opened gives an empty vector, which equals no conforming stream and so
// shows up as a differing seed.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::istreambuf_iterator<char> begin(in);
  const std::istreambuf_iterator<char> end;
  return std::vector<std::uint8_t>(begin, end);
}

const std::filesystem::path kSeedFolder =
    std::filesystem::path(CW_TEST_SOURCE_DIR) / "tests/fuzz/corpus/cash_file";

// The fuzzer's seeds are the conforming streams above, one file each, so the fuzzer starts from
// every accepted shape; the fuzzer itself runs over the same folder when it is built.
TEST(CashFileDecode, FuzzSeedsAreTheConformingStreams) {
  // Changing a stream or the encoder's output means writing its seed file again.
  for (const auto& stream : test::ConformingStreams()) {
    EXPECT_EQ(ReadFile(kSeedFolder / stream.name), stream.bytes)
        << stream.name << " differs from its seed file";
  }
  // Extra files in the folder need no matching stream, but each must decode, so other kinds of
  // file cannot be kept there.
  for (const auto& entry : std::filesystem::directory_iterator(kSeedFolder)) {
    const CashFileRead read = DecodeCashFile(ReadFile(entry.path()));
    EXPECT_TRUE(read) << entry.path() << ": " << read.reason;
  }
}

}  // namespace
}  // namespace cw
