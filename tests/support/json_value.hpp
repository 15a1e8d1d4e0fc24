/*
 * Reads a JSON text into a tree of values by recursive descent over one position that moves
 * forward through the text. Parse drives it: the value reader looks at the first character, picks
 * a form, and calls itself for array items and object members. A failure at any depth returns
 * false up the chain, and Parse then gives nothing instead of a partial tree.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::test {

// Just enough JSON to read what the game prints (scene dumps, command output): objects, arrays,
// strings with the escapes the dump writes, numbers, true, false, null.
struct JsonValue {
  // Tells which of the fields below carries the value; the others keep their defaults.
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  // Gives null for an absent key and also for a value that is not an object, whose map is empty.
  // The pointer refers into this value and must not outlive it.
  const JsonValue* Get(const std::string& key) const {
    const auto at = object.find(key);
    return at == object.end() ? nullptr : &at->second;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : _text(text) {}

  // The one value the text holds, or nothing when it is not well-formed.
  static std::optional<JsonValue> Parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Space();
    // Text left after the value makes the whole input invalid, so "1 2" is refused.
    if (reader._at != text.size()) return std::nullopt;
    return value;
  }

 private:
  void Space() {
    while (_at < _text.size() &&
           (_text[_at] == ' ' || _text[_at] == '\n' || _text[_at] == '\t' || _text[_at] == '\r'))
      ++_at;
  }
  bool Eat(char c) {
    Space();
    if (_at < _text.size() && _text[_at] == c) {
      ++_at;
      return true;
    }
    return false;
  }
  // Skips no spaces and leaves the position alone on a mismatch, so the caller can try another
  // word.
  bool Word(std::string_view word) {
    if (_text.substr(_at, word.size()) != word) return false;
    _at += word.size();
    return true;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (_at < _text.size() && _text[_at] != '"') {
      char c = _text[_at++];
      if (c == '\\') {
        if (_at >= _text.size()) return false;
        const char e = _text[_at++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case 'b':
            c = '\b';
            break;
          case 'f':
            c = '\f';
            break;
          case 'u': {
            if (_at + 4 > _text.size()) return false;
            // Copies just the four digits, as strtol would otherwise run on into hex-like letters
            // that follow.
            const long code = std::strtol(std::string(_text.substr(_at, 4)).c_str(), nullptr, 16);
            _at += 4;
            // The dump escapes only control characters this way.
            c = static_cast<char>(code);
            break;
          }
          default:
            // A quote, backslash or slash after the backslash stands for itself.
            c = e;
            break;
        }
      }
      out += c;
    }
    return Eat('"');
  }
  bool Value(JsonValue& v) {
    Space();
    if (_at >= _text.size()) return false;
    const char c = _text[_at];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++_at;
      if (Eat('}')) return true;
      do {
        std::string key;
        JsonValue item;
        if (!String(key) || !Eat(':') || !Value(item)) return false;
        // With a repeated key the first value stays, since emplace does not replace.
        v.object.emplace(std::move(key), std::move(item));
      } while (Eat(','));
      return Eat('}');
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++_at;
      if (Eat(']')) return true;
      do {
        v.array.emplace_back();
        // A comma must be followed by an item, so "[1,]" fails here.
        if (!Value(v.array.back())) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return String(v.string);
    }
    if (Word("true") || Word("false")) {
      v.kind = JsonValue::Kind::Bool;
      // Both words end in "e"; the last four letters, "true" or "alse", tell them apart.
      v.boolean = _text[_at - 1] == 'e' && _text.substr(_at - 4, 4) == "true";
      return true;
    }
    // The kind already starts as Null.
    if (Word("null")) return true;
    // strtod needs a terminated string, which a view does not promise, so it gets a short copy.
    const std::string rest(_text.substr(_at, 40));
    char* end = nullptr;
    v.number = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return false;
    v.kind = JsonValue::Kind::Number;
    _at += static_cast<std::size_t>(end - rest.c_str());
    return true;
  }

  std::string_view _text;
  std::size_t _at = 0;
};

}  // namespace cw::test
