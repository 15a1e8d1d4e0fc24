// Checks the art and sounds the build generated into <build>/assets: every sprite the screens
// name is listed, loads and has the listed size; borders fit the sizes the screens draw at; every
// clip decodes as mono Ogg Vorbis and is audible without clipping.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ogg_vorbis.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(CW_TEST_BINARY_DIR) / "assets";

struct Entry {
  int w = 0, h = 0;
  float ppu = 0;
  int left = 0, bottom = 0, right = 0, top = 0;
};

std::map<std::string, Entry> ReadManifest(const fs::path& dir = kAssets) {
  std::map<std::string, Entry> out;
  std::ifstream in(dir / "sprites.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream ls(line);
    std::string path;
    Entry e;
    if (ls >> path >> e.w >> e.h >> e.ppu >> e.left >> e.bottom >> e.right >> e.top)
      out[path] = e;
    else
      ADD_FAILURE() << "malformed manifest line: " << line;
  }
  return out;
}

const std::vector<std::string>& VariantNames() {
  static const std::vector<std::string> names = {"jacks_or_better",
                                                 "tens_or_better",
                                                 "bonus_poker",
                                                 "deuces_wild",
                                                 "double_bonus_poker",
                                                 "aces_n_faces",
                                                 "joker_poker",
                                                 "bonus_poker_deluxe",
                                                 "double_deuces_wild",
                                                 "bonus_draw_poker",
                                                 "all_american",
                                                 "triple_bonus_poker",
                                                 "double_joker_poker",
                                                 "white_hot_aces",
                                                 "ultra_bonus_poker",
                                                 "two_ways_royal",
                                                 "deuces_wild_bonus_poker",
                                                 "double_aces_n_faces",
                                                 "deuces_n_joker_poker",
                                                 "double_double_aces_n_faces",
                                                 "ace_n_deuce_poker",
                                                 "ace_n_deuce_bonus_poker"};
  return names;
}

// The face sprite of a card code, named as the card widget looks it up.
std::string FaceOf(int code) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Images/Cards/%02d_%02d", code / 100, code % 100);
  return buf;
}

std::vector<std::string> CardSprites() {
  std::vector<std::string> out = {"Images/Cards/back", "Images/Cards/00", "Images/Cards/0"};
  for (int suit = 1; suit <= 4; ++suit)
    for (int rank = 1; rank <= 14; ++rank) out.push_back(FaceOf(suit * 100 + rank));
  return out;
}

std::vector<std::string> ExpectedSprites() {
  std::vector<std::string> out = {"Images/title",     "Images/bt_yellow",    "Images/bt_green",
                                  "Images/bt_orange", "Images/bt_gray",      "Images/bt_sky",
                                  "Images/bt_pale",   "Images/bt_red",       "Images/bt_blue",
                                  "Images/bt_play",   "Images/bt_close",     "Images/bt_check",
                                  "Images/popup",     "Images/rect",         "Images/star",
                                  "Images/txt_held",  "Images/g_more_games", "Images/g_free_coins"};
  for (const auto& n : VariantNames()) out.push_back("Images/g_" + n);
  for (const auto& c : CardSprites()) out.push_back(c);
  return out;
}

// Decoded RGBA pixels of a sprite, or empty when it does not load.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  uint8_t Alpha(int x, int y) const { return rgba[static_cast<size_t>((y * w + x) * 4 + 3)]; }
};

Picture Load(const std::string& path) {
  Picture p;
  const std::string file = (kAssets / (path + ".png")).string();
  SDL_Surface* s = IMG_Load(file.c_str());
  if (s == nullptr) return p;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (c == nullptr) return p;
  p.w = c->w;
  p.h = c->h;
  p.rgba.resize(static_cast<size_t>(p.w * p.h * 4));
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.rgba[static_cast<size_t>(y * p.w * 4)],
                static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(p.w * 4));
  SDL_FreeSurface(c);
  return p;
}

class Assets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
  static void TearDownTestSuite() { IMG_Quit(); }
  std::map<std::string, Entry> manifest = ReadManifest();
};

TEST_F(Assets, EverySpriteIsListedAndLoadsAtItsListedSize) {
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << kAssets;
  for (const std::string& path : ExpectedSprites()) {
    SCOPED_TRACE(path);
    auto it = manifest.find(path);
    ASSERT_NE(it, manifest.end()) << "not in sprites.txt";
    const Entry& e = it->second;
    EXPECT_GT(e.ppu, 0.0f);
    const Picture p = Load(path);
    ASSERT_GT(p.w, 0) << "does not load: " << IMG_GetError();
    EXPECT_EQ(p.w, e.w);
    EXPECT_EQ(p.h, e.h);
    bool drawn = false;
    for (size_t i = 3; i < p.rgba.size() && !drawn; i += 4) drawn = p.rgba[i] > 0;
    EXPECT_TRUE(drawn) << "fully transparent";
  }
}

// The one-pixel-per-unit set has every sprite of the dense set, at half its pixels and the same
// size in layout units (to the pixel), with its borders halved, and each file at its listed size.
TEST_F(Assets, TheLowDensitySetMatchesTheDenseOneInLayoutUnits) {
  const std::map<std::string, Entry> low = ReadManifest(kAssets / "1x");
  ASSERT_EQ(low.size(), manifest.size());
  for (const auto& [path, dense] : manifest) {
    SCOPED_TRACE(path);
    const auto it = low.find(path);
    ASSERT_NE(it, low.end());
    const Entry& e = it->second;
    EXPECT_EQ(dense.ppu, 2.0f);
    EXPECT_EQ(e.ppu, 1.0f);
    EXPECT_NEAR(static_cast<float>(e.w) / e.ppu, static_cast<float>(dense.w) / dense.ppu, 1.0f);
    EXPECT_NEAR(static_cast<float>(e.h) / e.ppu, static_cast<float>(dense.h) / dense.ppu, 1.0f);
    for (const auto& [a, b] : {std::pair{e.left, dense.left}, std::pair{e.bottom, dense.bottom},
                               std::pair{e.right, dense.right}, std::pair{e.top, dense.top}})
      EXPECT_NEAR(a, b / 2.0, 1.0);
    SDL_Surface* file = IMG_Load((kAssets / "1x" / (path + ".png")).string().c_str());
    ASSERT_NE(file, nullptr) << IMG_GetError();
    EXPECT_EQ(file->w, e.w);
    EXPECT_EQ(file->h, e.h);
    SDL_FreeSurface(file);
  }
}

TEST_F(Assets, NineSliceBordersFitEverySizeTheScreensDraw) {
  for (const auto& [path, e] : manifest) {
    SCOPED_TRACE(path);
    EXPECT_GE(e.left, 0);
    EXPECT_GE(e.right, 0);
    EXPECT_GE(e.top, 0);
    EXPECT_GE(e.bottom, 0);
    EXPECT_LT(e.left + e.right, e.w);
    EXPECT_LT(e.top + e.bottom, e.h);
  }
  // The smallest size each stretched sprite is drawn at, in layout units: its fixed corners must
  // fit inside, and a stretched sprite must have corners at all.
  struct Use {
    const char* path;
    float w, h;
  };
  const Use uses[] = {{"Images/bt_yellow", 120, 50}, {"Images/bt_green", 80, 60},
                      {"Images/bt_orange", 140, 40}, {"Images/bt_gray", 50, 50},
                      {"Images/bt_sky", 230, 40},    {"Images/bt_pale", 160, 70},
                      {"Images/bt_red", 180, 70},    {"Images/bt_blue", 300, 80},
                      {"Images/popup", 540, 320},    {"Images/rect", 500, 70}};
  for (const Use& u : uses) {
    SCOPED_TRACE(u.path);
    auto it = manifest.find(u.path);
    ASSERT_NE(it, manifest.end());
    const Entry& e = it->second;
    EXPECT_GT(e.left + e.right + e.top + e.bottom, 0) << "no nine-slice borders";
    EXPECT_LE(static_cast<float>(e.left + e.right) / e.ppu, u.w);
    EXPECT_LE(static_cast<float>(e.top + e.bottom) / e.ppu, u.h);
  }
}

TEST_F(Assets, OwnSizesSuitTheirPlaces) {
  auto units = [&](const std::string& path) {
    const Entry& e = manifest.at(path);
    return std::make_pair(static_cast<float>(e.w) / e.ppu, static_cast<float>(e.h) / e.ppu);
  };
  for (const auto& n : VariantNames()) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(manifest.count("Images/g_" + n));
    const auto [w, h] = units("Images/g_" + n);
    // A tile stands in a 290 x 200 cell and leaves a gap to its neighbours.
    EXPECT_LT(w, 290.0f);
    EXPECT_LT(h, 200.0f);
    EXPECT_GT(w, 200.0f);
    EXPECT_GT(h, 140.0f);
  }
  for (const char* extra : {"Images/g_more_games", "Images/g_free_coins"}) {
    ASSERT_TRUE(manifest.count(extra));
    const auto [w, h] = units(extra);
    // Drawn at 260 x 170 with nine-slicing: its own size is that, so nothing stretches.
    EXPECT_FLOAT_EQ(w, 260.0f) << extra;
    EXPECT_FLOAT_EQ(h, 170.0f) << extra;
  }
  // Every card has the one size of the back, with the 1.35 aspect the hand grids stretch it to,
  // and no borders, so that it scales as a whole.
  ASSERT_TRUE(manifest.count("Images/Cards/back"));
  const Entry& back = manifest.at("Images/Cards/back");
  EXPECT_NEAR(static_cast<float>(back.h) / static_cast<float>(back.w), 1.35f, 0.01f);
  for (const std::string& card : CardSprites()) {
    SCOPED_TRACE(card);
    ASSERT_TRUE(manifest.count(card));
    const Entry& e = manifest.at(card);
    EXPECT_EQ(e.w, back.w);
    EXPECT_EQ(e.h, back.h);
    EXPECT_EQ(e.left + e.right + e.top + e.bottom, 0);
  }
  // The first hand draws cards at 0.72 of their own size, 125 units apart.
  EXPECT_LE(units("Images/Cards/back").first * 0.72f, 125.0f);
  EXPECT_LE(units("Images/Cards/back").second * 0.72f, 160.0f);
}

TEST_F(Assets, CardFacesAreOpaqueAndAllDifferent) {
  std::map<std::vector<uint8_t>, std::string> seen;
  for (const std::string& card : CardSprites()) {
    SCOPED_TRACE(card);
    const Picture p = Load(card);
    ASSERT_GT(p.w, 0);
    // Opaque across the middle, transparent only at the rounded corners.
    EXPECT_EQ(p.Alpha(p.w / 2, p.h / 2), 255);
    EXPECT_EQ(p.Alpha(p.w / 2, 1), 255);
    EXPECT_LT(p.Alpha(0, 0), 128);
    if (card == "Images/Cards/0") continue;  // the joker's second name
    auto [it, fresh] = seen.emplace(p.rgba, card);
    EXPECT_TRUE(fresh) << "same picture as " << it->second;
  }
  // The joker looks the same under both of its names.
  EXPECT_EQ(Load("Images/Cards/00").rgba, Load("Images/Cards/0").rgba);
}

// The colour most of a face's ink is drawn in: the commonest opaque pixel that is clearly not the
// white card (the pips are filled solid, their rims and the edge are few).
std::vector<uint8_t> InkOf(const std::string& card) {
  const Picture p = Load(card);
  std::map<std::vector<uint8_t>, int> counts;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    if (p.rgba[i + 3] != 255) continue;
    const int lightest = std::max({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]});
    const int darkest = std::min({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]});
    if (darkest > 200 || (lightest - darkest < 24 && lightest > 90)) continue;  // paper, greys
    ++counts[{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]}];
  }
  std::vector<uint8_t> best;
  int most = 0;
  for (const auto& [colour, n] : counts) {
    if (n > most) {
      most = n;
      best = colour;
    }
  }
  return best;
}

TEST_F(Assets, TheStandardDeckIsTwoColouredAndTheFourColourDeckIsNot) {
  // Suits: spades 1, hearts 2, clubs 3, diamonds 4; a few ranks with pips and a picture card.
  for (const int rank : {5, 9, 12}) {
    SCOPED_TRACE(rank);
    const auto spade = InkOf(FaceOf(100 + rank));
    const auto heart = InkOf(FaceOf(200 + rank));
    ASSERT_FALSE(spade.empty());
    ASSERT_FALSE(heart.empty());
    EXPECT_EQ(InkOf(FaceOf(300 + rank)), spade) << "clubs are inked as spades";
    EXPECT_EQ(InkOf(FaceOf(400 + rank)), heart) << "diamonds are inked as hearts";
    EXPECT_NE(spade, heart);
    std::string four = FaceOf(300 + rank);
    four.replace(four.find("Cards/"), 6, "Cards4/");
    EXPECT_NE(InkOf(four), spade) << "four-colour clubs";
    four = FaceOf(400 + rank);
    four.replace(four.find("Cards/"), 6, "Cards4/");
    EXPECT_NE(InkOf(four), heart) << "four-colour diamonds";
  }
}

// A clip as the game's mixer hears it: the Ogg Vorbis file decoded.
cw::test::DecodedClip ReadClip(const char* name, std::string& why) {
  return cw::test::DecodeOggVorbis(kAssets / "Sounds" / (std::string(name) + ".ogg"), why);
}

TEST(Sounds, EveryClipIsAudibleMonoVorbisWithoutClipping) {
  const char* names[] = {"button", "card", "flip", "game", "deal",    "popup",
                         "credit", "open", "win1", "win2", "ambient", "hand"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::string why;
    const cw::test::DecodedClip clip = ReadClip(name, why);
    ASSERT_FALSE(clip.samples.empty()) << why;
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.rate, 44100);
    const double seconds = static_cast<double>(clip.samples.size()) / 44100.0;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 10.0);
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipping";
  }
}

TEST(Sounds, LoopsJoinWithoutAClick) {
  for (const char* name : {"win2", "ambient"}) {
    SCOPED_TRACE(name);
    std::string why;
    const cw::test::DecodedClip clip = ReadClip(name, why);
    ASSERT_FALSE(clip.samples.empty()) << why;
    // Across the seam the wave moves no more than it does between neighbours inside the clip.
    int steepest = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i)
      steepest = std::max(steepest, std::abs(clip.samples[i] - clip.samples[i - 1]));
    const int seam = std::abs(clip.samples.front() - clip.samples.back());
    EXPECT_LE(seam, steepest);
    EXPECT_GT(clip.samples.size(), 44100u) << "a loop shorter than a second repeats audibly";
  }
}

}  // namespace

// Launchers mask the icon themselves: it must be square, opaque to its corners, and show a
// picture (the card) over its background rather than one flat colour.
TEST_F(Assets, HomeScreenIconsAreSquareOpaquePictures) {
  for (const int size : {192, 512}) {
    SCOPED_TRACE(size);
    const Picture p = Load("Icons/icon-" + std::to_string(size));
    ASSERT_EQ(p.w, size) << IMG_GetError();
    ASSERT_EQ(p.h, size);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(p.Alpha(x, y), 255) << x << "," << y;
    const auto channel = [&](int x, int y, int c) {
      return p.rgba[static_cast<size_t>((y * p.w + x) * 4 + c)];
    };
    // The centre is the white card, the corner the blue of the lobby (the page's colour too).
    EXPECT_GT(channel(size / 2, size * 3 / 10, 0), 200);
    EXPECT_LT(channel(2, 2, 0), 60);
    EXPECT_LT(channel(2, 2, 1), 60);
    EXPECT_GT(channel(2, 2, 2), 150);
  }
}
