#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/picture_loader.hpp"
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
  // The art is drawn in sets of different densities: the asset folder itself and its "Nx"
  // folders (N pixels per unit), each with its own manifest. This picks the least dense set that
  // still has the device's pixels per layout unit (less a tenth), or the densest when none has,
  // so a picture is not decoded and kept at four times the pixels it shows. Before any sprite is
  // loaded; sprites keep their sizes in layout units whatever the set.
  void ChooseDensity(float devicePixelsPerUnit);
  // The folder of the set in use.
  const std::string& ArtDir() const { return _artDir; }
  // What the loader resamples the set's pictures by, so one drawn at its own size is as many
  // pixels as it covers on the device: done once, ahead, instead of stretching it as it is drawn.
  // 1 when the set is the device's density (within a hundredth), or none was chosen. A sprite
  // keeps the size and borders of its file; the renderer maps them onto the picture it gets.
  float PictureScale() const { return _pictureScale; }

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

  // With a loader, every file asked for is decoded ahead by it instead of by the renderer in the
  // frame that first draws it. Without one (tests on fakes), the renderer decodes as it draws.
  void SetLoader(std::unique_ptr<PictureLoader> loader);
  bool HasLoader() const { return _loader != nullptr; }
  // Once per frame, at its start: takes the pictures the loader finished since.
  void CollectPictures();
  // Waits for every picture asked for so far (screenshots, and runs that must draw the same
  // picture whatever the loader's pace).
  void FinishPictures();
  // Waits for the pictures of these files only, the rest going on being decoded.
  void FinishPictures(const std::vector<std::string>& files);
  // Whether a file's picture can be drawn without waiting for it: decoded (or found unreadable),
  // or there is no loader. Drawing a file that is not ready is left to the renderer's judgement.
  bool IsReady(const std::string& file) const;
  // Whether every listed sprite under the prefix that was asked for is ready.
  bool AreReady(std::string_view prefix) const;
  // The files whose pictures arrived, in order of arrival; the renderer makes the textures of the
  // ones new since it last looked and takes their pixels, so a picture is kept once.
  const std::vector<std::string>& ArrivedFiles() const { return _arrived; }
  // The decoded pixels of a file, handed over once; null when not ready, already taken or not
  // decodable.
  std::shared_ptr<const RgbaImage> TakePicture(const std::string& file);
  // Asked for and not yet decoded.
  std::size_t PicturesOutstanding() const { return _loader ? _loader->Outstanding() : 0; }

  // Part of the art may reach the asset folder after the game starts (a page downloads it in
  // parts). From ExpectLateFiles on, a listed sprite whose file is not there yet takes its size
  // from the manifest, and its picture is asked for once FilesArrived finds the file; until then
  // it is late: not ready, and never read as missing. After FilesArrived with nothing more to
  // come, a file still missing is missing.
  void ExpectLateFiles();
  void FilesArrived(bool moreToCome = false);
  bool ExpectsLateFiles() const { return _expectsLate; }
  bool IsLate(const std::string& file) const;

 private:
  void ReadManifest();
  void Ask(const std::string& file);
  void Arrive(std::vector<LoadedPicture> pictures);

  void PickArtDir();

  std::string _assetDir;
  std::string _artDir;
  float _devicePixelsPerUnit = 0;  // 0: the densest set
  float _pictureScale = 1;
  std::map<std::string, Sprite, std::less<>> _manifest;
  std::vector<std::string> _order;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> _loaded;
  std::vector<std::string> _prefetched;
  std::unique_ptr<PictureLoader> _loader;
  struct PictureState {
    bool ready = false;
    std::shared_ptr<const RgbaImage> pixels;  // until the renderer takes them
  };
  std::map<std::string, PictureState, std::less<>> _pictures;
  std::vector<std::string> _arrived;
  bool _expectsLate = false;
  std::vector<std::string> _late;  // asked for before their files came
};

// Width and height of a PNG file from its header; false when it is not a readable PNG.
[[nodiscard]] bool ReadPngSize(const std::string& file, int& width, int& height);

}  // namespace cw
