#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/rgba_image.hpp"

namespace cw {

// A picture by resource path ("Images/bt_yellow"), as the art build describes it. The pixels are
// loaded by the renderer from File(); the logic only needs the size and the nine-slice borders.
struct Sprite {
  std::string path;  // resource path, without extension
  std::string file;  // the PNG on disk
  int widthPx = 0;
  int heightPx = 0;
  float pixelsPerUnit = 1;
  // Nine-slice borders in pixels of the PNG: left, bottom, right, top. All zero: not sliced.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  // A picture made at run time (a downloaded banner): drawn from these pixels instead of File().
  std::shared_ptr<const RgbaImage> pixels;

  // The sprite's own size in layout units.
  Vec2 Size() const {
    return {static_cast<float>(widthPx) / pixelsPerUnit,
            static_cast<float>(heightPx) / pixelsPerUnit};
  }
  bool HasBorder() const {
    return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0;
  }
};

// Finds sprites under the asset folder: "<dir>/<path>.png", described by "<dir>/sprites.txt"
// (one line per sprite: path width height pixels_per_unit left bottom right top). A PNG with no
// line loads at one pixel per unit without borders; a path with no PNG finds nothing.
class SpriteCatalog {
 public:
  explicit SpriteCatalog(std::string assetDir);

  const std::string& AssetDir() const { return _assetDir; }
  void SetAssetDir(std::string assetDir);

  // The same sprite object for the same path; null when there is no such picture. The first load
  // of a sprite asks for its picture (see PrefetchedFiles).
  std::shared_ptr<const Sprite> Load(std::string_view path);
  // Every path the manifest lists that starts with the prefix, in manifest order.
  std::vector<std::string> ListedPaths(std::string_view prefix) const;
  // Asks for the pictures of every listed sprite under the prefix to be made ready before they
  // are first shown: decoding a PNG in the middle of an animation costs that frame. The
  // renderer reads the list (files, in the order first loaded or asked, each once) when it next
  // draws.
  void Prefetch(std::string_view prefix);
  const std::vector<std::string>& PrefetchedFiles() const { return _prefetched; }

 private:
  void ReadManifest();

  std::string _assetDir;
  std::map<std::string, Sprite, std::less<>> _manifest;
  std::vector<std::string> _order;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> _loaded;
  std::vector<std::string> _prefetched;
};

// Width and height of a PNG file from its header; false when it is not a readable PNG.
[[nodiscard]] bool ReadPngSize(const std::string& file, int& width, int& height);

}  // namespace cw
