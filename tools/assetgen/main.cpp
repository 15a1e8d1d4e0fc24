// cw_assetgen <assetdir>: draws every sprite into <assetdir>/Images with the manifest
// <assetdir>/sprites.txt, synthesises the clips into <assetdir>/Sounds and draws the page's
// home-screen icons into <assetdir>/Icons.
// cw_assetgen --sheet out.png <assetdir>: composes what is there on one picture for review.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assetgen.hpp"

namespace fs = std::filesystem;
using namespace cw::assetgen;

namespace {

// One set of art at the density set now, into its folder with its own manifest.
bool WriteArt(Fonts& fonts, const std::string& dir, std::size_t& count) {
  std::error_code ec;
  for (const char* folder : {"Cards", "Cards4"}) {
    fs::create_directories(fs::path(dir) / "Images" / folder, ec);
    if (ec) break;
  }
  if (ec) {
    std::fprintf(stderr, "cw_assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  std::vector<Sprite> sprites;
  DrawUi(fonts, sprites);
  DrawTiles(fonts, sprites);
  DrawCards(fonts, sprites);
  count = sprites.size();

  // The manifest is written last and renamed into place, so a half-finished run never looks done.
  const fs::path manifest = fs::path(dir) / "sprites.txt";
  const fs::path partial = fs::path(dir) / "sprites.txt.part";
  std::ofstream out(partial);
  for (const Sprite& s : sprites) {
    const std::string png = (fs::path(dir) / (s.path + ".png")).string();
    if (!SavePng(s.image, png)) {
      std::fprintf(stderr, "cw_assetgen: cannot write %s: %s\n", png.c_str(), IMG_GetError());
      return false;
    }
    out << s.path << ' ' << s.image.W() << ' ' << s.image.H() << ' ' << s.ppu << ' ' << s.left
        << ' ' << s.bottom << ' ' << s.right << ' ' << s.top << '\n';
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "cw_assetgen: cannot write %s\n", partial.string().c_str());
    return false;
  }
  fs::rename(partial, manifest, ec);
  if (ec) {
    std::fprintf(stderr, "cw_assetgen: cannot rename manifest: %s\n", ec.message().c_str());
    return false;
  }
  return true;
}

bool Generate(const std::string& dir) {
  std::error_code ec;
  // Every clip is made again on each run: clips of an older format left in a kept build folder
  // would otherwise be packed into the page beside the new ones.
  fs::remove_all(fs::path(dir) / "Sounds", ec);
  fs::create_directories(fs::path(dir) / "Sounds", ec);
  if (ec) {
    std::fprintf(stderr, "cw_assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  Fonts fonts;
  std::string error;
  if (!fonts.Open(error)) {
    std::fprintf(stderr, "cw_assetgen: %s\n", error.c_str());
    return false;
  }
  std::size_t count = 0;
  std::string sets;
  // The densest set last: its manifest is what a build checks for.
  for (auto it = std::rbegin(kDensities); it != std::rend(kDensities); ++it) {
    SetDensity(*it);
    const std::string folder = DensityFolder(*it);
    if (!WriteArt(fonts, folder.empty() ? dir : (fs::path(dir) / folder).string(), count))
      return false;
    sets += (sets.empty() ? "" : ", ") + std::to_string(static_cast<int>(*it)) + "x";
  }
  std::string report;
  if (!WriteSounds((fs::path(dir) / "Sounds").string(), report)) {
    std::fprintf(stderr, "cw_assetgen: %s", report.c_str());
    return false;
  }
  if (!WriteIcons(fonts, (fs::path(dir) / "Icons").string())) {
    std::fprintf(stderr, "cw_assetgen: cannot write the icons in %s\n", dir.c_str());
    return false;
  }
  std::printf("cw_assetgen: %zu sprites at %s and 12 sounds in %s\n", count, sets.c_str(),
              dir.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "cw_assetgen: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int rc = 2;
  if (argc == 2) {
    rc = Generate(argv[1]) ? 0 : 1;
  } else if (argc == 4 && std::string(argv[1]) == "--sheet") {
    rc = WriteSheet(argv[3], argv[2]) ? 0 : 1;
  } else {
    std::fprintf(stderr, "usage: cw_assetgen ASSETDIR | cw_assetgen --sheet OUT.png ASSETDIR\n");
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return rc;
}
