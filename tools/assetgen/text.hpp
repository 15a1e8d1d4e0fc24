// Text as coverage masks, rendered by SDL_ttf and placed by the ink box of the glyphs.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "raster.hpp"

typedef struct _TTF_Font TTF_Font;

namespace cw::assetgen {

enum class Face { Bold, Condensed, Symbols };

class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  // Checks that every face opens; false names the missing file in `error`.
  bool Open(std::string& error);
  TTF_Font* Get(Face face, int px);

 private:
  std::map<std::pair<int, int>, TTF_Font*> open_;
};

// A rendered line: its glyph coverage and, when asked for, a rim around it, both in one frame
// whose origin is the top-left of the plain rendering. Ink is the tight box of the plain glyphs.
struct Text {
  Mask glyphs;
  Mask rim;
  float inkX = 0, inkY = 0, inkW = 0, inkH = 0;
};

// Renders one line at a pixel size; `rim` > 0 also renders an outline that many pixels thick.
// `squeeze` < 1 narrows the text horizontally.
Text RenderText(Fonts& fonts, Face face, int px, const std::string& utf8, int rim = 0,
                float squeeze = 1.0f);

// Moves the text so that the centre of its ink lands at (cx, cy).
void CentreText(Text& t, float cx, float cy);

// Largest pixel size (down to `minPx`) at which the line's ink fits w x h.
int FitSize(Fonts& fonts, Face face, const std::string& utf8, float w, float h, int maxPx,
            int minPx = 6);

}  // namespace cw::assetgen
