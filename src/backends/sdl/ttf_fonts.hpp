#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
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
  // How many font sizes (a file at a size) have been taken so far.
  std::size_t SizesTaken() const { return _sizesTaken.size(); }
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
  // One open font per file, set to whichever size it was last asked for. A font opened anew per
  // size would load and check its shaping tables and hinting globals once per size, which was
  // most of the cost of a screen's first frame.
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
  };

  Face* Open(const std::string& file, int size);
  Face* Primary(std::string_view font, int size);
  Face* Fallback(int size);
  // The face's font at the size, or null when the size cannot be set.
  TTF_Font* Sized(Face& face, int size);
  // Calls visit(face, piece) for each stretch of text one font can set.
  template <class Visit>
  void Segments(std::string_view font, int size, std::string_view text, Visit visit);
  // The advance of a run one font sets at a size, measured once.
  int RunWidth(Face& face, int size, std::string_view run);

  // Larger than any font file installed; a bigger file is not read.
  static constexpr Sint64 kMaxFontBytes = Sint64{64} << 20;

  // Past this many kept widths the cache starts over (a long session of changing counts).
  static constexpr std::size_t kMaxKeptWidths = 8192;

  bool _ready = false;
  std::map<std::string, std::vector<unsigned char>> _files;  // outlives the fonts opened on it
  std::map<std::string, Face> _faces;  // a file that failed to open keeps a null font
  std::set<std::pair<const Face*, int>> _sizesTaken;
  // Ascent and line skip by face and size, so asking for them does not switch the font's size.
  std::map<std::pair<const Face*, int>, FontMetrics> _metrics;
  // Widths of runs by font (a file at a size) and text: layout measures the same words at every
  // size it tries and for each label that sets them, and the font library shapes a run anew each
  // time it measures it.
  std::unordered_map<std::string, int> _widths;
  std::string _widthKey;  // reused, so a lookup of a kept width allocates nothing
  std::size_t _runsMeasured = 0;
};

}  // namespace cw
