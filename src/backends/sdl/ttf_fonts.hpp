#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/text_measurer.hpp"

namespace cw {

// Fonts by resource path through SDL_ttf, with DejaVu Sans Bold standing in for glyphs the
// chosen font lacks (the suits, the star, the cent sign). Also the glyph metrics of text layout.
class TtfFonts final : public ITextMeasurer {
 public:
  TtfFonts();
  ~TtfFonts() override;
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  bool Ready() const { return _ready; }
  // How many fonts (a file at a size) have been opened so far.
  std::size_t OpenFonts() const { return _open.size(); }
  // How many runs of text the font library has measured; the same run again is not measured.
  std::size_t RunsMeasured() const { return _runsMeasured; }
  // The installed file a resource path stands for.
  static std::string FileFor(std::string_view font);

  float Width(std::string_view font, float size, std::string_view text) override;
  FontMetrics Metrics(std::string_view font, float size) override;
  // Draws UTF-8 text in one colour onto the surface with its top-left corner at (x, y). With
  // `drawn`, the pixels written are added to that rectangle (an empty one starts it).
  void Draw(SDL_Surface* target, std::string_view font, float size, std::string_view text,
            SDL_Color color, int x, int y, SDL_Rect* drawn = nullptr);

 private:
  TTF_Font* Open(const std::string& file, int size);
  TTF_Font* Primary(std::string_view font, float size);
  TTF_Font* Fallback(float size);
  // Calls visit(font, piece) for each stretch of text one font can set.
  template <class Visit>
  void Segments(std::string_view font, float size, std::string_view text, Visit visit);
  // The advance of a run one font sets, measured once.
  int RunWidth(TTF_Font* font, std::string_view run);

  // Larger than any font file installed; a bigger file is not read.
  static constexpr Sint64 kMaxFontBytes = Sint64{64} << 20;

  // Past this many kept widths the cache starts over (a long session of changing counts).
  static constexpr std::size_t kMaxKeptWidths = 8192;

  bool _ready = false;
  std::map<std::string, std::vector<unsigned char>> _files;  // outlives the fonts opened on it
  std::map<std::pair<std::string, int>, TTF_Font*> _open;
  // Widths of runs by font (a file at a size) and text: layout measures the same words at every
  // size it tries and for each label that sets them, and the font library shapes a run anew each
  // time it measures it.
  std::unordered_map<std::string, int> _widths;
  std::string _widthKey;  // reused, so a lookup of a kept width allocates nothing
  std::size_t _runsMeasured = 0;
};

}  // namespace cw
