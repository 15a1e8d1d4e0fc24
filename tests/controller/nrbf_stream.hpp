/*
 * Appends fields to one growing byte vector through chained calls, so the order of the calls is
 * the order of the bytes. A record method writes its record number and then its fixed fields.
 * Values of class members are not tracked: the caller appends them with the plain field methods
 * right after the class record, in the order the members were declared. Ids, counts and sizes go
 * out as given, without a check against each other, so a test can also write inconsistent streams.
 * OneMember shows a whole sequence, from header to end record.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Builds binary-serialisation streams record by record, so tests can write the shapes other
// writers produce. Record and type numbers are spelled out here independently of the decoder.
namespace cw::test {

namespace rec {
inline constexpr std::uint8_t kHeader = 0, kClassWithId = 1, kSystemClassWithMembers = 2,
                              kSystemClassWithMembersAndTypes = 3, kClassWithMembers = 4,
                              kClassWithMembersAndTypes = 5, kObjectString = 6, kBinaryArray = 7,
                              kPrimitiveTyped = 8, kReference = 9, kNull = 10, kEnd = 11,
                              kLibrary = 12, kNullMultiple256 = 13, kNullMultiple = 14,
                              kArrayPrimitive = 15, kArrayObject = 16, kArrayString = 17;
}  // namespace rec

namespace bt {  // member type kinds
inline constexpr std::uint8_t kPrimitive = 0, kString = 1, kObject = 2, kSystemClass = 3,
                              kClass = 4, kObjectArray = 5, kStringArray = 6, kPrimitiveArray = 7;
}  // namespace bt

namespace pt {  // primitive types
inline constexpr std::uint8_t kBoolean = 1, kByte = 2, kChar = 3, kDecimal = 5, kDouble = 6,
                              kInt16 = 7, kInt32 = 8, kInt64 = 9, kSByte = 10, kSingle = 11,
                              kTimeSpan = 12, kDateTime = 13, kUInt16 = 14, kUInt32 = 15,
                              kUInt64 = 16, kNull = 17, kString = 18;
}  // namespace pt

// A member's type: kind plus its extra information (primitive type, or class name and library).
struct MemberType {
  std::uint8_t kind;
  // Read by TypeInfo for kPrimitive and kPrimitiveArray only; other kinds ignore it.
  std::uint8_t primitive = 0;
  std::string className = {};
  // Written for kClass only; a kSystemClass member carries its class name without a library.
  std::int32_t libraryId = 0;
};

class Nrbf {
 public:
  Nrbf& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // Writes the low `count` bytes, lowest first: Le(0x1234, 2) gives 34 12. `count` must not exceed
  // 8, since a shift by 64 or more is undefined.
  Nrbf& Le(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Nrbf& I16(std::int16_t v) { return Le(static_cast<std::uint16_t>(v), 2); }
  Nrbf& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
  Nrbf& I64(std::int64_t v) { return Le(static_cast<std::uint64_t>(v), 8); }
  Nrbf& Raw(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Seven bits per byte, low group first, with the top bit set while more follow: 300 becomes AC
  // 02. Zero still writes one byte.
  Nrbf& Length(std::uint32_t n) {
    while (n >= 0x80) {
      U8(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    return U8(static_cast<std::uint8_t>(n));
  }
  // The prefix counts bytes, not characters, which differ for non-ASCII text.
  Nrbf& Str(std::string_view s) { return Length(static_cast<std::uint32_t>(s.size())).Raw(s); }

  // The default root id matches the class id that OneMember writes.
  Nrbf& Header(std::int32_t rootId = 1, std::int32_t headerId = -1) {
    return U8(rec::kHeader).I32(rootId).I32(headerId).I32(1).I32(0);
  }
  Nrbf& Library(std::int32_t id, std::string_view name) {
    return U8(rec::kLibrary).I32(id).Str(name);
  }
  Nrbf& End() { return U8(rec::kEnd); }

  // ClassInfo: id, name, member names.
  Nrbf& ClassInfo(std::int32_t id, std::string_view name,
                  std::initializer_list<std::string_view> members) {
    I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
    for (std::string_view m : members) Str(m);
    return *this;
  }
  Nrbf& TypeInfo(std::initializer_list<MemberType> types) {
    // Two passes, because all kinds come before any extra information: a kInt64 primitive followed
    // by a string gives 0 1 9.
    for (const MemberType& t : types) U8(t.kind);
    for (const MemberType& t : types) {
      if (t.kind == bt::kPrimitive || t.kind == bt::kPrimitiveArray) U8(t.primitive);
      if (t.kind == bt::kSystemClass) Str(t.className);
      if (t.kind == bt::kClass) Str(t.className).I32(t.libraryId);
    }
    return *this;
  }
  // Member values follow each of these.
  Nrbf& ClassWithTypes(std::int32_t id, std::string_view name,
                       std::initializer_list<std::string_view> members,
                       std::initializer_list<MemberType> types, std::int32_t libraryId) {
    // `members` and `types` need the same length and order, since only the member count is
    // written.
    U8(rec::kClassWithMembersAndTypes).ClassInfo(id, name, members).TypeInfo(types);
    return I32(libraryId);
  }
  Nrbf& ClassUntyped(std::int32_t id, std::string_view name,
                     std::initializer_list<std::string_view> members, std::int32_t libraryId) {
    return U8(rec::kClassWithMembers).ClassInfo(id, name, members).I32(libraryId);
  }
  // Carries no names or types: `metadataId` names an earlier class record whose layout applies.
  Nrbf& ClassWithId(std::int32_t id, std::int32_t metadataId) {
    return U8(rec::kClassWithId).I32(id).I32(metadataId);
  }
  Nrbf& String(std::int32_t id, std::string_view value) {
    return U8(rec::kObjectString).I32(id).Str(value);
  }
  // `value` holds raw bits, so a double is passed as its bit pattern; `size` must be the width of
  // the primitive, such as 4 for kInt32.
  Nrbf& Typed64(std::uint8_t primitive, std::uint64_t value, int size) {
    return U8(rec::kPrimitiveTyped).U8(primitive).Le(value, size);
  }
  Nrbf& Reference(std::int32_t id) { return U8(rec::kReference).I32(id); }
  Nrbf& Null() { return U8(rec::kNull); }

  std::vector<std::uint8_t> bytes;
};

inline const std::string kLibraryName =
    "Other, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";

// The smallest root: class `className` with a single primitive member "cash".
inline std::vector<std::uint8_t> OneMember(std::uint8_t primitive, std::uint64_t value, int size,
                                           std::string_view className = "Game+PlayerDataLong") {
  Nrbf s;
  s.Header().Library(2, kLibraryName);
  // The final 2 refers to the library record written just before.
  s.ClassWithTypes(1, className, {"cash"}, {{bt::kPrimitive, primitive}}, 2);
  s.Le(value, size).End();
  return s.bytes;
}

}  // namespace cw::test
