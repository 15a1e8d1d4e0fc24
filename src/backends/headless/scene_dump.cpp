/*
 * Writes objects as compact JSON by appending to one string. Dump emits the fields of an object,
 * then those of the components it has, and calls itself for the children, so the text nests as the
 * tree does. DumpObject starts it at one object, and DumpScene wraps the roots in an array.
 */
#include "backends/headless/scene_dump.hpp"

#include <cstdio>

#include "engine/engine.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

void AppendString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // escaped as control characters. They are copied unchanged instead.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, float value) {
  char buffer[32];
  // Six significant digits hide float noise, so 0.1f prints as 0.1; large values turn to
  // exponents, 1234567 giving 1.23457e+06.
  std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
  out += buffer;
}

void AppendNumbers(std::string& out, std::initializer_list<float> values) {
  out += '[';
  bool first = true;
  for (const float v : values) {
    if (!first) out += ',';
    first = false;
    AppendNumber(out, v);
  }
  out += ']';
}

void AppendColor(std::string& out, Color c) {
  AppendNumbers(out, {c.r, c.g, c.b, c.a});
}

void Dump(const Object& object, std::string& out) {
  out += "{\"name\":";
  AppendString(out, object.Name());
  out += ",\"active\":";
  out += object.ActiveSelf() ? "true" : "false";
  out += ",\"activeInHierarchy\":";
  out += object.ActiveInHierarchy() ? "true" : "false";
  const Vec3 p = object.LocalPosition();
  out += ",\"position\":";
  AppendNumbers(out, {p.x, p.y, p.z});
  out += ",\"size\":";
  AppendNumbers(out, {object.Size().x, object.Size().y});
  const Vec3 s = object.LocalScale();
  out += ",\"scale\":";
  AppendNumbers(out, {s.x, s.y, s.z});
  const Vec3 r = object.LocalRotation();
  out += ",\"rotation\":";
  AppendNumbers(out, {r.x, r.y, r.z});
  // The keys of a component appear only when the object has it, so a reader must expect them to be
  // absent.
  if (const auto* label = object.GetComponent<Label>()) {
    out += ",\"text\":";
    AppendString(out, label->Text());
    const TextLayout layout = label->Layout();
    out += ",\"fontSize\":";
    // The size comes from the computed layout, the same one the text rectangle below is measured
    // from.
    out += std::to_string(layout.fontSize);
    // Where the glyphs fall in the object's own coordinates (centre origin, y up): x, y, w, h.
    const Rect ink = TextExtent(layout, object.Size());
    out += ",\"textRect\":";
    AppendNumbers(out, {ink.x, ink.y, ink.w, ink.h});
    out += ",\"textColor\":";
    AppendColor(out, label->GetColor());
  }
  if (const auto* image = object.GetComponent<Image>()) {
    out += ",\"sprite\":";
    AppendString(out, image->SpritePath());
    out += ",\"spriteFound\":";
    // The path is written whether or not a sprite was obtained, so false here marks an image that
    // names a picture but has none.
    out += image->GetSprite() ? "true" : "false";
    out += ",\"color\":";
    AppendColor(out, image->GetColor());
  }
  if (const auto* button = object.GetComponent<Button>()) {
    out += ",\"interactable\":";
    out += button->Interactable() ? "true" : "false";
  }
  if (const auto* toggle = object.GetComponent<Toggle>()) {
    out += ",\"isOn\":";
    out += toggle->IsOn() ? "true" : "false";
    out += ",\"interactable\":";
    out += toggle->Interactable() ? "true" : "false";
  }
  out += ",\"children\":[";
  // Inactive children are written too; the active flags tell them apart.
  for (std::size_t i = 0; i < object.ChildCount(); ++i) {
    if (i > 0) out += ',';
    Dump(*object.Child(i), out);
  }
  out += "]}";
}

}  // namespace

std::string DumpObject(const Object& object) {
  std::string out;
  Dump(object, out);
  return out;
}

// A scene without roots gives [].
std::string DumpScene(const Engine& engine) {
  std::string out = "[";
  for (std::size_t i = 0; i < engine.RootCount(); ++i) {
    if (i > 0) out += ',';
    Dump(*engine.Root(i), out);
  }
  out += ']';
  return out;
}

}  // namespace cw
