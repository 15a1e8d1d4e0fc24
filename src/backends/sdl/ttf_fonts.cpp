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

int PixelSize(float size) {
  return std::max(1, static_cast<int>(std::lround(size)));
}

// Decodes one UTF-8 code point at text[at], advancing at; malformed bytes read as U+FFFD.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto c = static_cast<unsigned char>(text[at++]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (; extra > 0; --extra) {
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
  for (auto& [key, font] : _open) {
    if (font != nullptr) TTF_CloseFont(font);
  }
}

std::string TtfFonts::FileFor(std::string_view font) {
  if (font == "Fonts/Roboto-BoldCondensed") return kRobotoBoldCondensed;
  return kRobotoBold;  // "Fonts/Roboto-Bold", and what any unknown font falls back to
}

TTF_Font* TtfFonts::Open(const std::string& file, int size) {
  if (!_ready) return nullptr;
  auto key = std::make_pair(file, size);
  if (auto it = _open.find(key); it != _open.end()) return it->second;
  // Each size is a font of its own; read from a copy in memory it opens in half the time, since
  // the font library reads a file in many small seeks and reads.
  auto data = _files.find(file);
  if (data == _files.end()) {
    std::vector<unsigned char> bytes;
    if (SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb")) {
      const Sint64 length = SDL_RWsize(in);
      if (length > 0 && length <= kMaxFontBytes) {
        bytes.resize(static_cast<std::size_t>(length));
        if (SDL_RWread(in, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
      }
      SDL_RWclose(in);
    }
    data = _files.emplace(file, std::move(bytes)).first;
  }
  TTF_Font* font = nullptr;
  if (!data->second.empty()) {
    font = TTF_OpenFontRW(
        SDL_RWFromConstMem(data->second.data(), static_cast<int>(data->second.size())), 1, size);
  }
  _open.emplace(std::move(key), font);
  return font;
}

TTF_Font* TtfFonts::Primary(std::string_view font, float size) {
  return Open(FileFor(font), PixelSize(size));
}
TTF_Font* TtfFonts::Fallback(float size) {
  return Open(kDejaVuBold, PixelSize(size));
}

template <class Visit>
void TtfFonts::Segments(std::string_view font, float size, std::string_view text, Visit visit) {
  TTF_Font* primary = Primary(font, size);
  // The stand-in is opened only for text that may need it: most text is plain ASCII.
  TTF_Font* fallback = nullptr;
  const auto needsFallback = [&] {
    if (fallback == nullptr) fallback = Fallback(size);
    return fallback;
  };
  if (primary == nullptr) primary = needsFallback();
  if (primary == nullptr) return;
  std::size_t start = 0;
  TTF_Font* current = nullptr;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t here = at;
    const std::uint32_t cp = NextCodePoint(text, at);
    TTF_Font* pick = primary;
    if (cp > 0x7F && TTF_GlyphIsProvided32(primary, cp) == 0 && needsFallback() != nullptr &&
        TTF_GlyphIsProvided32(fallback, cp) != 0) {
      pick = fallback;
    }
    if (current != nullptr && pick != current) {
      visit(current, text.substr(start, here - start));
      start = here;
    }
    current = pick;
  }
  if (current != nullptr) visit(current, text.substr(start));
}

int TtfFonts::RunWidth(TTF_Font* font, std::string_view run) {
  // A font stays open, at its address, as long as this object lives.
  _widthKey.assign(reinterpret_cast<const char*>(&font), sizeof font);
  _widthKey.append(run);
  if (const auto kept = _widths.find(_widthKey); kept != _widths.end()) return kept->second;
  int w = 0;
  int h = 0;
  const std::string copy(run);
  if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) w = 0;
  ++_runsMeasured;
  if (_widths.size() >= kMaxKeptWidths) _widths.clear();
  _widths.emplace(_widthKey, w);
  return w;
}

float TtfFonts::Width(std::string_view font, float size, std::string_view text) {
  float width = 0;
  Segments(font, size, text, [&](TTF_Font* f, std::string_view piece) {
    width += static_cast<float>(RunWidth(f, piece));
  });
  return width;
}

FontMetrics TtfFonts::Metrics(std::string_view font, float size) {
  TTF_Font* f = Primary(font, size);
  if (f == nullptr) return {size * 0.95f, size * 1.2f};
  return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontLineSkip(f))};
}

void TtfFonts::Draw(SDL_Surface* target, std::string_view font, float size, std::string_view text,
                    SDL_Color color, int x, int y, SDL_Rect* drawn) {
  const int ascent = static_cast<int>(Metrics(font, size).ascent);
  Segments(font, size, text, [&](TTF_Font* f, std::string_view piece) {
    const std::string copy(piece);
    const int w = RunWidth(f, piece);
    if (copy.find_first_not_of(' ') != std::string::npos) {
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
