/*
 * Keeps an image's sprite and path in step, and cuts a bordered sprite into a three by three grid
 * of source and target rectangles for stretching.
 */
#include "widgets/image.hpp"

#include <algorithm>

#include "engine/engine.hpp"

namespace cw {

void Image::SetSprite(std::string_view path) {
  _path = std::string(path);
  _sprite = path.empty() ? nullptr : GetEngine().Sprites().Load(path);
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
  // The path is read before the move below empties the pointer.
  _path = sprite ? sprite->path : std::string();
  _sprite = std::move(sprite);
}

void Image::SetNativeSize() {
  if (_sprite) GetObject().SetSize(_sprite->Size());
}

std::vector<SlicePiece> SliceSprite(const Sprite& sprite, Rect dest, bool sliced) {
  const auto w = static_cast<float>(sprite.widthPx);
  const auto h = static_cast<float>(sprite.heightPx);
  if (!sliced || !sprite.HasBorder()) return {{{0, 0, w, h}, dest}};

  // Borders in layout units, shrunk together when they would overlap.
  const float ppu = sprite.pixelsPerUnit;
  float left = sprite.borderLeft / ppu, right = sprite.borderRight / ppu;
  float bottom = sprite.borderBottom / ppu, top = sprite.borderTop / ppu;
  // Borders of 30 and 10 in a width of 20 give k 0.5, so they become 15 and 5 and the middle
  // column has no width. The source cuts stay unscaled.
  if (left + right > dest.w && left + right > 0) {
    const float k = dest.w / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > dest.h && bottom + top > 0) {
    const float k = dest.h / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float srcX[4] = {0, sprite.borderLeft, w - sprite.borderRight, w};
  // Source rows run from the PNG's top row downwards: top border first.
  const float srcY[4] = {0, sprite.borderTop, h - sprite.borderBottom, h};
  const float dstX[4] = {dest.x, dest.x + left, dest.x + dest.w - right, dest.x + dest.w};
  // Listed from the top edge down to pair with the source rows, so a target's lower edge is entry
  // row + 1.
  const float dstY[4] = {dest.y + dest.h, dest.y + dest.h - top, dest.y + bottom, dest.y};
  std::vector<SlicePiece> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect source{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      const Rect target{dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col],
                        dstY[row] - dstY[row + 1]};
      // Drops the empty strips left by a missing border or a fully squeezed middle.
      if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) continue;
      pieces.push_back({source, target});
    }
  }
  return pieces;
}

}  // namespace cw
