#include "engine/sprite.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace cw {

// Reads only the first 24 bytes: the signature, then the first chunk, which in a PNG holds the
// width at byte 16 and the height at byte 20. The outputs are untouched if the signature fails,
// but may hold unusable values when the final check fails.
bool ReadPngSize(const std::string& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1a, '\n'};
  for (std::size_t i = 0; i < kSignature.size(); ++i) {
    if (header[i] != kSignature[i]) return false;
  }
  // PNG integers are stored high byte first, so 00 00 01 00 is 256. A value with the top bit set
  // becomes negative and is refused by the final check.
  const auto be32 = [&](std::size_t at) {
    return static_cast<int>((static_cast<unsigned>(header[at]) << 24) |
                            (static_cast<unsigned>(header[at + 1]) << 16) |
                            (static_cast<unsigned>(header[at + 2]) << 8) | header[at + 3]);
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

SpriteCatalog::SpriteCatalog(std::string assetDir) : _assetDir(std::move(assetDir)) {
  PickArtDir();
  ReadManifest();
}

void SpriteCatalog::ChooseDensity(float devicePixelsPerUnit) {
  _devicePixelsPerUnit = devicePixelsPerUnit;
  // Reuses the folder change to drop the manifest and sprites of the previous set; the parameter
  // is a copy, so passing the member itself works.
  SetAssetDir(_assetDir);
}

namespace {

// The pixels per unit of a set, from the first line of its manifest; 0 without one.
float ManifestDensity(const std::string& dir) {
  std::ifstream in(dir + "/sprites.txt");
  std::string path;
  float width = 0, height = 0, ppu = 0;
  if (!(in >> path >> width >> height >> ppu) || ppu <= 0) return 0;
  return ppu;
}

}  // namespace

void SpriteCatalog::PickArtDir() {
  _artDir = _assetDir;
  _pictureScale = 1;
  if (_devicePixelsPerUnit <= 0) return;
  std::vector<std::pair<float, std::string>> sets;
  if (const float ppu = ManifestDensity(_assetDir); ppu > 0) sets.emplace_back(ppu, _assetDir);
  for (int n = 1; n <= 4; ++n) {
    const std::string dir = _assetDir + "/" + std::to_string(n) + "x";
    if (const float ppu = ManifestDensity(dir); ppu > 0) sets.emplace_back(ppu, dir);
  }
  if (sets.empty()) return;
  std::sort(sets.begin(), sets.end());
  _artDir = sets.back().second;
  float artPixelsPerUnit = sets.back().first;
  for (const auto& [ppu, dir] : sets) {
    if (ppu >= _devicePixelsPerUnit * 0.9f) {
      _artDir = dir;
      artPixelsPerUnit = ppu;
      break;
    }
  }
  // Brought down to the device, or up by at most the tenth the choice allows; a device denser
  // still is left to stretching, which keeps the decoded pictures at the set's size.
  const float scale = _devicePixelsPerUnit / artPixelsPerUnit;
  if (std::fabs(scale - 1) > 0.01f && scale >= 0.25f && scale <= 1.12f) _pictureScale = scale;
  if (_loader) _loader->SetScale(_pictureScale);
}

void SpriteCatalog::SetAssetDir(std::string assetDir) {
  _assetDir = std::move(assetDir);
  PickArtDir();
  _manifest.clear();
  _order.clear();
  _loaded.clear();
  // Pictures on their way from the old folder are no longer wanted when they arrive.
  _pictures.clear();
  _late.clear();
  ReadManifest();
}

void SpriteCatalog::SetLoader(std::unique_ptr<PictureLoader> loader) {
  _loader = std::move(loader);
  _pictures.clear();
  if (_loader) _loader->SetScale(_pictureScale);
  // What was asked before there was a loader is asked again, so it too is decoded ahead.
  if (_loader) {
    for (const std::string& file : _prefetched) Ask(file);
  }
}

void SpriteCatalog::ExpectLateFiles() {
  _expectsLate = true;
}

void SpriteCatalog::FilesArrived(bool moreToCome) {
  _expectsLate = moreToCome;
  for (const std::string& file : std::exchange(_late, {})) Ask(file);
}

bool SpriteCatalog::IsLate(const std::string& file) const {
  return std::find(_late.begin(), _late.end(), file) != _late.end();
}

void SpriteCatalog::Ask(const std::string& file) {
  if (!_loader) return;
  if (_expectsLate && !std::ifstream(file, std::ios::binary)) {
    if (!IsLate(file)) _late.push_back(file);
    return;
  }
  if (!_pictures.try_emplace(file).second) return;
  _loader->Request(file);
}

void SpriteCatalog::Arrive(std::vector<LoadedPicture> pictures) {
  for (LoadedPicture& picture : pictures) {
    const auto it = _pictures.find(picture.file);
    // Skips pictures no longer wanted and second deliveries, so a file is not listed as arrived
    // twice for one request.
    if (it == _pictures.end() || it->second.ready) continue;
    // Set without looking at the image, so a file that yielded no pixels is not waited for again.
    it->second.ready = true;
    it->second.pixels = std::move(picture.image);
    _arrived.push_back(std::move(picture.file));
  }
}

void SpriteCatalog::CollectPictures() {
  if (_loader) Arrive(_loader->Poll());
}

void SpriteCatalog::FinishPictures() {
  if (_loader) Arrive(_loader->Finish());
}

void SpriteCatalog::FinishPictures(const std::vector<std::string>& files) {
  if (!_loader) return;
  for (const std::string& file : files) {
    if (!IsReady(file) && _pictures.contains(file)) Arrive(_loader->FinishFile(file));
  }
}

bool SpriteCatalog::IsReady(const std::string& file) const {
  if (!_loader) return true;
  const auto it = _pictures.find(file);
  return it != _pictures.end() && it->second.ready;
}

bool SpriteCatalog::AreReady(std::string_view prefix) const {
  for (const std::string& path : ListedPaths(prefix)) {
    const auto loaded = _loaded.find(path);
    // Sprites not loaded yet, or without a PNG, do not hold the answer back.
    if (loaded == _loaded.end() || !loaded->second) continue;
    if (!IsReady(loaded->second->file)) return false;
  }
  return true;
}

std::shared_ptr<const RgbaImage> SpriteCatalog::TakePicture(const std::string& file) {
  const auto it = _pictures.find(file);
  if (it == _pictures.end()) return nullptr;
  // The move leaves a null pointer behind while the entry stays ready, so a second call returns
  // null.
  return std::move(it->second.pixels);
}

void SpriteCatalog::ReadManifest() {
  std::ifstream in(_artDir + "/sprites.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Sprite sprite;
    if (!(fields >> sprite.path >> sprite.widthPx >> sprite.heightPx >> sprite.pixelsPerUnit))
      continue;
    // Borders are optional: those absent from the line stay zero.
    fields >> sprite.borderLeft >> sprite.borderBottom >> sprite.borderRight >> sprite.borderTop;
    // Sprite sizes are divided by this, so it must be positive.
    if (sprite.pixelsPerUnit <= 0) sprite.pixelsPerUnit = 1;
    // Lines may name the sprite with or without the leading "Images/".
    if (sprite.path.rfind("Images/", 0) != 0) sprite.path = "Images/" + sprite.path;
    // When a path is listed twice the first line wins, and the order list gets it once.
    if (_manifest.emplace(sprite.path, sprite).second) _order.push_back(sprite.path);
  }
}

std::shared_ptr<const Sprite> SpriteCatalog::Load(std::string_view path) {
  if (path.empty()) return nullptr;
  if (auto it = _loaded.find(path); it != _loaded.end()) return it->second;
  // Resource paths stay inside the asset folder.
  if (path.find("..") != std::string_view::npos || path.front() == '/') return nullptr;
  Sprite sprite;
  if (auto it = _manifest.find(path); it != _manifest.end()) sprite = it->second;
  sprite.path = std::string(path);
  sprite.file = _artDir + "/" + sprite.path + ".png";
  int width = 0;
  int height = 0;
  std::shared_ptr<const Sprite> result;
  const bool found = ReadPngSize(sprite.file, width, height);
  if (found) {
    sprite.widthPx = width;
    sprite.heightPx = height;
  }
  // A listed picture still on its way is drawn at its listed size once it has come.
  const bool late = !found && _expectsLate && sprite.widthPx > 0 && sprite.heightPx > 0;
  if (found || late) {
    result = std::make_shared<const Sprite>(sprite);
    // A sprite is loaded when a widget is made with it, which is often well before it shows (a
    // button built hidden): its picture is made ready at the next drawing, not when first seen.
    _prefetched.push_back(result->file);
    Ask(result->file);
  }
  _loaded.emplace(std::string(path), result);
  return result;
}

std::vector<std::string> SpriteCatalog::ListedPaths(std::string_view prefix) const {
  std::vector<std::string> paths;
  for (const std::string& path : _order) {
    if (path.rfind(prefix, 0) == 0) paths.push_back(path);
  }
  return paths;
}

void SpriteCatalog::Prefetch(std::string_view prefix) {
  for (const std::string& path : ListedPaths(prefix)) Load(path);
}

}  // namespace cw
