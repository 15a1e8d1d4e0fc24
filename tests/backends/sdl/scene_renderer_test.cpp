#include "backends/sdl/scene_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/headless/headless_host.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "cw_config.hpp"
#include "engine/frame_driver.hpp"
#include "services/picture_files.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

// A 200 x 200 picture of a 200 x 200 world: one pixel per unit, y up from the centre.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(InitSdl(false, error)) << error;
    engine = std::make_unique<Engine>();
    host = std::make_unique<HeadlessHost>(*engine, 200, 200, Vec2{200, 200});
    ASSERT_TRUE(host->Ready());
  }
  void TearDown() override {
    host.reset();
    engine.reset();
    QuitSdl();
  }
  Object* Rect(Object* parent, Vec2 size, Vec2 at, Color color) {
    Object* object = parent != nullptr ? parent->CreateChild("R") : engine->CreateObject("R");
    object->AddComponent<Image>()->SetColor(color);
    object->SetSize(size);
    object->SetLocalPosition(at.x, at.y);
    return object;
  }
  // The colour shown at a world point.
  Color At(float x, float y) {
    const Vec2 p = host->WorldToPixel({x, y});
    return host->Target().Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  std::unique_ptr<Engine> engine;
  std::unique_ptr<HeadlessHost> host;
};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST_F(RendererTest, LaterSiblingsDrawOverEarlierOnesAndTransformsCompose) {
  Object* parent = Rect(nullptr, {100, 100}, {-20, 0}, kRed);
  Rect(parent, {20, 20}, {30, 30}, kBlue);  // a child at (10, 30) in the world
  parent->SetLocalScale(2);                 // ... now at (40, 60), 40 x 40
  host->Render();
  EXPECT_EQ(At(-20, -10), kRed);
  EXPECT_EQ(At(40, 60), kBlue);
  EXPECT_EQ(At(25, 45), kBlue);
  EXPECT_EQ(At(15, 45), kRed);
  EXPECT_EQ(At(95, 95), (Color{0, 0, 0, 1}));  // outside everything: the cleared background
  // A half turn about the vertical axis shows the rectangle squashed to |cos 60| = half width.
  parent->SetLocalScale(1);
  parent->SetLocalRotation({0, 60, 0});
  host->Render();
  EXPECT_EQ(At(-20 - 20, 0), kRed);
  EXPECT_EQ(At(-20 - 30, 0), (Color{0, 0, 0, 1}));
}

TEST_F(RendererTest, MaskClipsItsChildrenAndMayHideItself) {
  Object* view = Rect(nullptr, {100, 100}, {0, 0}, kRed);
  auto* mask = view->AddComponent<Mask>();
  Rect(view, {60, 300}, {0, 0}, kBlue);
  host->Render();
  EXPECT_EQ(At(0, 40), kBlue);
  EXPECT_EQ(At(0, 80), (Color{0, 0, 0, 1}));  // the child goes on, clipped away
  EXPECT_EQ(At(40, 0), kRed);                 // the mask's own graphic shows
  mask->showMaskGraphic = false;
  host->Render();
  EXPECT_EQ(At(40, 0), (Color{0, 0, 0, 1}));
  EXPECT_EQ(At(0, 40), kBlue);
}

TEST_F(RendererTest, TintAndMissingSprites) {
  Object* object = Rect(nullptr, {100, 100}, {0, 0}, {1, 1, 1, 1});
  auto* image = object->GetComponent<Image>();
  image->SetSprite("Images/no_such_sprite");
  EXPECT_EQ(image->GetSprite(), nullptr);
  image->SetColor({0, 1, 0, 1});
  image->SetStateTint({0.5f, 0.5f, 0.5f, 1});
  host->Render();
  const Color c = At(0, 0);
  EXPECT_NEAR(c.g, 0.5, 0.01);
  EXPECT_EQ(c.r, 0);
}

TEST_F(RendererTest, LabelsDrawTheirTextWithOutlineAndAreCachedUntilChanged) {
  Rect(nullptr, {200, 200}, {0, 0}, {0, 0, 1, 1});
  Object* text = engine->CreateObject("Text");
  text->SetSize({180, 100});
  auto* label = text->AddComponent<Label>();
  label->SetText("\xE2\x96\x88\xE2\x96\x88");  // full blocks: solid ink at the centre
  label->SetFontSize(60);
  label->SetAnchor(TextAnchor::MiddleCenter);
  label->SetColor({1, 1, 0, 1});
  text->AddComponent<Outline>(Color{1, 0, 0, 1}, Vec2{4, -4});
  host->Render();
  const Color ink = At(0, 0);
  EXPECT_GT(ink.r, 0.9);
  EXPECT_GT(ink.g, 0.9);
  bool sawOutline = false;
  for (float x = -80; x <= 80 && !sawOutline; x += 1) {
    const Color c = At(x, 0);
    sawOutline = c.r > 0.9 && c.g < 0.2 && c.b < 0.2;
  }
  EXPECT_TRUE(sawOutline);

  SceneRenderer renderer(host->Target().Renderer(),
                         dynamic_cast<TtfFonts&>(engine->TextMeasurer()));
  const Camera camera{{200, 200}, 200, 200};
  renderer.Draw(*engine, camera);
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 1u);
  label->SetText("AB");
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 2u);
  label->SetColor({1, 1, 1, 1});
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 3u);
}

// A caption going back and forth between a few looks (a button's enabled and disabled tints)
// finds its earlier pictures, and shows them as they were.
TEST_F(RendererTest, LabelsKeepTheirLatestLooks) {
  Rect(nullptr, {200, 200}, {0, 0}, {0, 0, 1, 1});
  Object* text = engine->CreateObject("Text");
  text->SetSize({180, 100});
  auto* label = text->AddComponent<Label>();
  label->SetText("\xE2\x96\x88\xE2\x96\x88");
  label->SetFontSize(60);
  label->SetAnchor(TextAnchor::MiddleCenter);
  text->AddComponent<Outline>(Color{1, 0, 0, 1}, Vec2{2, -2});
  SceneRenderer renderer(host->Target().Renderer(),
                         dynamic_cast<TtfFonts&>(engine->TextMeasurer()));
  const Camera camera{{200, 200}, 200, 200};
  const Color looks[] = {{1, 1, 0, 1}, {1, 1, 0, 0.5f}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}};
  label->SetColor(looks[0]);
  renderer.Draw(*engine, camera);
  const Color first = host->Target().Pixel(100, 100);
  label->SetColor(looks[1]);
  renderer.Draw(*engine, camera);
  EXPECT_NE(host->Target().Pixel(100, 100), first);
  label->SetColor(looks[0]);
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 2u);
  EXPECT_EQ(host->Target().Pixel(100, 100), first);
  // A few more looks push the oldest out.
  for (const Color& look : {looks[2], looks[3], looks[4]}) {
    label->SetColor(look);
    renderer.Draw(*engine, camera);
  }
  EXPECT_EQ(renderer.TextRenders(), 5u);
  label->SetColor(looks[1]);
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 6u);
}

// Drawn straight onto the surface, a scene of opaque and translucent fills, plain, tinted and
// faded pictures, sliced buttons and outlined text comes out as the renderer draws it, to within
// the rounding of a blend.
TEST_F(RendererTest, DrawingOntoTheSurfaceMatchesTheRenderer) {
  Rect(nullptr, {200, 200}, {0, 0}, {0.2f, 0.4f, 0.6f, 1});
  Rect(nullptr, {120, 40}, {0, 70}, {1, 1, 1, 0.35f});
  Rect(nullptr, {60, 60}, {-60, -40}, {0, 0, 0, 0.5f});  // over the third button
  const Color tints[] = {
      {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0.4f}, {1, 0.2f, 0.7f, 0.8f}};
  for (int i = 0; i < 4; ++i) {
    Object* button = engine->CreateObject("Button");
    button->SetSize({90, 40});
    button->SetLocalPosition(i % 2 == 0 ? -50.0f : 50.0f, i < 2 ? 20.0f : -30.0f);
    auto* image = button->AddComponent<Image>("Images/bt_yellow");
    ASSERT_NE(image->GetSprite(), nullptr);
    image->SetType(ImageType::Sliced);
    image->SetColor(tints[i]);
  }
  Object* text = engine->CreateObject("Text");
  text->SetSize({180, 40});
  text->SetLocalPosition(0, -75);
  auto* label = text->AddComponent<Label>();
  label->SetText("CREDIT: 5,805");
  label->SetFontSize(26);
  label->SetColor({1, 0.9f, 0, 0.9f});
  text->AddComponent<Outline>(Color{0, 0, 0, 1}, Vec2{2, -2});

  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  const Camera camera{{200, 200}, 200, 200};
  // These renderers draw without the host, which would wait for the host's loader.
  engine->Sprites().FinishPictures();
  OffscreenTarget direct(200, 200);
  OffscreenTarget through(200, 200);
  ASSERT_TRUE(direct.Ready() && through.Ready());
  SceneRenderer onto(direct.Renderer(), fonts);
  onto.DrawOnto(direct.Surface());
  onto.Draw(*engine, camera);
  SceneRenderer renderer(through.Renderer(), fonts);
  renderer.Draw(*engine, camera);
  float worst = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Color a = direct.Pixel(x, y);
      const Color b = through.Pixel(x, y);
      worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b),
                        std::fabs(a.a - b.a)});
    }
  }
  EXPECT_LE(worst * 255, 2.01f);
  // The scene is really there: the grey-tinted button's middle is half as bright as the plain
  // one's.
  EXPECT_NEAR(direct.Pixel(150, 80).r, direct.Pixel(50, 80).r / 2, 0.02f);
  EXPECT_GT(direct.Pixel(50, 80).r, 0.5f);
}

// A stretched picture keeps its stretched copy while hidden, and a picture that replaces it is
// stretched afresh, never taken for the old one.
TEST_F(RendererTest, StretchedPicturesAreKeptWhileHiddenAndNeverMixedUp) {
  const auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto image = std::make_shared<RgbaImage>();
    image->width = 4;
    image->height = 4;
    for (int i = 0; i < 16; ++i) image->pixels.insert(image->pixels.end(), {r, g, b, 255});
    auto sprite = std::make_shared<Sprite>();
    sprite->widthPx = sprite->heightPx = 4;
    sprite->pixels = image;
    return sprite;
  };
  Object* object = engine->CreateObject("Picture");
  object->SetSize({100, 100});
  auto* image = object->AddComponent<Image>();
  image->SetSprite(solid(255, 0, 0));
  host->Render();
  EXPECT_EQ(At(0, 0), kRed);
  object->SetActive(false);
  host->Render();
  EXPECT_EQ(host->Renderer().StretchedCopies(), 1u);
  object->SetActive(true);
  host->Render();
  EXPECT_EQ(At(0, 0), kRed);
  for (int round = 0; round < 5; ++round) {
    image->SetSprite(solid(0, 0, 255));
    host->Render();
    EXPECT_EQ(At(0, 0), kBlue) << round;
    image->SetSprite(solid(255, 0, 0));
    host->Render();
    EXPECT_EQ(At(0, 0), kRed) << round;
  }
  // The copies of pictures gone went with them.
  EXPECT_EQ(host->Renderer().StretchedCopies(), 1u);
}

// A run of text is measured by the font library once per font and size: measuring or drawing it
// again finds the width kept, and the same text at another size is measured afresh.
TEST_F(RendererTest, EachRunOfTextIsMeasuredOncePerFontAndSize) {
  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  const char* font = "Fonts/Roboto-Bold";
  const float wide = fonts.Width(font, 24, "ROYAL FLUSH");
  const std::size_t measured = fonts.RunsMeasured();
  EXPECT_GT(wide, 0);
  EXPECT_EQ(fonts.Width(font, 24.2f, "ROYAL FLUSH"), wide);  // the same pixel size
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 60, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  fonts.Draw(surface, font, 24, "ROYAL FLUSH", {255, 255, 255, 255}, 0, 0);
  SDL_FreeSurface(surface);
  EXPECT_EQ(fonts.RunsMeasured(), measured);
  const float narrower = fonts.Width(font, 20, "ROYAL FLUSH");
  EXPECT_EQ(fonts.RunsMeasured(), measured + 1);
  EXPECT_LT(narrower, wide);
  EXPECT_NE(fonts.Width("Fonts/Roboto-BoldCondensed", 24, "ROYAL FLUSH"), wide);
  EXPECT_EQ(fonts.RunsMeasured(), measured + 2);
  // A suit is set by the stand-in font: each font's run is measured, and kept, on its own.
  const float suited = fonts.Width(font, 24, "A\u2660");
  EXPECT_GT(suited, fonts.Width(font, 24, "A"));
  const std::size_t withSuit = fonts.RunsMeasured();
  EXPECT_EQ(fonts.Width(font, 24, "A\u2660"), suited);
  EXPECT_EQ(fonts.RunsMeasured(), withSuit);
}

// A font file is opened once and set to each size as it is asked for: text at a size measures,
// lines up and draws exactly as it does from a font that has only ever been at that size, both
// fonts of a mixed run included.
TEST_F(RendererTest, TextAtASizeIsTheSameWhateverSizesTheFontWasAtBefore) {
  const char* font = "Fonts/Roboto-Bold";
  const char* text = "FULL HOUSE K\u2665";
  struct Drawn {
    float width = 0;
    FontMetrics metrics;
    std::vector<std::uint8_t> pixels;
  };
  const auto draw = [&](TtfFonts& fonts, float size) {
    Drawn out;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 260, 80, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return out;
    SDL_FillRect(surface, nullptr, 0);
    fonts.Draw(surface, font, size, text, {250, 200, 20, 255}, 3, 4);
    out.width = fonts.Width(font, size, text);
    out.metrics = fonts.Metrics(font, size);
    const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
    out.pixels.assign(bytes, bytes + surface->pitch * surface->h);
    SDL_FreeSurface(surface);
    return out;
  };
  for (const float size : {13.0f, 24.0f, 41.0f}) {
    TtfFonts alone;
    ASSERT_TRUE(alone.Ready());
    const Drawn expected = draw(alone, size);
    ASSERT_GT(expected.width, 0) << size;
    ASSERT_NE(std::count(expected.pixels.begin(), expected.pixels.end(), 0),
              static_cast<std::ptrdiff_t>(expected.pixels.size()))
        << size;
    TtfFonts mixed;
    // Every other size first, the glyphs of the text among them, measured and drawn.
    for (const float other : {13.0f, 24.0f, 41.0f}) {
      if (other != size) static_cast<void>(draw(mixed, other));
    }
    const Drawn after = draw(mixed, size);
    EXPECT_EQ(after.width, expected.width) << size;
    EXPECT_EQ(after.metrics.ascent, expected.metrics.ascent) << size;
    EXPECT_EQ(after.metrics.lineHeight, expected.metrics.lineHeight) << size;
    EXPECT_TRUE(after.pixels == expected.pixels) << size;
    // Its measure, asked while the font is at another size, is the same too.
    static_cast<void>(draw(mixed, size == 13.0f ? 41.0f : 13.0f));
    EXPECT_EQ(mixed.Width(font, size, text + std::string(" ")),
              alone.Width(font, size, text + std::string(" ")))
        << size;
  }
}

// Texts prepared for a hidden label open every font size they take at the next drawing, so
// showing them later opens none.
TEST_F(RendererTest, PreparedTextsOpenTheirFontSizesAhead) {
  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  const auto makeLabel = [&](const char* name) {
    Object* text = engine->CreateObject(name);
    text->SetSize({150, 40});
    auto* label = text->AddComponent<Label>();
    label->SetFont("Fonts/Roboto-BoldCondensed");
    label->SetFontSize(37);
    label->SetBestFit(true);
    label->SetBestFitRange(1, 37);
    text->SetActive(false);
    return label;
  };
  const std::vector<std::string> names = {"ROYAL FLUSH", "FOUR OF A KIND", "NOT A WINNING HAND"};
  Label* prepared = makeLabel("Prepared");
  engine->PrepareTexts(*prepared, names);
  // Prepared after a frame drawn within its time, so a frame or a few on a busy machine.
  host->Render();
  for (int frame = 0; frame < 100 && host->Renderer().TextsToPrepare() > 0; ++frame) host->Render();
  EXPECT_EQ(host->Renderer().TextsToPrepare(), 0u);
  const std::size_t opened = fonts.SizesTaken();
  EXPECT_GT(opened, 0u);
  prepared->GetObject().SetActive(true);
  for (const std::string& name : names) {
    prepared->SetText(name);
    host->Render();
  }
  EXPECT_EQ(fonts.SizesTaken(), opened);
  // Unprepared, the same texts in another box take sizes not opened yet.
  prepared->GetObject().SetActive(false);
  Label* other = makeLabel("Other");
  other->GetObject().SetSize({131, 33});
  other->GetObject().SetActive(true);
  other->SetText(names.back());
  host->Render();
  EXPECT_GT(fonts.SizesTaken(), opened);
}

// A label hidden or emptied for a while shows again without being set anew; a label gone takes
// its pictures with it.
TEST_F(RendererTest, HiddenLabelsKeepTheirPicturesUntilDestroyed) {
  Object* text = engine->CreateObject("Text");
  text->SetSize({180, 100});
  auto* label = text->AddComponent<Label>();
  label->SetText("2x");
  label->SetFontSize(40);
  SceneRenderer renderer(host->Target().Renderer(),
                         dynamic_cast<TtfFonts&>(engine->TextMeasurer()));
  const Camera camera{{200, 200}, 200, 200};
  renderer.Draw(*engine, camera);
  text->SetActive(false);
  renderer.Draw(*engine, camera);
  text->SetActive(true);
  label->SetText("");
  renderer.Draw(*engine, camera);
  label->SetText("2x");
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.TextRenders(), 1u);
  EXPECT_EQ(renderer.LabelsWithPictures(), 1u);
  text->Destroy();
  FrameDriver(*engine).Step();
  renderer.Draw(*engine, camera);
  EXPECT_EQ(renderer.LabelsWithPictures(), 0u);
}

// The host keeps its picture and draws again only where the drawing changed; after every change
// its picture must equal one drawn from scratch.
TEST_F(RendererTest, FramesDrawAgainOnlyWhereTheSceneChanged) {
  Rect(nullptr, {200, 200}, {0, 0}, {0.3f, 0.3f, 0.3f, 1});
  Object* mover = Rect(nullptr, {20, 20}, {-60, -60}, kRed);
  Rect(nullptr, {80, 30}, {0, -70}, {0, 1, 0, 0.5f});  // translucent, over the mover's path
  Object* button = engine->CreateObject("Button");
  button->SetSize({96, 48});
  button->SetLocalPosition(40, 60);
  auto* sprite = button->AddComponent<Image>("Images/bt_yellow");
  ASSERT_NE(sprite->GetSprite(), nullptr);
  Object* text = engine->CreateObject("Text");
  text->SetSize({100, 40});
  text->SetLocalPosition(-40, 20);
  auto* label = text->AddComponent<Label>();
  label->SetText("12");
  label->SetFontSize(30);
  text->AddComponent<Outline>(Color{0, 0, 0, 1}, Vec2{2, -2});
  Object* turned = Rect(nullptr, {20, 20}, {70, -20}, kBlue);

  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  const Camera camera{{200, 200}, 200, 200};
  const auto expectSameAsFreshDrawing = [&](const char* step) {
    OffscreenTarget fresh(200, 200);
    ASSERT_TRUE(fresh.Ready());
    SceneRenderer renderer(fresh.Renderer(), fonts);
    renderer.DrawOnto(fresh.Surface());
    renderer.Draw(*engine, camera);
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) differing += host->Target().Pixel(x, y) != fresh.Pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << step;
  };
  SceneRenderer& drawn = host->Renderer();

  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 200 * 200);
  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 0);
  expectSameAsFreshDrawing("unchanged");

  // From pixels 30..50 to 40..60 across, under the translucent bar: the union of both places.
  mover->SetLocalPosition(-50, -60);
  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 30 * 20);
  expectSameAsFreshDrawing("moved");

  mover->SetActive(false);
  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 20 * 20);
  expectSameAsFreshDrawing("hidden");

  // Two changes far apart draw again at their own places, not over the rectangle around both.
  mover->SetActive(true);
  host->Render();
  Object* corner = Rect(nullptr, {10, 10}, {85, 85}, kRed);
  host->Render();
  mover->SetLocalPosition(-50, -50);
  corner->GetComponent<Image>()->SetColor(kBlue);
  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 20 * 30 + 10 * 10);
  expectSameAsFreshDrawing("apart");
  mover->SetActive(false);
  corner->SetActive(false);
  host->Render();

  // Another picture of the same size at the same place.
  sprite->SetSprite("Images/bt_green");
  host->Render();
  EXPECT_GT(drawn.RedrawnPixels(), 0);
  EXPECT_LE(drawn.RedrawnPixels(), 96 * 48);
  expectSameAsFreshDrawing("sprite");

  label->SetText("345");
  host->Render();
  EXPECT_GT(drawn.RedrawnPixels(), 0);
  EXPECT_LT(drawn.RedrawnPixels(), 110 * 50);
  expectSameAsFreshDrawing("text");

  // A quad turned in the screen's plane is drawn in triangles, whose pixels depend on the clip:
  // the whole picture is drawn again.
  turned->SetLocalRotation({0, 0, 30});
  host->Render();
  EXPECT_EQ(drawn.RedrawnPixels(), 200 * 200);
  expectSameAsFreshDrawing("turned");
}

// On a screen less dense than the art, the loader hands over the pictures resampled to it: a
// picture shown at its own size is copied pixel for pixel, and the pieces of a sliced one meet
// edge to edge whatever size it is drawn at (none leaves a column of what lies under it).
TEST(ResampledPictures, ArePiecedTogetherWithoutGaps) {
  std::string error;
  ASSERT_TRUE(InitSdl(false, error)) << error;
  {
    Engine engine;
    // Nine tenths of a pixel a unit: the 1x art, resampled.
    HeadlessHost host(engine, 180, 180, Vec2{200, 200});
    ASSERT_TRUE(host.Ready());
    ASSERT_FLOAT_EQ(engine.Sprites().PictureScale(), 0.9f);
    Object* under = engine.CreateObject("Under");
    under->AddComponent<Image>()->SetColor(kBlue);
    under->SetSize({200, 200});
    Object* button = engine.CreateObject("Button");
    auto* image = button->AddComponent<Image>();
    image->SetSprite("Images/bt_yellow");
    image->SetType(ImageType::Sliced);
    for (float width = 60; width <= 190; width += 1) {
      SCOPED_TRACE(width);
      button->SetSize({width, 40 + width / 10});
      host.Render();
      // The middle row, inside the rounded ends: the button's own colours only.
      const Vec2 left = host.WorldToPixel({-width / 2 + 6, 0});
      const Vec2 right = host.WorldToPixel({width / 2 - 6, 0});
      const int y = static_cast<int>(left.y);
      int gaps = 0;
      for (int x = static_cast<int>(left.x); x <= static_cast<int>(right.x); ++x) {
        const Color c = host.Target().Pixel(x, y);
        if (c.b > 0.9f && c.r < 0.1f) ++gaps;
      }
      EXPECT_EQ(gaps, 0);
    }
    // Drawn at its own size, the picture is copied: no stretched copy is made for it.
    const std::size_t stretched = host.Renderer().StretchedCopies();
    button->SetSize(image->ActiveSprite()->Size());
    image->SetType(ImageType::Simple);
    host.Render();
    EXPECT_EQ(host.Renderer().StretchedCopies(), stretched);
  }
  QuitSdl();
}

// The engine's sprites decoded on a thread that waits while the gate is shut. Going out of scope
// opens the gate and takes the loader back, so no test can leave the worker waiting.
class GatedLoader {
 public:
  explicit GatedLoader(Engine& engine) : _engine(engine) {
    const PictureLoader::DecodeFile decode = DecodeFilesWith(std::make_shared<SdlImageCodec>());
    engine.Sprites().SetLoader(std::make_unique<PictureLoader>(
        [this, decode](const std::string& file) {
          while (_shut) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return decode(file);
        },
        PictureLoader::Mode::Thread));
  }
  ~GatedLoader() {
    _shut = false;
    _engine.Sprites().SetLoader(nullptr);
  }
  void Shut() { _shut = true; }
  void Open() { _shut = false; }

 private:
  Engine& _engine;
  std::atomic<bool> _shut{false};
};

// A sprite still being decoded keeps the last picture up instead of one with a hole, for a few
// frames at most; a frame that draws what the last one drew changes nothing, and says so.
TEST_F(RendererTest, FramesWaitingForAPictureKeepTheLastOne) {
  host->SetWaitsForPictures(false);
  GatedLoader loader(*engine);
  SceneRenderer& renderer = host->Renderer();
  const auto draw = [&] { return renderer.Draw(*engine, host->GetCamera()); };
  Object* background = Rect(nullptr, {200, 200}, {0, 0}, kRed);
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
  EXPECT_EQ(renderer.RedrawnPixels(), 0);

  loader.Shut();
  Object* button = engine->CreateObject("Button");
  button->SetSize({96, 48});
  ASSERT_NE(button->AddComponent<Image>("Images/bt_yellow")->GetSprite(), nullptr);
  background->GetComponent<Image>()->SetColor(kBlue);
  EXPECT_FALSE(draw());
  EXPECT_EQ(At(90, 90), kRed);  // neither the button nor the other change of the frame
  EXPECT_EQ(renderer.FramesHeld(), 1u);

  loader.Open();
  engine->Sprites().FinishPictures();
  EXPECT_TRUE(draw());
  EXPECT_EQ(At(90, 90), kBlue);
  const Color middle = At(0, 0);
  EXPECT_NE(middle, kBlue);
  EXPECT_GT(middle.r, 0.5f);  // the yellow button
  EXPECT_EQ(renderer.FramesHeld(), 1u);

  // A picture that does not come in time: the scene shows without it.
  loader.Shut();
  Object* corner = engine->CreateObject("Corner");
  corner->SetSize({40, 40});
  corner->SetLocalPosition(70, 70);
  ASSERT_NE(corner->AddComponent<Image>("Images/bt_green")->GetSprite(), nullptr);
  background->GetComponent<Image>()->SetColor(kRed);
  for (int frame = 0; frame < SceneRenderer::kMaxHeldFrames; ++frame) EXPECT_FALSE(draw());
  EXPECT_EQ(At(90, 90), kBlue);
  EXPECT_TRUE(draw());
  EXPECT_EQ(At(90, 90), kRed);
  EXPECT_EQ(At(70, 70), kRed);  // where the green button goes, once it comes
  EXPECT_EQ(renderer.FramesHeld(), 1u + SceneRenderer::kMaxHeldFrames);
  loader.Open();
  engine->Sprites().FinishPictures();
  EXPECT_TRUE(draw());
  EXPECT_NE(At(70, 70), kRed);
}

// A picture whose file is still being downloaded is waited for however long it takes: the scene
// is not shown with a hole where it goes, and shows with it once the file has come.
TEST_F(RendererTest, AFrameWaitingForAPictureStillDownloadingKeepsTheLastOneUntilItComes) {
  host->SetWaitsForPictures(false);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("cw-late-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir / "Images");
  std::ofstream(dir / "sprites.txt") << "Images/late 48 48 1 0 0 0 0\n";
  engine->Sprites().SetAssetDir(dir.string());
  engine->Sprites().SetLoader(std::make_unique<PictureLoader>(
      DecodeFilesWith(std::make_shared<SdlImageCodec>()), PictureLoader::Mode::FrameBudget));
  engine->Sprites().ExpectLateFiles();
  SceneRenderer& renderer = host->Renderer();
  const auto draw = [&] {
    engine->Sprites().CollectPictures();
    return renderer.Draw(*engine, host->GetCamera());
  };
  Object* background = Rect(nullptr, {200, 200}, {0, 0}, kRed);
  EXPECT_TRUE(draw());
  // Scrolled out of its mask's window, it is not waited for.
  Object* window = Rect(nullptr, {60, 60}, {-60, -60}, kBlue);
  window->AddComponent<Mask>(true);
  Object* hidden = window->CreateChild("Hidden");
  hidden->SetSize({48, 48});
  hidden->SetLocalPosition(0, 100);
  ASSERT_NE(hidden->AddComponent<Image>("Images/late")->GetSprite(), nullptr);
  EXPECT_TRUE(draw());
  EXPECT_FALSE(renderer.PicturesPending());
  EXPECT_EQ(At(-60, -60), kBlue);
  Object* late = engine->CreateObject("Late");
  late->SetSize({48, 48});
  ASSERT_NE(late->AddComponent<Image>("Images/late")->GetSprite(), nullptr);
  background->GetComponent<Image>()->SetColor(kBlue);
  for (int frame = 0; frame < 2 * SceneRenderer::kMaxHeldFrames; ++frame) EXPECT_FALSE(draw());
  EXPECT_EQ(At(90, 90), kRed);

  std::filesystem::copy_file(std::string(config::kAssetDir) + "/1x/Images/bt_yellow.png",
                             dir / "Images" / "late.png");
  engine->Sprites().FilesArrived();
  engine->Sprites().FinishPictures();
  EXPECT_TRUE(draw());
  EXPECT_EQ(At(90, 90), kBlue);
  EXPECT_GT(At(0, 0).r, 0.5f);  // the yellow picture in the middle
  engine->Sprites().SetLoader(nullptr);
  std::filesystem::remove_all(dir);
}

// A window's back buffer is lost at every present: a changed frame draws it all, an unchanged one
// nothing (and is not presented), and a lost picture is drawn again whole.
TEST_F(RendererTest, AWindowDrawsWholeFramesOnlyWhenSomethingChanged) {
  Object* background = Rect(nullptr, {200, 200}, {0, 0}, kRed);
  Rect(nullptr, {20, 20}, {0, 0}, kBlue);
  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  OffscreenTarget target(200, 200);
  ASSERT_TRUE(target.Ready());
  SceneRenderer window(target.Renderer(), fonts);
  const Camera camera{{200, 200}, 200, 200};
  EXPECT_TRUE(window.Draw(*engine, camera));
  EXPECT_EQ(window.RedrawnPixels(), 200 * 200);
  EXPECT_FALSE(window.Draw(*engine, camera));
  EXPECT_EQ(window.RedrawnPixels(), 0);
  background->GetComponent<Image>()->SetColor({0, 1, 0, 1});
  EXPECT_TRUE(window.Draw(*engine, camera));
  EXPECT_EQ(window.RedrawnPixels(), 200 * 200);
  window.Invalidate();
  EXPECT_TRUE(window.Draw(*engine, camera));
  EXPECT_FALSE(window.Draw(*engine, camera));
}

// The bars beside a picture fitted into an output of another shape take the backdrop's colour;
// the picture itself is drawn as before.
TEST_F(RendererTest, TheBarsBesideAFittedPictureShowTheBackdrop) {
  Rect(nullptr, {100, 200}, {0, 0}, kRed);
  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  OffscreenTarget target(200, 200);
  ASSERT_TRUE(target.Ready());
  SceneRenderer window(target.Renderer(), fonts);
  const Camera camera{{100, 200}, 200, 200};  // bars of 50 pixels at both sides
  ASSERT_TRUE(window.Draw(*engine, camera));
  EXPECT_EQ(target.Pixel(10, 100), (Color{0, 0, 0, 1}));
  window.SetBackdrop(kBlue);
  ASSERT_TRUE(window.Draw(*engine, camera));
  EXPECT_EQ(target.Pixel(10, 100), kBlue);
  EXPECT_EQ(target.Pixel(190, 100), kBlue);
  EXPECT_EQ(target.Pixel(100, 100), kRed);
}

TEST_F(RendererTest, FallbackFontSetsTheSuitsRobotoLacks) {
  auto& fonts = dynamic_cast<TtfFonts&>(engine->TextMeasurer());
  EXPECT_GT(fonts.Width("Fonts/Roboto-Bold", 40, "\xE2\x99\xA0"), 10);  // spade
  EXPECT_GT(fonts.Width("Fonts/Roboto-Bold", 40, "\xE2\x98\x85"), 10);  // star
  EXPECT_LT(fonts.Width("Fonts/Roboto-BoldCondensed", 40, "WWWW"),
            fonts.Width("Fonts/Roboto-Bold", 40, "WWWW"));
}

TEST(Camera, LetterboxesTheWorldIntoTheOutput) {
  const Camera camera{{640, 1136}, 1280, 1136};  // twice as wide as tall enough: bars at the sides
  EXPECT_FLOAT_EQ(camera.Scale(), 1);
  const SDL_Rect viewport = camera.Viewport();
  EXPECT_EQ(viewport.x, 320);
  EXPECT_EQ(viewport.w, 640);
  const Vec2 world = camera.PixelsToWorld({640, 568});
  EXPECT_NEAR(world.x, 0, 1e-3);
  EXPECT_NEAR(world.y, 0, 1e-3);
  const Vec2 corner = camera.WorldToPixels().Apply({-320, 568});
  EXPECT_NEAR(corner.x, 320, 1e-3);
  EXPECT_NEAR(corner.y, 0, 1e-3);
}

}  // namespace
}  // namespace cw
