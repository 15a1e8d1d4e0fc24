#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sprite.hpp"
#include "widgets/graphic.hpp"

namespace cw {

enum class ImageType { Simple, Sliced };

// A sprite stretched over its object's rectangle, or a plain rectangle in its colour when it has
// none. Takes touches by default, so it blocks whatever lies under it.
class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(std::string_view spritePath) { SetSprite(spritePath); }

  // Loads by resource path; a path with no picture leaves the image without a sprite.
  void SetSprite(std::string_view path);
  void SetSprite(std::shared_ptr<const Sprite> sprite);
  const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
  // Shown instead of the sprite while set (sprite-swap feedback of buttons).
  void SetOverrideSprite(std::shared_ptr<const Sprite> sprite) { _override = std::move(sprite); }
  const std::shared_ptr<const Sprite>& ActiveSprite() const {
    return _override ? _override : _sprite;
  }
  // The path last asked for, whether or not it was found.
  const std::string& SpritePath() const { return _path; }

  ImageType Type() const { return _type; }
  void SetType(ImageType type) { _type = type; }
  // Gives the object the sprite's own size (nothing without a sprite).
  void SetNativeSize();

 private:
  std::shared_ptr<const Sprite> _sprite;
  std::shared_ptr<const Sprite> _override;
  std::string _path;
  ImageType _type = ImageType::Simple;
};

// One piece of a sliced sprite: the part of the PNG (pixels, y down from the top row) and where
// it goes in the object's rectangle (layout units, y up, origin at the centre).
struct SlicePiece {
  Rect source;
  Rect dest;
};

// The up to nine pieces that stretch a sprite over `dest` keeping its corners; borders shrink in
// proportion when the rectangle is smaller than the two borders together. A sprite without
// borders (or a simple image) is one piece.
std::vector<SlicePiece> SliceSprite(const Sprite& sprite, Rect dest, bool sliced);

}  // namespace cw
