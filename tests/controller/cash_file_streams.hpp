#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "controller/cash_file.hpp"
#include "controller/nrbf_stream.hpp"

// Streams that conform to the format but are laid out differently from what the game writes.
// They are also the seeds of the fuzzer (tests/fuzz/corpus/cash_file).
namespace cw::test {

struct ConformingStream {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::int64_t cash;
  std::string className;
};

inline std::vector<ConformingStream> ConformingStreams() {
  std::vector<ConformingStream> cases;
  const std::string kLong = "Game+PlayerDataLong";
  auto add = [&](std::string name, const Nrbf& s, std::int64_t cash,
                 std::string className = "Game+PlayerDataLong") {
    cases.push_back({std::move(name), s.bytes, cash, std::move(className)});
  };

  {
    const auto bytes = EncodeCashFile(30000);
    cases.push_back({"written", bytes, 30000, kLong});
    const auto legacy = EncodeLegacyCashFile(12345);
    cases.push_back({"written_legacy", legacy, 12345, "Game+PlayerData"});
    const auto negative = EncodeCashFile(-5);
    cases.push_back({"written_negative", negative, -5, kLong});
  }
  {
    // A library name longer than 127 bytes takes a two-byte length.
    Nrbf s;
    s.Header().Library(7, std::string(300, 'L'));
    s.ClassWithTypes(1, kLong, {"cash"}, {{bt::kPrimitive, pt::kInt64}}, 7).I64(42).End();
    add("long_library_name", s, 42);
  }
  {
    // Extra members before and after, of every kind of value.
    Nrbf s;
    s.Header(1, 0).Library(2, kLibraryName).Library(3, "Second, Version=1.0.0.0");
    s.ClassWithTypes(1, kLong,
                     {"name", "count", "boxed", "letter", "price", "cash", "self", "none", "inner"},
                     {{bt::kString},
                      {bt::kPrimitive, pt::kInt32},
                      {bt::kObject},
                      {bt::kPrimitive, pt::kChar},
                      {bt::kPrimitive, pt::kDecimal},
                      {bt::kPrimitive, pt::kInt64},
                      {bt::kObject},
                      {bt::kString},
                      {bt::kClass, 0, "Inner", 3}},
                     2);
    s.String(2, "player").I32(17).Typed64(pt::kDouble, 0x3FF0000000000000, 8);
    s.Raw("\xC3\xA9").Str("12.5").I64(9000).Reference(1).Null();
    s.U8(rec::kClassWithMembersAndTypes).ClassInfo(3, "Inner", {"cash", "flag"});
    s.TypeInfo({{bt::kPrimitive, pt::kInt64}, {bt::kPrimitive, pt::kBoolean}}).I32(3);
    s.I64(-1).U8(1).End();
    add("extra_members", s, 9000);
  }
  {
    // Without member types every value is a record; cash is a typed primitive record.
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.ClassUntyped(1, kLong, {"label", "cash", "next"}, 2);
    s.String(5, "x").Typed64(pt::kInt64, 777, 8).Null().End();
    add("class_with_members", s, 777);
  }
  {
    Nrbf s;
    s.Header();
    s.U8(rec::kSystemClassWithMembersAndTypes).ClassInfo(1, "System.Cash", {"cash"});
    s.TypeInfo({{bt::kPrimitive, pt::kInt32}}).I32(123).End();
    add("system_class_with_types", s, 123, "System.Cash");
  }
  {
    Nrbf s;
    s.Header();
    s.U8(rec::kSystemClassWithMembers).ClassInfo(1, "System.Cash", {"cash"});
    s.Typed64(pt::kUInt16, 65535, 2).End();
    add("system_class_untyped", s, 65535, "System.Cash");
  }
  {
    // The root reuses the metadata of a class seen earlier, inside an array; the earlier
    // object's own cash is not the root's.
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.U8(rec::kArrayObject).I32(3).I32(2);
    s.ClassWithTypes(4, kLong, {"cash"}, {{bt::kPrimitive, pt::kInt64}}, 2).I64(1);
    s.Null();
    s.ClassWithId(1, 4).I64(555).End();
    add("class_with_id", s, 555);
  }
  {
    // The root sits inside another object's member, after that object started.
    Nrbf s;
    s.Header(9).Library(2, kLibraryName);
    s.ClassUntyped(4, "Holder", {"item"}, 2);
    s.ClassWithTypes(9, kLong, {"cash"}, {{bt::kPrimitive, pt::kInt64}}, 2).I64(31).End();
    add("nested_root", s, 31);
  }
  {
    // Other objects come first at top level, one of them pointing at the root.
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.ClassWithTypes(6, "Other", {"target"}, {{bt::kClass, 0, kLong, 2}}, 2).Reference(1);
    s.String(7, "between");
    s.ClassWithTypes(1, kLong, {"cash"}, {{bt::kPrimitive, pt::kInt64}}, 2).I64(64).End();
    add("root_later", s, 64);
  }
  {
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.ClassWithTypes(1, kLong, {"cash"}, {{bt::kPrimitive, pt::kInt16}}, 2).I16(-1234).End();
    add("int16_cash", s, -1234);
  }
  add("int32_cash", Nrbf{OneMember(pt::kInt32, 0xFFFFFFFF, 4)}, -1);
  add("byte_cash", Nrbf{OneMember(pt::kByte, 200, 1)}, 200);
  add("sbyte_cash", Nrbf{OneMember(pt::kSByte, 0xFB, 1)}, -5);
  add("uint32_cash", Nrbf{OneMember(pt::kUInt32, 4000000000u, 4)}, 4000000000);
  add("uint64_cash", Nrbf{OneMember(pt::kUInt64, std::numeric_limits<std::int64_t>::max(), 8)},
      std::numeric_limits<std::int64_t>::max());
  add("int64_min", Nrbf{OneMember(pt::kInt64, 0x8000000000000000, 8)},
      std::numeric_limits<std::int64_t>::min());
  {
    // Declared as an object: the value is a typed primitive record.
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.ClassWithTypes(1, kLong, {"cash"}, {{bt::kObject}}, 2).Typed64(pt::kInt32, 88, 4).End();
    add("boxed_cash", s, 88);
  }
  {
    // Arrays of every kind ahead of the root, then the root's own array members.
    Nrbf s;
    s.Header().Library(2, kLibraryName);
    s.U8(rec::kArrayPrimitive).I32(10).I32(3).U8(pt::kInt32).I32(1).I32(2).I32(3);
    s.U8(rec::kArrayPrimitive).I32(11).I32(2).U8(pt::kChar).Raw("a\xE2\x82\xAC");
    s.U8(rec::kArrayString).I32(12).I32(300).String(13, "s").U8(rec::kNullMultiple256).U8(255);
    s.U8(rec::kNullMultiple).I32(43).Reference(13);
    // A 2 x 3 rectangular Int32 array, values inline.
    s.U8(rec::kBinaryArray).I32(14).U8(2).I32(2).I32(2).I32(3).U8(bt::kPrimitive).U8(pt::kInt32);
    for (int i = 0; i < 6; ++i) s.I32(i);
    // A one-dimensional array with a lower bound, of class elements, one written inline.
    s.U8(rec::kBinaryArray).I32(15).U8(3).I32(1).I32(2).I32(5);
    s.U8(bt::kClass).Str("Item").I32(2);
    s.Library(3, "Late, Version=1.0.0.0");
    s.ClassWithTypes(16, "Item", {"v"}, {{bt::kPrimitive, pt::kByte}}, 3).U8(9);
    s.ClassWithId(17, 16).U8(8);
    // A jagged array of primitive arrays.
    s.U8(rec::kBinaryArray).I32(18).U8(1).I32(1).I32(1).U8(bt::kPrimitiveArray).U8(pt::kDouble);
    s.U8(rec::kArrayPrimitive).I32(19).I32(1).U8(pt::kDouble).I64(0);
    // Two billion nulls cost five bytes and no memory.
    s.U8(rec::kArrayObject).I32(20).I32(std::numeric_limits<std::int32_t>::max());
    s.U8(rec::kNullMultiple).I32(std::numeric_limits<std::int32_t>::max());
    s.ClassWithTypes(
        1, kLong, {"list", "cash", "names"},
        {{bt::kPrimitiveArray, pt::kInt32}, {bt::kPrimitive, pt::kInt64}, {bt::kStringArray}}, 2);
    s.Reference(10).I64(2024).U8(rec::kArrayString).I32(21).I32(1).Reference(13).End();
    add("arrays", s, 2024);
  }
  {
    // The reader stops at the message end.
    Nrbf s{EncodeCashFile(99)};
    s.Raw("trailing");
    add("trailing_bytes", s, 99);
  }
  return cases;
}

}  // namespace cw::test
