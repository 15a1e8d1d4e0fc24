// The cross-promotion banner end to end: a promotion service on loopback, the real HTTP client,
// the picture cache in a real folder, the banner popup and its taps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/curl_http.hpp"
#include "backends/desktop/desktop_files.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "cw_config.hpp"
#include "engagement_fixture.hpp"
#include "rewards/cross_promotion.hpp"
#include "settings/preference_keys.hpp"
#include "support/loopback_server.hpp"
#include "support/temp_folder.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

// Paints an opaque test picture and returns it encoded as PNG or JPEG, in a string so that it can
// be served as a response body. The bytes are copied through iterators, so zero bytes inside the
// encoded picture survive. A failed encode marks the test failed but does not stop it.
std::string PictureBytes(int width, int height, bool png) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  // Four bytes per pixel, rows from top to bottom. Widening before the multiplication keeps the
  // size from being computed in int.
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // A sky to sea gradient with a gold band: easy to tell apart in a screenshot.
      const bool band = y > height * 2 / 5 && y < height * 3 / 5;
      // Down the picture red climbs from 20 to below 80 and blue falls from 200 to above 120, so
      // the band's 240 red and 20 blue cannot be mistaken for the gradient. At height 300 the band
      // covers rows 121 to 179, which includes the centre row.
      p[0] = static_cast<std::uint8_t>(band ? 240 : 20 + 60 * y / height);
      p[1] = static_cast<std::uint8_t>(band ? 180 : 60 + 100 * x / width);
      p[2] = static_cast<std::uint8_t>(band ? 20 : 200 - 80 * y / height);
      p[3] = 255;
    }
  }
  const SdlImageCodec codec;
  const ImageEncodeResult encoded = png ? codec.EncodePng(image) : codec.EncodeJpeg(image);
  EXPECT_TRUE(encoded.ok) << encoded.error;
  return {encoded.bytes.begin(), encoded.bytes.end()};
}

// Runs the game against a loopback server, with real HTTP and real files, while the clock,
// preferences and link opener are fakes. A test sets `picture` and `answer`, triggers a request,
// calls Settle() and then looks at the popup, the hit counts and the files on disk.
class CrossPromotionBanner : public ::testing::Test, public test::EngagementFixture {
 protected:
  // The order matters: the routes exist before the server starts, the files and the clock before
  // the game that uses them, and the file listing is taken after the start-up has written its own.
  // The promotion host can be set only once there is a game.
  void SetUp() override {
    // Keeps the whole request target, query included, so that a test can check the parameters
    // sent.
    server.Routes().Get("/cross/", [this](const httplib::Request& request, httplib::Response& out) {
      ++infoHits;
      lastQuery = request.target;
      out.set_content(answer, "text/plain");
    });
    // Whatever name is asked for gets the same picture, under a content type that names no picture
    // format.
    server.Routes().Get(R"(/img/(.*))", [this](const httplib::Request&, httplib::Response& out) {
      ++imageHits;
      out.set_content(picture, "application/octet-stream");
    });
    ASSERT_TRUE(server.Start());
    files = std::make_unique<DesktopFiles>(fakes.Log(), FolderPaths{root / "data", root / "cache"});
    fakes.Clock().SetUtcNow(*DateTime::FromCalendar(2026, 3, 14, 10));
    Start(&http, files.get());
    atStart = AllFiles();  // the cash file of the start-up
    // The promotion layer appends "/cross/" itself. A slash left at the end of the host would
    // double up in the request path and miss the route above.
    game->Promotion().crossPromotionHost = server.Url("");
    while (!game->Promotion().crossPromotionHost.empty() &&
           game->Promotion().crossPromotionHost.back() == '/')
      game->Promotion().crossPromotionHost.pop_back();
  }
  // The game must end here, while `http` and `files` still exist: as members of this class they
  // are destroyed before the base fixture that holds the engine. Tests that call Stop() themselves
  // get a second call here.
  void TearDown() override { Stop(); }

  std::string ImageUrl(const std::string& name) { return server.Url("/img/" + name); }
  // Fields are separated by '|': the picture's address, the link DOWNLOAD opens, and a third field
  // that does not keep the banner from showing. Two fields are enough; one is treated as a bad
  // answer.
  void Answer(const std::string& imageName, const std::string& link = "https://example.com/app") {
    answer = ImageUrl(imageName) + "|" + link + "|extra";
  }
  // Steps frames until the routines are done with the network (a few seconds at most).
  void Settle() {
    // At most 400 pauses of 5 ms, so about two seconds plus the frames themselves. Both conditions
    // are needed, because a routine can still be running with no request pending, for instance
    // while a picture is decoded on another thread. Running out of rounds is not reported here;
    // the checks that follow have to notice.
    for (int i = 0; i < 400; ++i) {
      driver->Step();
      if (http.PendingCount() == 0 && engine->RoutineCount() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    driver->Step();
  }
  // Null when no banner is up, which is how the tests check that nothing was shown.
  Object* Banner() { return engine->FindByPath("BannerView/BG/Banner"); }
  // The lobby has a "BG" child of its own, so the name alone does not identify an alert; having a
  // "Popup/Body" does. The frame stepped at the end completes the removal before the next check.
  void CloseLobbyAlerts() {
    Object* lobby = engine->FindByPath("MainView");
    for (std::size_t i = 0; i < lobby->ChildCount(); ++i) {
      Object* child = lobby->Child(i);
      if (child->Name() == "BG" && child->FindByPath("Popup/Body") != nullptr) child->Destroy();
    }
    driver->Step();
  }
  // The bodies of the alerts open over the lobby.
  std::vector<std::string> LobbyAlerts() {
    std::vector<std::string> bodies;
    const Object* lobby = engine->FindByPath("MainView");
    for (std::size_t i = 0; i < lobby->ChildCount(); ++i) {
      const Object* child = lobby->Child(i);
      const Object* body = child->FindByPath("Popup/Body");
      // An alert already on its way out is not counted as open.
      if (child->Name() == "BG" && body != nullptr && !child->IsBeingDestroyed())
        bodies.push_back(body->GetComponent<Label>()->Text());
    }
    return bodies;
  }
  // Every file written anywhere under the test's folder since the start-up, relative to it.
  std::vector<std::string> FilesWritten() {
    // Compares names, not contents: a start-up file that is rewritten later is not listed. The
    // result keeps the sorted order of AllFiles().
    std::vector<std::string> found = AllFiles();
    std::erase_if(found, [this](const std::string& file) {
      return std::find(atStart.begin(), atStart.end(), file) != atStart.end();
    });
    return found;
  }
  std::vector<std::string> AllFiles() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path())) {
      if (entry.is_regular_file())
        found.push_back(std::filesystem::relative(entry.path(), root.Path()).string());
    }
    // Directory iteration has no defined order, and the tests compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
  }

  test::LoopbackServer server;
  test::TempFolder root;
  CurlHttp http;
  std::unique_ptr<DesktopFiles> files;
  std::string answer;
  std::string picture;
  // Atomic because the handlers count on the server's threads while the test reads on its own. The
  // plain strings nearby have no such protection, so set them before a request starts and read
  // `lastQuery` after Settle().
  std::atomic<int> infoHits{0};
  std::atomic<int> imageHits{0};
  std::string lastQuery;
  std::vector<std::string> atStart;
};

// Covers one picture's whole life: fetched, shrunk, cached, shown, followed through DOWNLOAD, then
// shown again from the cache and closed.
TEST_F(CrossPromotionBanner, WidePictureIsShrunkThenComesFromTheCache) {
  picture = PictureBytes(700, 300, true);
  Answer("promo.png");
  game->Promotion().OnCompany();
  Settle();
  EXPECT_EQ(lastQuery,
            "/cross/?title=cardwright&platform=android&lang=" + game->Promotion().Language());
  ASSERT_NE(Banner(), nullptr);
  EXPECT_TRUE(game->Promotion().isBanner);
  // The shrinking is done by the banner's scale, 640 / 770 or about 0.831, while its size stays at
  // the picture's own 700 by 300.
  EXPECT_NEAR(Banner()->LocalScale().x, 640.0f / 770.0f, 1e-4f);
  EXPECT_NEAR(Banner()->LocalScale().x, 0.83f, 0.01f);
  EXPECT_EQ(Banner()->Size(), (Vec2{700, 300}));
  Object* close = engine->FindByPath("BannerView/BG/Banner/Close");
  Object* download = engine->FindByPath("BannerView/BG/Banner/Download");
  ASSERT_NE(close, nullptr);
  ASSERT_NE(download, nullptr);
  // Positions are in the picture's unscaled units: 343 is half of 700 less 7, and 143 is half of
  // 300 less 7.
  EXPECT_EQ(close->LocalPosition().x, 343);
  EXPECT_EQ(close->LocalPosition().y, 143);
  EXPECT_EQ(download->LocalPosition().y, -70);
  EXPECT_EQ(engine->FindByPath("BannerView/BG/Banner/Download/BannerDownloadText")
                ->GetComponent<Label>()
                ->Text(),
            "DOWNLOAD");
  // The fake clock stands still during the test, so the stored time can be compared exactly.
  EXPECT_EQ(fakes.Preferences().GetString(kBanner.name, ""), fakes.Clock().UtcNow().ToText());
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{"cache/promo.png"});

  // DOWNLOAD: the link, then the popup goes.
  ASSERT_TRUE(Tap("BannerView/BG/Banner/Download"));
  driver->Step();
  EXPECT_EQ(fakes.LinkOpener().Opened(), std::vector<std::string>{"https://example.com/app"});
  EXPECT_EQ(engine->FindByPath("BannerView/BG"), nullptr);
  EXPECT_FALSE(game->Promotion().isBanner);

  // Again: the picture is read from the cache, not fetched.
  game->Promotion().OnCompany();
  Settle();
  // The service is asked again for each request; only the picture itself is saved from a second
  // download.
  EXPECT_EQ(infoHits, 2);
  EXPECT_EQ(imageHits, 1);
  ASSERT_NE(Banner(), nullptr);
  ASSERT_TRUE(Tap("BannerView/BG/Banner/Close"));
  driver->Step();
  EXPECT_EQ(engine->FindByPath("BannerView/BG"), nullptr);
  // Still the one link from the DOWNLOAD tap: closing opens nothing.
  EXPECT_EQ(fakes.LinkOpener().Opened().size(), 1u);
}

// The picture codec, noting the thread of every decode and encode.
class ThreadNotingCodec final : public IImageCodec {
 public:
  using IImageCodec::Decode;
  using IImageCodec::EncodeJpeg;
  [[nodiscard]] ImageDecodeResult Decode(std::span<const std::uint8_t> bytes,
                                         const ImageLimits& limits) const override {
    Note();
    return _codec.Decode(bytes, limits);
  }
  [[nodiscard]] ImageEncodeResult EncodePng(const RgbaImage& image) const override {
    Note();
    return _codec.EncodePng(image);
  }
  [[nodiscard]] ImageEncodeResult EncodeJpeg(const RgbaImage& image, int quality) const override {
    Note();
    return _codec.EncodeJpeg(image, quality);
  }
  // Passed on without a note, since it is neither a decode nor an encode and would upset the count
  // the test makes.
  void EndThread() const override { _codec.EndThread(); }
  // Returns a copy made under the lock, so the caller can walk it while other threads may still be
  // adding.
  std::vector<std::thread::id> Threads() const {
    const std::lock_guard lock(_mutex);
    return _threads;
  }

 private:
  // Called from whichever thread does the picture work, hence the lock. The interface's methods
  // are const, which is why the mutex and the list are mutable.
  void Note() const {
    const std::lock_guard lock(_mutex);
    _threads.push_back(std::this_thread::get_id());
  }
  SdlImageCodec _codec;
  mutable std::mutex _mutex;
  mutable std::vector<std::thread::id> _threads;
};

// A large picture would stall the frame it is decoded in: the download's decode and the cache's
// encode, and the cached copy's decode on the next request, all run off the main thread, and
// the banner still shows.
TEST_F(CrossPromotionBanner, PicturesAreDecodedAndEncodedOffTheMainThread) {
  ThreadNotingCodec noting;
  codec = &noting;
  // SetUp has already started a game with the usual codec, so it is restarted to pick up this one.
  // The new game needs its promotion host set again too.
  Stop();
  Start(&http, files.get());
  game->Promotion().crossPromotionHost = server.Url("");
  while (!game->Promotion().crossPromotionHost.empty() &&
         game->Promotion().crossPromotionHost.back() == '/')
    game->Promotion().crossPromotionHost.pop_back();
  picture = PictureBytes(400, 300, true);
  Answer("offthread.png");
  // The first round downloads, decodes and stores the picture; the second decodes the stored copy,
  // so the server sees one picture request.
  for (int request = 1; request <= 2; ++request) {
    SCOPED_TRACE(request);
    game->Promotion().OnCompany();
    Settle();
    ASSERT_NE(Banner(), nullptr);
    EXPECT_EQ(Banner()->Size(), (Vec2{400, 300}));
    ASSERT_TRUE(Tap("BannerView/BG/Banner/Close"));
    driver->Step();
  }
  EXPECT_EQ(imageHits, 1);
  const std::vector<std::thread::id> threads = noting.Threads();
  ASSERT_EQ(threads.size(), 3u);  // decode and encode of the download, decode of the copy
  // The test steps the frames itself, so its own thread is the main thread.
  for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  // `noting` is a local and is gone before TearDown runs, so the game that uses it has to stop
  // first.
  Stop();
}

TEST_F(CrossPromotionBanner, FittingPictureKeepsItsSize) {
  picture = PictureBytes(500, 400, true);
  Answer("fits.png");
  game->Promotion().OnCompany();
  Settle();
  ASSERT_NE(Banner(), nullptr);
  // Exactly 1: a picture that fits is neither shrunk nor enlarged.
  EXPECT_EQ(Banner()->LocalScale().x, 1.0f);
}

TEST_F(CrossPromotionBanner, CachedFormatFollowsTheNamesLastThreeCharacters) {
  struct Case {
    const char* name;
    bool png;
  };
  // "promo.PNG" ends in "PNG" and is stored as PNG whatever the case of its letters; "promo.jpeg"
  // ends in "peg", which is not png, and is stored as JPEG.
  for (const Case& c : {Case{"promo.PNG", true}, Case{"promo.jpeg", false}}) {
    SCOPED_TRACE(c.name);
    // Served as the other format: what is cached is encoded after the name.
    picture = PictureBytes(200, 100, !c.png);
    Answer(c.name);
    game->Promotion().OnCompany();
    Settle();
    const auto bytes = files->ReadAll(Folder::Cache, c.name);
    ASSERT_TRUE(bytes);
    // Reads the format from the stored bytes, so the file's name cannot decide the result.
    const std::optional<ImageInfo> info = ReadImageInfo(*bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, c.png ? ImageFormat::Png : ImageFormat::Jpeg);
    ASSERT_TRUE(Tap("BannerView/BG/Banner/Close"));
    driver->Step();
  }
}

TEST_F(CrossPromotionBanner, BannerAlreadyShowingOnlyFillsTheCache) {
  picture = PictureBytes(300, 200, true);
  Answer("first.png");
  game->Promotion().OnCompany();
  Settle();
  ASSERT_NE(Banner(), nullptr);
  Answer("second.png");
  game->Promotion().OnCompany();
  Settle();
  // One child means the second picture did not open a popup on top of the first, although it was
  // fetched and stored.
  EXPECT_EQ(engine->FindByPath("BannerView")->ChildCount(), 1u);
  EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"cache/first.png", "cache/second.png"}));
}

TEST_F(CrossPromotionBanner, FirstResumeOnlyStartsTheClock) {
  picture = PictureBytes(300, 200, true);
  Answer("promo.png");
  // With no time stored yet, coming back to the game stores the current time and sends no request.
  engine->Pause();
  engine->Resume();
  Settle();
  EXPECT_EQ(infoHits, 0);
  const std::string started = fakes.Preferences().GetString(kBanner.name, "");
  EXPECT_EQ(started, fakes.Clock().UtcNow().ToText());

  // Four hours on exactly: not yet. A second later: the banner.
  fakes.Clock().AdvanceSeconds(4 * 3600);
  // This resume comes at exactly 14400 seconds, and the wait must be exceeded. It must also leave
  // the stored time alone, or the resume one second later would not be due either.
  engine->Pause();
  engine->Resume();
  Settle();
  EXPECT_EQ(infoHits, 0);
  fakes.Clock().AdvanceSeconds(1);
  engine->Pause();
  engine->Resume();
  Settle();
  EXPECT_EQ(infoHits, 1);
  EXPECT_NE(Banner(), nullptr);
}

// Each case gives the service's answer, the picture served, and the files that may appear. An
// empty list means no banner at all; the two path-like names still show one, stored under a
// derived name inside the cache folder.
TEST_F(CrossPromotionBanner, BadAnswersEndCleanlyWritingNothingOutsideTheCache) {
  struct Case {
    const char* name;
    std::string answer;
    std::string picture;
    std::vector<std::string> written;
  };
  const std::string good = PictureBytes(120, 80, true);
  // Asks the cache's own naming function for the expected file. It is dereferenced unchecked, so
  // use it just for names that do get a cache file.
  const auto hashed = [this](const std::string& name) {
    return "cache/" + BannerCacheFileFor(ImageUrl(name))->fileName;
  };
  // The last case patches a valid PNG: the 8 bytes at offset 16 are the width and height in its
  // header. The replacement string is built with an explicit length because it contains zero
  // bytes, which would otherwise end it early.
  const Case cases[] = {
      {"one field", ImageUrl("a.png"), good, {}},
      {"empty first field", "|https://example.com/app", good, {}},
      {"an encoded path for a name",
       ImageUrl("..%2F..%2Fx.png") + "|https://example.com/app",
       good,
       {hashed("..%2F..%2Fx.png")}},
      {"a backslashed path for a name",
       ImageUrl("..\\..\\x.png") + "|https://example.com/app",
       good,
       {hashed("..\\..\\x.png")}},
      {"a name too short", server.Url("/img/..") + "|https://example.com/app", good, {}},
      {"an oversized answer", ImageUrl("a.png") + "|" + std::string(5000, 'x'), good, {}},
      {"not a picture",
       ImageUrl("b.png") + "|https://example.com/app",
       "<html>not found</html>",
       {}},
      {"a picture announcing a huge size",
       ImageUrl("c.png") + "|https://example.com/app",
       PictureBytes(8, 8, true).replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8)),
       {}},
  };
  bool shown = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the cache so that the listing shows what this case wrote, not what an earlier one
    // left.
    std::filesystem::remove_all(root / "cache");
    answer = c.answer;
    picture = c.picture;
    game->Promotion().OnCompany();
    Settle();
    EXPECT_EQ(FilesWritten(), c.written);
    if (c.written.empty()) {
      EXPECT_EQ(Banner(), nullptr);
      EXPECT_FALSE(game->Promotion().isBanner);
    } else {
      // A banner left open would keep the next case from showing that it opened none.
      ASSERT_TRUE(Tap("BannerView/BG/Banner/Close"));
      driver->Step();
    }
    // "banner" holds a time only once a banner was shown.
    shown = shown || !c.written.empty();
    EXPECT_EQ(fakes.Preferences().HasKey(kBanner.name), shown);
  }
  // A bad answer must also end its routine, not leave it waiting.
  EXPECT_EQ(engine->RoutineCount(), 0u);
}

TEST_F(CrossPromotionBanner, RefusedConnectionAndNoHostShowNothing) {
  game->Promotion().crossPromotionHost =
      "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
  game->Promotion().OnCompany();
  Settle();
  EXPECT_EQ(Banner(), nullptr);
  game->Promotion().crossPromotionHost.clear();
  game->Promotion().OnCompany();
  // Checked before any frame runs: with an empty host no request is sent at all, whereas a host
  // that refuses the connection has to be tried first.
  EXPECT_EQ(http.PendingCount(), 0u);
  Settle();
  EXPECT_EQ(Banner(), nullptr);
  EXPECT_TRUE(FilesWritten().empty());
  EXPECT_FALSE(fakes.Preferences().HasKey(kBanner.name));
}

// A tap on MORE GAMES always answers: the banner, or an alert saying there is none. The lobby's
// own chance and the resume check stay silent.
TEST_F(CrossPromotionBanner, TapWithoutABannerSaysSo) {
  // In `host`, "none" stands for an empty promotion host, while an empty string selects the
  // fixture's server.
  struct Case {
    const char* name;
    std::string host;  // empty: the fixture's server
    std::string answer;
    std::string picture;
  };
  const std::string good = PictureBytes(120, 80, true);
  const Case cases[] = {
      {"no service", "none", "", good},
      {"refused connection", "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()), "",
       good},
      {"one field", "", ImageUrl("a.png"), good},
      {"a name too short", "", server.Url("/img/..") + "|https://example.com/app", good},
      {"not a picture", "", ImageUrl("b.png") + "|https://example.com/app", "<html></html>"},
  };
  const std::string served = game->Promotion().crossPromotionHost;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->Promotion().crossPromotionHost = c.host.empty() ? served : c.host == "none" ? "" : c.host;
    answer = c.answer;
    picture = c.picture;
    // The silent request goes first, so an alert found after the tap can only have come from the
    // tap.
    game->Promotion().StartBannerFetch();  // the lobby's chance
    Settle();
    EXPECT_TRUE(LobbyAlerts().empty());
    game->Promotion().OnCompany();
    Settle();
    EXPECT_EQ(Banner(), nullptr);
    // Comparing the whole list also catches a second alert for the same tap.
    ASSERT_EQ(LobbyAlerts(), std::vector<std::string>{std::string(kNoPromotionBody)});
    // The next case begins by checking that no alert is open.
    CloseLobbyAlerts();
  }
  // With a banner to show, the tap shows it and nothing else.
  game->Promotion().crossPromotionHost = served;
  picture = good;
  Answer("fine.png");
  game->Promotion().OnCompany();
  Settle();
  EXPECT_NE(Banner(), nullptr);
  EXPECT_TRUE(LobbyAlerts().empty());
}

TEST_F(CrossPromotionBanner, DamagedCacheFileIsFetchedAgain) {
  picture = PictureBytes(300, 200, true);
  Answer("promo.png");
  // Planted under the very name the answer leads to, so the cache is tried first. Its bytes do not
  // decode, and the one picture request shows the fallback to the server.
  ASSERT_TRUE(files->Replace(Folder::Cache, "promo.png", AsBytes("garbage")));
  game->Promotion().OnCompany();
  Settle();
  EXPECT_EQ(imageHits, 1);
  ASSERT_NE(Banner(), nullptr);
  EXPECT_EQ(Banner()->Size(), (Vec2{300, 200}));
}

TEST_F(CrossPromotionBanner, ScreenshotOfTheBanner) {
  std::string error;
  ASSERT_TRUE(InitSdl(false, error)) << error;
  {
    // The host refers to the engine, so this block ends its life before Stop() and before SDL is
    // shut down.
    HeadlessHost host(*engine, 640, 1136, game->WIN_SIZE);
    ASSERT_TRUE(host.Ready());
    // Gives the lobby a dark green background with little red, so it cannot pass for the gold band
    // in the colour checks.
    engine->Find("MainView")->AddComponent<Image>()->SetColor({0.04f, 0.30f, 0.14f, 1});
    picture = PictureBytes(700, 300, true);
    Answer("promo.png");
    game->Promotion().OnCompany();
    Settle();
    ASSERT_NE(Banner(), nullptr);
    const std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(host.Screenshot((dir / "cross_promotion_banner.png").string(), error)) << error;
    // The picture's gold band shows at the banner's centre.
    const Vec2 at = host.WorldToPixel(Banner()->WorldTransform().Apply({0, 0}));
    const Color centre = host.Target().Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_LT(centre.b, 0.2f);
  }
  Stop();
  QuitSdl();
}

// The promotion asks for the platform the ads run as, and in the locale's language, whichever
// platform the run's configuration names.
TEST(CrossPromotionLayer, RequestNamesThePlatformOfTheAds) {
  struct Case {
    const char* adsPlatform;  // CARDWRIGHT_ADS_PLATFORM
    std::string_view query;
    const char* gameId;  // the second network's id for that platform
  };
  const Case cases[] = {
      {"iOS", "platform=ios&lang=fr", config::kVideoAdsIosGameId},
      {"Android", "platform=android&lang=fr", config::kVideoAdsAndroidGameId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adsPlatform);
    const std::map<std::string, std::string> env = {
        {"CARDWRIGHT_ADS_PLATFORM", c.adsPlatform},
        {"CARDWRIGHT_PROMO_HOST", "https://promo.example.com"},
        {"LANG", "fr_FR.UTF-8"},
    };
    std::vector<std::string> errors;
    test::EngagementFixture fixture;
    // The configuration is read from a map instead of the process environment, with null for a
    // variable that is not set, as getenv does. It has to be in place before Start().
    fixture.fakes.Config() = ConfigurationFrom(
        [&env](const char* name) -> const char* {
          const auto it = env.find(name);
          return it == env.end() ? nullptr : it->second.c_str();
        },
        true, errors);
    ASSERT_TRUE(errors.empty());
    Game& game = fixture.Start();
    // The ad network and the promotion request must agree on the platform, so both are checked in
    // the same run.
    EXPECT_EQ(fixture.fakes.VideoAds().LastGameId(), c.gameId);
    game.Promotion().OnCompany();
    FakeHttp& http = fixture.fakes.Http();
    // The fake client records the request without a server, so its address can be checked straight
    // after the tap.
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0].url,
              "https://promo.example.com/cross/?title=cardwright&" + std::string(c.query));
  }
}

// The request goes with its layer: a banner layer destroyed mid-request cancels it.
TEST(CrossPromotionLayer, RequestEndsWithTheLayer) {
  test::EngagementFixture fixture;
  Game& game = fixture.Start();
  game.Promotion().crossPromotionHost = "https://promo.example.com";
  game.Promotion().OnCompany();
  FakeHttp& http = fixture.fakes.Http();
  ASSERT_EQ(http.PendingCount(), 1u);
  EXPECT_EQ(http.Requests()[0].url,
            "https://promo.example.com/cross/?title=cardwright&platform=android&lang=" +
                game.Promotion().Language());
  // The limit on the answer's size travels with the request, so the HTTP client can apply it.
  EXPECT_EQ(http.Requests()[0].maxBodyBytes, kMaxBannerAnswerBytes);
  fixture.engine->Find("BannerView")->Destroy();
  // The cancellation is checked after a frame has run, once the destroyed layer has been dealt
  // with.
  fixture.driver->Step();
  EXPECT_EQ(http.PendingCount(), 0u);
}

}  // namespace
}  // namespace cw
