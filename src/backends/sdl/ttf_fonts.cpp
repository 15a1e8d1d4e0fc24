#include "backends/sdl/ttf_fonts.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace cw {
namespace {

constexpr const char* kRobotoBold =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf";
constexpr const char* kRobotoBoldCondensed =
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Halves round away from zero, so 12.5 gives 13; a size that rounds below 1, such as 0.3, gives 1.
int PixelSize(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}

// Decodes one UTF-8 code point at text[at], advancing at; malformed bytes read as U+FFFD.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto c = static_cast<unsigned char>(text[at++]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // The lead byte keeps its payload bits and each later byte adds six: E2 99 A0 starts as 0x2,
  // becomes 0x99 and ends as 0x2660, the spade.
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed, so the next call starts on it.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return cp;
}

}  // namespace

TtfFonts::TtfFonts() {
  _ready = TTF_WasInit() > 0 || TTF_Init() == 0;
}

TtfFonts::~TtfFonts() {
  // The fonts read from the buffers in _files, so they are closed here, before the members are
  // destroyed.
  for (auto& [file, face] : _faces) {
    if (face.font != nullptr) TTF_CloseFont(face.font);
  }
}

std::string TtfFonts::FileFor(std::string_view font) {
  if (font == "Fonts/Roboto-BoldCondensed") return kRobotoBoldCondensed;
  return kRobotoBold;  // "Fonts/Roboto-Bold", and what any unknown font falls back to
}

// The size counts only when the file is first opened. A failure is remembered too, so a missing
// file is not tried again at every call.
TtfFonts::Face* TtfFonts::Open(const std::string& file, int size) {
  if (!_ready) return nullptr;
  if (auto it = _faces.find(file); it != _faces.end()) {
    return it->second.font != nullptr ? &it->second : nullptr;
  }
  // Read from a copy in memory the font opens in half the time, since the font library reads a
  // file in many small seeks and reads.
  std::vector<unsigned char> bytes;
  if (SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb")) {
    const Sint64 length = SDL_RWsize(in);
    if (length > 0 && length <= kMaxFontBytes) {
      bytes.resize(static_cast<std::size_t>(length));
      if (SDL_RWread(in, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
    }
    SDL_RWclose(in);
  }
  Face face;
  if (!bytes.empty()) {
    face.font =
        TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, size);
    if (face.font != nullptr) face.size = size;
  }
  // SDL_RWFromConstMem does not copy, and the open font goes on reading these bytes. Moving the
  // vector hands over its heap block, so the address the font was given stays valid.
  if (face.font != nullptr) _files.emplace(file, std::move(bytes));
  Face& kept = _faces.emplace(file, face).first->second;
  return kept.font != nullptr ? &kept : nullptr;
}

TTF_Font* TtfFonts::Sized(Face& face, int size) {
  _sizesTaken.emplace(&face, size);
  if (face.size != size) {
    if (TTF_SetFontSize(face.font, size) != 0) {
      face.size = 0;  // unknown now: the next request sets it again
      return nullptr;
    }
    face.size = size;
  }
  return face.font;
}

TtfFonts::Face* TtfFonts::Primary(std::string_view font, int size) {
  return Open(FileFor(font), size);
}
TtfFonts::Face* TtfFonts::Fallback(int size) {
  return Open(kDejaVuBold, size);
}

template <class Visit>
void TtfFonts::Segments(std::string_view font, int size, std::string_view text, Visit visit) {
  Face* primary = Primary(font, size);
  // The stand-in is opened only for text that may need it: most text is plain ASCII.
  Face* fallback = nullptr;
  const auto needsFallback = [&] {
    if (fallback == nullptr) fallback = Fallback(size);
    return fallback;
  };
  if (primary == nullptr) primary = needsFallback();
  if (primary == nullptr) return;
  std::size_t start = 0;
  Face* current = nullptr;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t here = at;
    const std::uint32_t cp = NextCodePoint(text, at);
    // ASCII stays with the primary font without a lookup, and so does a code point that both fonts
    // lack.
    Face* pick = primary;
    // Whether a font has a glyph does not depend on its size.
    if (cp > 0x7F && TTF_GlyphIsProvided32(primary->font, cp) == 0 && needsFallback() != nullptr &&
        TTF_GlyphIsProvided32(fallback->font, cp) != 0) {
      pick = fallback;
    }
    if (current != nullptr && pick != current) {
      visit(*current, text.substr(start, here - start));
      start = here;
    }
    current = pick;
  }
  if (current != nullptr) visit(*current, text.substr(start));
}

int TtfFonts::RunWidth(Face& face, int size, std::string_view run) {
  // A face stays open, at its address, as long as this object lives.
  const Face* address = &face;
  // The address and the size take a fixed number of bytes ahead of the text, so two different runs
  // cannot make the same key. The lookup comes before Sized, so a kept width leaves the face's
  // size alone.
  _widthKey.assign(reinterpret_cast<const char*>(&address), sizeof address);
  _widthKey.append(reinterpret_cast<const char*>(&size), sizeof size);
  _widthKey.append(run);
  if (const auto kept = _widths.find(_widthKey); kept != _widths.end()) return kept->second;
  int w = 0;
  int h = 0;
  const std::string copy(run);
  TTF_Font* font = Sized(face, size);
  if (font == nullptr || TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) w = 0;
  ++_runsMeasured;
  if (_widths.size() >= kMaxKeptWidths) _widths.clear();
  _widths.emplace(_widthKey, w);
  return w;
}

float TtfFonts::Width(std::string_view font, float size, std::string_view text) {
  const int pixels = PixelSize(size);
  float width = 0;
  Segments(font, pixels, text, [&](Face& face, std::string_view piece) {
    width += static_cast<float>(RunWidth(face, pixels, piece));
  });
  return width;
}

FontMetrics TtfFonts::Metrics(std::string_view font, float size) {
  const int pixels = PixelSize(size);
  Face* face = Primary(font, pixels);
  // Estimates from the unrounded size, such as 19 and 24 for size 20, let layout go on without a
  // font. They are not kept in _metrics.
  if (face == nullptr) return {size * 0.95f, size * 1.2f};
  const auto key = std::make_pair(static_cast<const Face*>(face), pixels);
  if (const auto kept = _metrics.find(key); kept != _metrics.end()) return kept->second;
  TTF_Font* f = Sized(*face, pixels);
  if (f == nullptr) return {size * 0.95f, size * 1.2f};
  const FontMetrics metrics{static_cast<float>(TTF_FontAscent(f)),
                            static_cast<float>(TTF_FontLineSkip(f))};
  _metrics.emplace(key, metrics);
  return metrics;
}

void TtfFonts::Draw(SDL_Surface* target, std::string_view font, float size, std::string_view text,
                    SDL_Color color, int x, int y, SDL_Rect* drawn) {
  const int pixels = PixelSize(size);
  // The chosen font's ascent sets the baseline for all pieces: if it is 19, a piece from a font
  // with ascent 22 starts 3 pixels above y.
  const int ascent = static_cast<int>(Metrics(font, size).ascent);
  Segments(font, pixels, text, [&](Face& face, std::string_view piece) {
    const std::string copy(piece);
    const int w = RunWidth(face, pixels, piece);
    TTF_Font* f = nullptr;
    // Sized is needed even after RunWidth, which returns a kept width without setting the size. A
    // piece of spaces renders nothing but still moves x on below.
    if (copy.find_first_not_of(' ') != std::string::npos && (f = Sized(face, pixels)) != nullptr) {
      if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, copy.c_str(), color)) {
        // Line the pieces up on one baseline whatever font set them.
        SDL_Rect at{x, y + ascent - TTF_FontAscent(f), glyphs->w, glyphs->h};
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        // The blit leaves in `at` the part of the target it wrote.
        if (SDL_BlitSurface(glyphs, nullptr, target, &at) == 0 && drawn != nullptr && at.w > 0 &&
            at.h > 0) {
          if (drawn->w <= 0 || drawn->h <= 0) {
            *drawn = at;
          } else {
            SDL_UnionRect(drawn, &at, drawn);
          }
        }
        SDL_FreeSurface(glyphs);
      }
    }
    x += w;
  });
}

}  // namespace cw
