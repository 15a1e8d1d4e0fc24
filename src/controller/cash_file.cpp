/*
 * Writes and reads a cash amount as a .NET binary-serialization stream, whose root object holds it
 * in a member named "cash". Encoding emits one fixed sequence of records, with only the class name
 * and integer width varying. Decoding accepts richer object graphs: one forward pass steps over
 * everything except the root's cash, with a stack of open classes and arrays telling what the next
 * bytes mean. The reading helpers return false on failure, which each caller passes up, and the
 * first reason goes into the result. Success also needs a message end, a root, and a target for
 * every reference.
 */
#include "controller/cash_file.hpp"

#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace cw {
namespace {

// Record types of the format.
enum Record : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kSystemClassWithMembersAndTypes = 3,
  kClassWithMembers = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  // A run of nulls with its count in one byte; the next type carries the count in four.
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// How a member's type is described.
enum BinaryType : std::uint8_t {
  kPrimitiveType = 0,
  kStringType = 1,
  kObjectType = 2,
  kSystemClassType = 3,
  kClassType = 4,
  kObjectArrayType = 5,
  kStringArrayType = 6,
  kPrimitiveArrayType = 7,
};

// These codes are stored in the stream. Code 4 is unassigned, so a plain range check is not enough
// to validate one.
enum Primitive : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNullPrimitive = 17,
  kStringPrimitive = 18,
};

// .NET arrays are at most 32-dimensional and hold at most 2^31 - 1 elements.
constexpr std::int32_t kMaxRank = 32;
constexpr std::uint64_t kMaxElements = std::numeric_limits<std::int32_t>::max();

// Appends values low byte first by shifting, so the output does not depend on the machine's byte
// order.
class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
  void I64(std::int64_t v) { Le(static_cast<std::uint64_t>(v), 8); }
  // Length in UTF-8 bytes, 7 bits per byte, low group first.
  void String(std::string_view s) {
    // The top bit of a byte says that another follows. A length of 300 is written as AC 02: the
    // low seven bits 2C with the top bit set, then 300 >> 7 = 2. Lengths below 128 take a single
    // byte.
    auto length = static_cast<std::uint32_t>(s.size());
    while (length >= 0x80) {
      U8(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    U8(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  // Moves the buffer out, so it must be the last call on a writer.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  // I32 passes its value through uint32 first, so -1 becomes FF FF FF FF and 1 becomes 01 00 00
  // 00.
  void Le(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// `valueBytes` must agree with `primitive`: 8 with kInt64, 4 with kInt32. Any width other than 8
// narrows `cash` to 32 bits.
std::vector<std::uint8_t> EncodeRecord(std::string_view className, std::uint8_t primitive,
                                       std::int64_t cash, int valueBytes) {
  constexpr std::int32_t kRootId = 1;
  constexpr std::int32_t kLibraryId = 2;
  Writer w;
  w.U8(kSerializedStreamHeader);
  // The same id is given to the class record below; that match is how a reader recognizes the
  // root.
  w.I32(kRootId);
  w.I32(-1);  // no header array
  w.I32(1);   // format version 1.0
  w.I32(0);
  w.U8(kBinaryLibrary);
  w.I32(kLibraryId);
  w.String(kCashLibraryName);
  w.U8(kClassWithMembersAndTypes);
  w.I32(kRootId);
  w.String(className);
  // One member: its name, its binary type, the primitive code which that type calls for, and the
  // library declared above. The value then follows raw, without a record type in front, because
  // the class is typed.
  w.I32(1);
  w.String("cash");
  w.U8(kPrimitiveType);
  w.U8(primitive);
  w.I32(kLibraryId);
  if (valueBytes == 8) {
    w.I64(cash);
  } else {
    w.I32(static_cast<std::int32_t>(cash));
  }
  w.U8(kMessageEnd);
  return w.Take();
}

// Names are views into the input, so a Member is valid only while the decoded bytes are.
struct Member {
  std::string_view name;
  std::uint8_t binaryType = kObjectType;
  std::uint8_t primitive = 0;  // for primitive members
};

// The layout spelled out by a full class record. A later kClassWithId record has no member list
// and borrows this one.
struct ClassMeta {
  std::string_view name;
  std::vector<Member> members;
  bool typed = false;  // false: every member value is a record of its own
};

// Something whose member values or elements are still to be read.
struct Frame {
  bool isClass = false;
  // An index stays valid when metas_ grows and moves its elements; a pointer would not.
  std::size_t meta = 0;        // class: index into the metadata
  std::size_t nextMember = 0;  // class: the member read next
  bool isRoot = false;
  std::size_t cashMember = 0;   // root: index of "cash"
  std::uint64_t remaining = 0;  // array: elements still to come (all records)
};

// One pass over the stream with an explicit stack instead of recursion, so nesting depth costs
// heap proportional to the input, never call stack.
class Decoder {
 public:
  // Keeps a view of the bytes, which must outlive the decoder. Position and ids are not reset, so
  // a decoder serves one Run.
  explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  CashFileRead Run() {
    CashFileRead result;
    if (Decode()) {
      result.ok = true;
      result.cash = cash_;
      // Copied here because rootClass_ points into the input, which the caller may drop after the
      // call.
      result.className = std::string(rootClass_);
    } else {
      result.reason = reason_;
    }
    return result;
  }

 private:
  // Each turn does one thing: reads a top-level record when no frame is open, reads one member or
  // array element record of the top frame, or pops a finished frame. A nested object puts its
  // frame on top, so it is read to its end before its parent goes on.
  bool Decode() {
    if (!Header()) return false;
    for (;;) {
      if (stack_.empty()) {
        std::uint8_t type = 0;
        if (Remaining() == 0) return Fail("stream ends before the message end");
        U8(type);
        if (type == kMessageEnd) break;
        if (type == kBinaryLibrary) {
          if (!Library()) return false;
          continue;
        }
        if (!IsObjectRecord(type)) return FailRecord("unexpected record type at top level", type);
        if (!ObjectRecord(type)) return false;
        continue;
      }
      Frame& frame = stack_.back();
      if (frame.isClass) {
        const ClassMeta& meta = metas_[frame.meta];
        // A class without members meets this at once and is popped without reading anything.
        if (frame.nextMember == meta.members.size()) {
          stack_.pop_back();
          continue;
        }
        // Advance before reading: Value may push a frame and move the stack's storage, after which
        // `frame` must not be touched. It also makes the parent resume at its next member.
        const std::size_t index = frame.nextMember++;
        const bool isCash = frame.isRoot && index == frame.cashMember;
        const Member member = meta.members[index];
        // A primitive in a typed class lies raw in the stream. Other members, and every member of
        // an untyped class, start with a record type, which Value reads.
        if (meta.typed && member.binaryType == kPrimitiveType) {
          if (!(isCash ? Integer(member.primitive) : SkipPrimitive(member.primitive))) return false;
        } else if (!Value(isCash, false)) {
          return false;
        }
      } else {
        if (frame.remaining == 0) {
          stack_.pop_back();
          continue;
        }
        if (!Value(false, true)) return false;
      }
    }
    if (!rootSeen_) return Fail("no root object");
    // Checked only at the end, because a reference may come before the object it names.
    for (std::int32_t id : references_) {
      if (!objectIds_.contains(id)) return Fail("reference to a missing object");
    }
    return true;
  }

  // Reads 17 bytes, the record type and four integers. The root id must be known before any object
  // is read, since DefineObject and PushClass compare against it; the second id is read only to
  // move past it.
  bool Header() {
    std::uint8_t type = 0;
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (Remaining() == 0) return Fail("empty stream");
    U8(type);
    if (type != kSerializedStreamHeader) return FailRecord("no stream header", type);
    if (!I32(rootId_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0) return Fail("unsupported format version");
    return true;
  }

  // Records that define an object with an id of its own. Nulls, references and boxed primitives do
  // not, so they are accepted inside an object but fail at top level.
  static bool IsObjectRecord(std::uint8_t type) {
    switch (type) {
      case kClassWithId:
      case kSystemClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembers:
      case kClassWithMembersAndTypes:
      case kBinaryObjectString:
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        return true;
      default:
        return false;
    }
  }

  // A member value or an array element that is a record: libraries may come first.
  bool Value(bool isCash, bool inArray) {
    std::uint8_t type = 0;
    for (;;) {
      if (Remaining() == 0) return Fail("stream ends inside an object");
      U8(type);
      if (type != kBinaryLibrary) break;
      if (!Library()) return false;
    }
    if (inArray) {
      // Counted before a nested object pushes its own frame above this one.
      std::uint64_t count = 1;
      // With 5 elements left, a run of 3 leaves 2, and a run of 6 fails. Runs count only in
      // arrays: as a class member such a record reaches the default case below and fails.
      if (type == kObjectNullMultiple256) {
        std::uint8_t n = 0;
        if (!U8(n)) return false;
        count = n;
      } else if (type == kObjectNullMultiple) {
        std::int32_t n = 0;
        if (!I32(n)) return false;
        if (n < 0) return Fail("negative null count");
        count = static_cast<std::uint64_t>(n);
      }
      Frame& array = stack_.back();
      if (count > array.remaining) return Fail("more nulls than array elements");
      array.remaining -= count;
      if (type == kObjectNullMultiple256 || type == kObjectNullMultiple) return true;
    }
    switch (type) {
      // A primitive with its type code in front, the form an untyped class uses; cash is accepted
      // in this form as well as raw.
      case kMemberPrimitiveTyped: {
        std::uint8_t primitive = 0;
        if (!U8(primitive)) return false;
        return isCash ? Integer(primitive) : SkipPrimitive(primitive);
      }
      case kMemberReference: {
        std::int32_t id = 0;
        if (!I32(id)) return false;
        if (id <= 0) return Fail("reference to a non-positive id");
        if (isCash) return Fail("cash is a reference, not an integer");
        references_.push_back(id);
        return true;
      }
      case kObjectNull:
        if (isCash) return Fail("cash is null");
        return true;
      default:
        if (!IsObjectRecord(type)) return FailRecord("unexpected record type in an object", type);
        if (isCash) return Fail("cash is an object, not an integer");
        return ObjectRecord(type);
    }
  }

  bool ObjectRecord(std::uint8_t type) {
    switch (type) {
      // Borrows the layout of an earlier class. `metadataId` must be the object id of a record
      // that listed its members itself, since only Class fills metaByObject_.
      case kClassWithId: {
        std::int32_t id = 0;
        std::int32_t metadataId = 0;
        if (!I32(id) || !I32(metadataId)) return false;
        const auto found = metaByObject_.find(metadataId);
        if (found == metaByObject_.end()) return Fail("class refers to unknown metadata");
        return DefineObject(id, true) && PushClass(id, found->second);
      }
      case kSystemClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembers:
      case kClassWithMembersAndTypes:
        return Class(type);
      case kBinaryObjectString: {
        // The text is stepped over; only the id matters, so that references to the string can be
        // resolved.
        std::int32_t id = 0;
        std::string_view value;
        return I32(id) && String(value) && DefineObject(id, false);
      }
      case kBinaryArray:
        return BinaryArray();
      case kArraySinglePrimitive: {
        std::int32_t id = 0;
        std::int32_t length = 0;
        std::uint8_t primitive = 0;
        if (!I32(id) || !I32(length) || !U8(primitive)) return false;
        if (length < 0) return Fail("negative array length");
        // Primitive elements have no records of their own, so the whole array is passed here
        // without opening a frame.
        return DefineObject(id, false) &&
               SkipPrimitives(primitive, static_cast<std::uint64_t>(length));
      }
      case kArraySingleObject:
      case kArraySingleString: {
        std::int32_t id = 0;
        std::int32_t length = 0;
        if (!I32(id) || !I32(length)) return false;
        if (length < 0) return Fail("negative array length");
        if (!DefineObject(id, false)) return false;
        return PushArray(static_cast<std::uint64_t>(length));
      }
      default:
        return FailRecord("unexpected record type", type);
    }
  }

  // Reads a layout in stream order: all names, then all types, then the extra data of each type,
  // then the library id. The loops cannot be merged, because the stream groups these by kind and
  // not by member.
  bool Class(std::uint8_t type) {
    std::int32_t id = 0;
    std::int32_t count = 0;
    ClassMeta meta;
    meta.typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
    if (!I32(id) || !String(meta.name) || !I32(count)) return false;
    // Every member costs at least its name's length byte, so the count is bounded by the input.
    if (count < 0) return Fail("negative member count");
    if (static_cast<std::size_t>(count) > Remaining())
      return Fail("member count beyond the stream");
    meta.members.resize(static_cast<std::size_t>(count));
    for (Member& member : meta.members) {
      if (!String(member.name)) return false;
    }
    if (meta.typed) {
      for (Member& member : meta.members) {
        if (!U8(member.binaryType)) return false;
        if (member.binaryType > kPrimitiveArrayType) return Fail("unknown member type");
      }
      for (Member& member : meta.members) {
        if (!AdditionalInfo(member.binaryType, member.primitive)) return false;
      }
    }
    if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
      std::int32_t libraryId = 0;
      if (!I32(libraryId)) return false;
      // The library record must have come earlier in the stream; a later declaration does not
      // help.
      if (!libraries_.contains(libraryId)) return Fail("class of an undeclared library");
    }
    // Must come before the layout is stored: a repeated id stops here, and so cannot replace the
    // layout that kClassWithId records find under it.
    if (!DefineObject(id, true)) return false;
    metas_.push_back(std::move(meta));
    metaByObject_[id] = metas_.size() - 1;
    return PushClass(id, metas_.size() - 1);
  }

  // Reads what follows a type code: a primitive code, a class name, or a class name with a library
  // id. Strings, objects and their arrays bring nothing. Only the primitive code is handed back;
  // the rest is read to keep the position right.
  bool AdditionalInfo(std::uint8_t binaryType, std::uint8_t& primitive) {
    switch (binaryType) {
      case kPrimitiveType:
      case kPrimitiveArrayType:
        if (!U8(primitive)) return false;
        if (!IsValuePrimitive(primitive)) return Fail("invalid primitive type");
        return true;
      case kSystemClassType: {
        std::string_view name;
        return String(name);
      }
      case kClassType: {
        std::string_view name;
        std::int32_t libraryId = 0;
        return String(name) && I32(libraryId);
      }
      default:
        return true;
    }
  }

  bool BinaryArray() {
    std::int32_t id = 0;
    std::uint8_t arrayType = 0;
    std::int32_t rank = 0;
    if (!I32(id) || !U8(arrayType) || !I32(rank)) return false;
    if (arrayType > 5) return Fail("unknown array kind");
    if (rank < 1 || rank > kMaxRank) return Fail("array rank out of range");
    // Dimensions are multiplied into one flat count, so lengths 3 and 4 give 12 elements. One zero
    // length makes the array empty. The limit is tested at each step, which keeps the running
    // product below 2^31.
    std::uint64_t elements = 1;
    for (std::int32_t i = 0; i < rank; ++i) {
      std::int32_t length = 0;
      if (!I32(length)) return false;
      if (length < 0) return Fail("negative array length");
      elements *= static_cast<std::uint64_t>(length);  // both factors < 2^31: no overflow
      if (elements > kMaxElements) return Fail("array too large");
    }
    // Kinds 3 to 5 store one lower bound per dimension. The values do not change the element
    // count, but must be read to reach the element type.
    const bool hasLowerBounds = arrayType >= 3;
    for (std::int32_t i = 0; hasLowerBounds && i < rank; ++i) {
      std::int32_t lowerBound = 0;
      if (!I32(lowerBound)) return false;
    }
    std::uint8_t elementType = 0;
    std::uint8_t primitive = 0;
    if (!U8(elementType)) return false;
    if (elementType > kPrimitiveArrayType) return Fail("unknown element type");
    if (!AdditionalInfo(elementType, primitive) || !DefineObject(id, false)) return false;
    // Primitive elements lie raw and are skipped together; other elements are records, which
    // Decode reads through a frame.
    if (elementType == kPrimitiveType) return SkipPrimitives(primitive, elements);
    return PushArray(elements);
  }

  // Library ids have a set of their own, so a library and an object may share a number. The name
  // is not kept.
  bool Library() {
    std::int32_t id = 0;
    std::string_view name;
    if (!I32(id) || !String(name)) return false;
    if (!libraries_.insert(id).second) return Fail("library declared twice");
    return true;
  }

  // Registers an id exactly once, before the object's contents are read. A header naming root id 0
  // can never be matched, as id 0 fails here, so Decode then ends with "no root object".
  bool DefineObject(std::int32_t id, bool isClass) {
    if (id == 0) return Fail("object id 0");
    if (!objectIds_.insert(id).second) return Fail("object id used twice");
    if (id == rootId_ && !isClass) return Fail("root object is not a class");
    return true;
  }

  // Only opens the frame; Decode's loop reads the values. The root is recognized by id and not by
  // position, so it may also turn up nested in another object.
  bool PushClass(std::int32_t id, std::size_t metaIndex) {
    Frame frame;
    frame.isClass = true;
    frame.meta = metaIndex;
    if (id == rootId_) {
      const ClassMeta& meta = metas_[metaIndex];
      bool found = false;
      // The search goes on after a hit so that a second "cash" is noticed.
      for (std::size_t i = 0; i < meta.members.size(); ++i) {
        if (meta.members[i].name != "cash") continue;
        if (found) return Fail("root has two members named cash");
        found = true;
        frame.cashMember = i;
      }
      if (!found) return Fail("root has no member cash");
      frame.isRoot = true;
      rootSeen_ = true;
      rootClass_ = meta.name;
    }
    stack_.push_back(frame);
    return true;
  }

  // An empty array has no element records, so no frame is needed. For others Value counts
  // `remaining` down, by more than one for a run of nulls.
  bool PushArray(std::uint64_t elements) {
    if (elements == 0) return true;
    Frame frame;
    frame.remaining = elements;
    stack_.push_back(frame);
    return true;
  }

  // Primitive types a value may have (Null and String only name record kinds).
  static bool IsValuePrimitive(std::uint8_t primitive) {
    return primitive >= kBoolean && primitive <= kUInt64 && primitive != 4;
  }

  // 0 means that the size depends on the content. Callers must deal with that before they skip or
  // divide by it.
  static std::size_t FixedSize(std::uint8_t primitive) {
    switch (primitive) {
      case kBoolean:
      case kByte:
      case kSByte:
        return 1;
      case kInt16:
      case kUInt16:
        return 2;
      case kInt32:
      case kUInt32:
      case kSingle:
        return 4;
      case kDouble:
      case kInt64:
      case kUInt64:
      case kTimeSpan:
      case kDateTime:
        return 8;
      default:
        return 0;  // Char and Decimal vary
    }
  }

  bool SkipPrimitive(std::uint8_t primitive) {
    if (!IsValuePrimitive(primitive)) return Fail("invalid primitive type");
    // A decimal is stored as length-prefixed text, not as a fixed block of bytes.
    if (primitive == kDecimal) {
      std::string_view text;
      return String(text);
    }
    if (primitive == kChar) return Utf8Char();
    return Skip(FixedSize(primitive));
  }

  bool SkipPrimitives(std::uint8_t primitive, std::uint64_t count) {
    if (!IsValuePrimitive(primitive)) return Fail("invalid primitive type");
    // Every value takes at least one byte: a count beyond the input is a lie, caught up front.
    if (count > Remaining()) return Fail("array longer than the stream");
    const std::size_t size = FixedSize(primitive);
    if (size != 0) {
      // Dividing avoids a product that could overflow. With 10 bytes left and 4-byte values, 10 /
      // 4 = 2, so a count of 3 fails.
      if (count > Remaining() / size) return Fail("array longer than the stream");
      return Skip(static_cast<std::size_t>(count) * size);
    }
    // Only Char and Decimal come here. Their values differ in length, so each must be read to find
    // the next.
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!SkipPrimitive(primitive)) return false;
    }
    return true;
  }

  // The lead byte gives the number of bytes to follow: C3 A9 is one character, as C3 asks for one
  // more and A9 has the top bits 10. C0, C1 and anything above F4 cannot start a character.
  bool Utf8Char() {
    std::uint8_t lead = 0;
    if (!U8(lead)) return false;
    std::size_t continuation = 0;
    if (lead < 0x80) {
      continuation = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
    } else {
      return Fail("invalid UTF-8 character");
    }
    for (std::size_t i = 0; i < continuation; ++i) {
      std::uint8_t next = 0;
      if (!U8(next)) return false;
      if ((next & 0xC0) != 0x80) return Fail("invalid UTF-8 character");
    }
    return true;
  }

  // The root's "cash": any integer type, widened; an unsigned value must fit.
  bool Integer(std::uint8_t primitive) {
    std::uint64_t raw = 0;
    const std::size_t size = FixedSize(primitive);
    // Booleans, characters, floating-point numbers, decimals and times are turned away here,
    // although most of them have a size that could be read.
    switch (primitive) {
      case kByte:
      case kSByte:
      case kInt16:
      case kUInt16:
      case kInt32:
      case kUInt32:
      case kInt64:
      case kUInt64:
        break;
      default:
        return Fail("cash is not an integer");
    }
    // The loop below indexes the bytes directly, so the whole width is checked first.
    if (size > Remaining()) return Fail("truncated");
    for (std::size_t i = 0; i < size; ++i) raw |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += size;
    // Casting to the stored width first restores the sign: a byte FF gives raw 255, which becomes
    // -1 as SByte but stays 255 as Byte.
    switch (primitive) {
      case kByte:
        cash_ = static_cast<std::uint8_t>(raw);
        break;
      case kSByte:
        cash_ = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw));
        break;
      case kInt16:
        cash_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
        break;
      case kUInt16:
        cash_ = static_cast<std::uint16_t>(raw);
        break;
      case kInt32:
        cash_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        break;
      case kUInt32:
        cash_ = static_cast<std::uint32_t>(raw);
        break;
      case kInt64:
        cash_ = static_cast<std::int64_t>(raw);
        break;
      default:  // UInt64
        // The largest value that fits is 2^63 - 1; a greater one would turn negative in the signed
        // result.
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return Fail("cash out of range");
        }
        cash_ = static_cast<std::int64_t>(raw);
        break;
    }
    return true;
  }

  // Length-prefixed UTF-8: the length in 7-bit groups, at most five bytes, below 2^31.
  bool String(std::string_view& out) {
    // Undoes Writer::String: AC 02 gives 2C (44) plus 2 << 7 (256), which is 300.
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!U8(b)) return false;
      // The fifth byte starts at bit 28, so only three bits remain below 2^31. The test also
      // rejects a set continuation bit, so the loop ends here at the latest.
      if (i == 4 && b > 0x07) return Fail("string length out of range");
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining()) return Fail("string longer than the stream");
    // Borrows from the input instead of copying, so a claimed length never causes an allocation.
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
  }

  // On failure `out` keeps its old value and the position does not move.
  bool U8(std::uint8_t& out) {
    if (Remaining() < 1) return Fail("truncated");
    out = bytes_[pos_++];
    return true;
  }

  bool I32(std::int32_t& out) {
    if (Remaining() < 4) return Fail("truncated");
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    out = static_cast<std::int32_t>(raw);
    return true;
  }

  bool Skip(std::size_t count) {
    // Compares with what is left rather than adding to pos_, a sum that could wrap for a huge
    // count.
    if (count > Remaining()) return Fail("truncated");
    pos_ += count;
    return true;
  }

  // Cannot wrap below zero: every step that moves pos_ first checks that the bytes are there.
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  // Keeps the first reason, so a later failure cannot hide the cause. The position is where
  // reading stood, just past the bytes already taken: a record type 9 right after the 17-byte
  // header is reported at byte 18.
  bool Fail(std::string_view why) {
    if (reason_.empty()) {
      reason_ = std::string(why) + " at byte " + std::to_string(pos_);
    }
    return false;
  }

  bool FailRecord(std::string_view why, std::uint8_t type) {
    return Fail(std::string(why) + " " + std::to_string(type));
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string reason_;

  std::int32_t rootId_ = 0;
  bool rootSeen_ = false;
  // A view into bytes_, set once the root's frame is opened.
  std::string_view rootClass_;
  std::int64_t cash_ = 0;

  // Ordered containers: ids come from the file, and a crafted set of them must not be able to
  // make every lookup collide.
  std::set<std::int32_t> libraries_;
  std::set<std::int32_t> objectIds_;
  // Ids still to be checked against objectIds_ once the stream has ended; repeats do no harm.
  std::vector<std::int32_t> references_;
  std::vector<ClassMeta> metas_;
  // From the object id of a full class record to its place in metas_.
  std::map<std::int32_t, std::size_t> metaByObject_;
  std::vector<Frame> stack_;
};

}  // namespace

// The current form: a 64-bit value, so the whole range of `cash` is kept.
std::vector<std::uint8_t> EncodeCashFile(std::int64_t cash) {
  return EncodeRecord(kCashClassName, kInt64, cash, 8);
}

// The older form, with its own class name and a 32-bit value. DecodeCashFile reads both, because
// it takes any integer width and reports the class name without checking it.
std::vector<std::uint8_t> EncodeLegacyCashFile(std::int32_t cash) {
  return EncodeRecord(kLegacyCashClassName, kInt32, cash, 4);
}

// Malformed input is reported through `ok` and `reason`; `cash` and `className` are filled in only
// on success.
CashFileRead DecodeCashFile(std::span<const std::uint8_t> bytes) {
  return Decoder(bytes).Run();
}

// Views the same characters as unsigned bytes without copying, so values from 80 up do not turn
// negative.
CashFileRead DecodeCashFile(std::string_view bytes) {
  return DecodeCashFile(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace cw
