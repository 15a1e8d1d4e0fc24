#include "engine/sprite.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cw_config.hpp"
#include "engine/picture_loader.hpp"

namespace cw {
namespace {

TEST(SpriteCatalog, PrefetchListsEachListedFileUnderThePrefixOnce) {
  SpriteCatalog catalog(config::kAssetDir);
  const std::vector<std::string> faces = catalog.ListedPaths("Images/Cards/");
  ASSERT_FALSE(faces.empty());
  catalog.Prefetch("Images/Cards/");
  catalog.Prefetch("Images/Cards/");  // asked again, e.g. by a second table
  const std::vector<std::string>& files = catalog.PrefetchedFiles();
  ASSERT_EQ(files.size(), faces.size());
  EXPECT_EQ(files.front(), catalog.Load(faces.front())->file);
  catalog.Prefetch("Images/no_such_folder/");
  EXPECT_EQ(catalog.PrefetchedFiles().size(), faces.size());
  // A sprite loaded by a widget is asked for too, once.
  const auto button = catalog.Load("Images/bt_yellow");
  ASSERT_NE(button, nullptr);
  catalog.Load("Images/bt_yellow");
  ASSERT_EQ(catalog.PrefetchedFiles().size(), faces.size() + 1);
  EXPECT_EQ(catalog.PrefetchedFiles().back(), button->file);
  EXPECT_EQ(catalog.Load("Images/no_such_picture"), nullptr);
  EXPECT_EQ(catalog.PrefetchedFiles().size(), faces.size() + 1);
}

// The set of art is the least dense one with the device's pixels per unit (less a tenth), the
// densest past them all; a sprite keeps its size in layout units in every set.
TEST(SpriteCatalog, ChoosesTheArtNearestTheDevicesDensity) {
  SpriteCatalog dense(config::kAssetDir);
  const auto reference = dense.Load("Images/bt_yellow");
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->pixelsPerUnit, 2.0f);
  // The pictures are resampled to the device's density, except when the set has it already or
  // the device is denser than the densest set by more than the tenth.
  struct Case {
    float devicePixelsPerUnit;
    float expected;
    float pictureScale;
  };
  for (const Case c :
       {Case{0.5f, 1, 0.5f}, Case{0.89f, 1, 0.89f}, Case{1.0f, 1, 1}, Case{1.005f, 1, 1},
        Case{1.1f, 1, 1.1f}, Case{1.2f, 2, 0.6f}, Case{1.69f, 2, 0.845f}, Case{2.0f, 2, 1},
        Case{2.2f, 2, 1.1f}, Case{3.5f, 2, 1}}) {
    SCOPED_TRACE(c.devicePixelsPerUnit);
    SpriteCatalog catalog(config::kAssetDir);
    catalog.ChooseDensity(c.devicePixelsPerUnit);
    EXPECT_FLOAT_EQ(catalog.PictureScale(), c.pictureScale);
    const auto sprite = catalog.Load("Images/bt_yellow");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pixelsPerUnit, c.expected);
    EXPECT_EQ(sprite->Size().x, reference->Size().x);
    EXPECT_EQ(sprite->Size().y, reference->Size().y);
    EXPECT_EQ(sprite->borderLeft * 2 / c.expected, reference->borderLeft);
    EXPECT_EQ(sprite->file.find(c.expected == 1 ? "/1x/" : "/Images/") != std::string::npos, true);
    EXPECT_EQ(catalog.ListedPaths("Images/Cards/"), dense.ListedPaths("Images/Cards/"));
  }
}

// Every file becomes a 1 x 1 picture; the files decoded are noted in order.
PictureLoader::DecodeFile NoteDecodes(std::vector<std::string>& decoded) {
  return [&decoded](const std::string& file) {
    decoded.push_back(file);
    ImageDecodeResult result;
    result.ok = true;
    result.image = {1, 1, {1, 2, 3, 4}};
    return result;
  };
}

// With a loader a picture is ready once the frame collected it, each file is decoded once
// however often asked, and its pixels are handed over once, to whoever makes its texture.
TEST(SpriteCatalog, WithALoaderPicturesAreReadyOnceCollectedAndHandedOverOnce) {
  SpriteCatalog catalog(config::kAssetDir);
  const auto early = catalog.Load("Images/bt_green");  // before there is a loader
  ASSERT_NE(early, nullptr);
  EXPECT_TRUE(catalog.IsReady(early->file));  // without a loader the renderer decodes it
  std::vector<std::string> decoded;
  // A budget of nothing: one file a frame.
  catalog.SetLoader(
      std::make_unique<PictureLoader>(NoteDecodes(decoded), PictureLoader::Mode::FrameBudget, 0));
  EXPECT_FALSE(catalog.IsReady(early->file));
  const auto button = catalog.Load("Images/bt_yellow");
  ASSERT_NE(button, nullptr);
  catalog.Prefetch("Images/Cards/");
  catalog.Prefetch("Images/Cards/");
  const std::size_t faces = catalog.ListedPaths("Images/Cards/").size();
  EXPECT_EQ(catalog.PicturesOutstanding(), faces + 2);
  EXPECT_FALSE(catalog.IsReady(button->file));
  EXPECT_FALSE(catalog.AreReady("Images/Cards/"));
  EXPECT_TRUE(catalog.AreReady("Images/no_such_folder/"));

  catalog.CollectPictures();  // the one asked before the loader came goes first
  EXPECT_EQ(catalog.ArrivedFiles(), std::vector<std::string>{early->file});
  EXPECT_TRUE(catalog.IsReady(early->file));
  EXPECT_FALSE(catalog.IsReady(button->file));
  catalog.CollectPictures();
  EXPECT_TRUE(catalog.IsReady(button->file));
  EXPECT_FALSE(catalog.AreReady("Images/Cards/"));

  catalog.FinishPictures();
  EXPECT_TRUE(catalog.AreReady("Images/Cards/"));
  EXPECT_EQ(catalog.PicturesOutstanding(), 0u);
  EXPECT_EQ(decoded.size(), faces + 2);
  EXPECT_EQ(catalog.ArrivedFiles().size(), faces + 2);
  const std::shared_ptr<const RgbaImage> pixels = catalog.TakePicture(button->file);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(pixels->IsValid());
  EXPECT_EQ(catalog.TakePicture(button->file), nullptr);
  EXPECT_TRUE(catalog.IsReady(button->file));  // taken is still ready
}

// Pictures asked from one asset folder are not taken for the next folder's when they arrive.
TEST(SpriteCatalog, ChangingTheFolderDropsPicturesOnTheirWay) {
  SpriteCatalog catalog(config::kAssetDir);
  std::vector<std::string> decoded;
  catalog.SetLoader(
      std::make_unique<PictureLoader>(NoteDecodes(decoded), PictureLoader::Mode::FrameBudget));
  const auto button = catalog.Load("Images/bt_yellow");
  ASSERT_NE(button, nullptr);
  catalog.SetAssetDir(config::kAssetDir);
  catalog.FinishPictures();
  EXPECT_TRUE(catalog.ArrivedFiles().empty());
  EXPECT_FALSE(catalog.IsReady(button->file));
  EXPECT_EQ(catalog.TakePicture(button->file), nullptr);
}

// A folder with a manifest of two pictures; only the first one's file is there.
class LateArt {
 public:
  LateArt()
      : _dir(std::filesystem::temp_directory_path() /
             ("cw-late-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
    std::filesystem::create_directories(_dir / "Images");
    std::ofstream(_dir / "sprites.txt") << "Images/here 4 2 2 0 0 0 0\nImages/later 6 8 2 1 1 1 1\n"
                                           "Images/last 2 2 2 0 0 0 0\n";
    WritePng("here", 4, 2);
  }
  ~LateArt() { std::filesystem::remove_all(_dir); }
  LateArt(const LateArt&) = delete;
  LateArt& operator=(const LateArt&) = delete;
  std::string Dir() const { return _dir.string(); }
  // The header is all the catalog reads; the pictures are decoded by a fake.
  void WritePng(const std::string& name, int width, int height) const {
    const unsigned char header[24] = {0x89, 'P',  'N',  'G',
                                      '\r', '\n', 0x1a, '\n',
                                      0,    0,    0,    13,
                                      'I',  'H',  'D',  'R',
                                      0,    0,    0,    static_cast<unsigned char>(width),
                                      0,    0,    0,    static_cast<unsigned char>(height)};
    std::ofstream(_dir / "Images" / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
  }

 private:
  std::filesystem::path _dir;
};

// Art that reaches the folder after the start: a listed sprite whose file has not come is made
// from its manifest line and waits, never read as missing or decoded before FilesArrived; an
// unlisted one is still nothing, and without ExpectLateFiles a missing file is missing.
TEST(SpriteCatalog, ALateFileIsSizedFromItsManifestAndAskedForOnceItHasCome) {
  const LateArt art;
  std::vector<std::string> decoded;
  SpriteCatalog catalog(art.Dir());
  catalog.SetLoader(
      std::make_unique<PictureLoader>(NoteDecodes(decoded), PictureLoader::Mode::FrameBudget));
  catalog.ExpectLateFiles();
  const auto here = catalog.Load("Images/here");
  const auto later = catalog.Load("Images/later");
  ASSERT_NE(here, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(catalog.Load("Images/unlisted"), nullptr);
  EXPECT_EQ(later->widthPx, 6);
  EXPECT_EQ(later->heightPx, 8);
  EXPECT_EQ(later->borderTop, 1);
  EXPECT_TRUE(catalog.IsLate(later->file));
  EXPECT_FALSE(catalog.IsLate(here->file));
  catalog.Load("Images/later");
  catalog.FinishPictures();
  EXPECT_EQ(decoded, std::vector<std::string>{here->file});
  EXPECT_TRUE(catalog.IsReady(here->file));
  EXPECT_FALSE(catalog.IsReady(later->file));
  EXPECT_FALSE(catalog.AreReady("Images/"));

  // The art comes in parts: what has come is asked for, the rest stays late.
  const auto last = catalog.Load("Images/last");
  ASSERT_NE(last, nullptr);
  art.WritePng("later", 6, 8);
  catalog.FilesArrived(true);
  EXPECT_TRUE(catalog.ExpectsLateFiles());
  EXPECT_FALSE(catalog.IsLate(later->file));
  EXPECT_TRUE(catalog.IsLate(last->file));
  catalog.FinishPictures();
  EXPECT_EQ(decoded, (std::vector<std::string>{here->file, later->file}));
  EXPECT_TRUE(catalog.IsReady(later->file));
  EXPECT_NE(catalog.TakePicture(later->file), nullptr);
  EXPECT_FALSE(catalog.IsReady(last->file));
  // Nothing more to come: what is still missing is asked for as it is, and no longer waited on.
  catalog.FilesArrived();
  EXPECT_FALSE(catalog.ExpectsLateFiles());
  EXPECT_FALSE(catalog.IsLate(last->file));
  catalog.FinishPictures();
  EXPECT_EQ(decoded, (std::vector<std::string>{here->file, later->file, last->file}));

  // Expected no longer: a listed file that is not there finds nothing, as on a desktop.
  std::filesystem::remove(art.Dir() + "/Images/later.png");
  SpriteCatalog plain(art.Dir());
  EXPECT_EQ(plain.Load("Images/later"), nullptr);
}

}  // namespace
}  // namespace cw
