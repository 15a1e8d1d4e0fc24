// The banner fetch on its own: a scripted promotion service, the picture cache in memory, the
// pictures decoded on a real worker, and what the fetch hands on recorded.
#include "rewards/banner_fetcher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/fake_http.hpp"
#include "backends/headless/memory_files.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "plain_picture.hpp"
#include "rewards/cross_promotion.hpp"

namespace cw {
namespace {

// The responder compares whole URLs, so the title, platform and language in the query must match
// what Fetch() sets; any other address is answered with 404.
constexpr std::string_view kHost = "https://promo.example.com";
constexpr std::string_view kInfoUrl =
    "https://promo.example.com/cross/?title=cardwright&platform=ios&lang=fr";
constexpr std::string_view kImageUrl = "https://promo.example.com/img/promo.png";
constexpr std::string_view kLink = "https://example.com/app";

using test::PlainPng;

// A successful answer with status 200 and the text as its body bytes.
HttpResult Answer(std::string_view text) {
  return {true, 200, {text.begin(), text.end()}, {}};
}

// Joins the two routines of a fetch to fakes. FetchBannerInfo asks the service, then either shows
// a cached picture or calls download, which starts FetchBannerImage. Tests change host, info,
// picture or showing first, call Run, and then look at shown, downloads, the requests and the
// files.
class BannerFetcherTest : public ::testing::Test {
 protected:
  // What one call of show was given. The size is enough to tell the pictures apart, as the tests
  // use different sizes for the cached and the served one.
  struct Shown {
    int width = 0;
    int height = 0;
    std::string link;
  };

  BannerFetcherTest() {
    layer = engine.CreateObject("BannerView");
    // The answers are read from the members at the time of the request, so a test may replace them
    // after the fixture is built.
    http.SetResponder([this](const FakeHttp::Request& request) -> std::optional<HttpResult> {
      if (request.url == kInfoUrl) return info;
      if (request.url == kImageUrl) return HttpResult{true, 200, picture, {}};
      return HttpResult{false, 404, {}, "not found"};
    });
  }

  // Builds a new set of services and callbacks for each routine. They point into the fixture, so
  // the routines must finish while it exists.
  BannerFetch Fetch() {
    BannerFetch fetch;
    fetch.http = &http;
    fetch.files = &files;
    fetch.log = &log;
    fetch.pictures = [this]() -> PictureWorker& { return worker; };
    fetch.host = host;
    fetch.platform = "ios";
    fetch.language = "fr";
    fetch.isShowing = [this] { return showing; };
    fetch.show = [this](std::shared_ptr<const RgbaImage> image, std::string link) {
      shown.push_back({image->width, image->height, std::move(link)});
    };
    fetch.download = [this](std::string imageUrl, std::string link) {
      // Recorded first, because the next statement moves the URL away.
      downloads.push_back(imageUrl);
      // The second routine has the same owner and engine as the first, so Run counts it and waits
      // for it too.
      engine.StartRoutine(FetchBannerImage(Fetch(), std::move(imageUrl), std::move(link)), layer);
    };
    return fetch;
  }

  // Runs the fetch to its end, a few seconds at most: the service answers at each poll and the
  // worker's results come back once a frame, as the game drains them.
  void Run() {
    engine.StartRoutine(FetchBannerInfo(Fetch()), layer);
    // The bound keeps a fetch that never finishes from hanging the test; the check after the loop
    // then fails.
    for (int i = 0; i < 2000 && engine.RoutineCount() > 0; ++i) {
      // Answers and decoded pictures are handed over before the step, so that routines resumed in
      // this frame can find them.
      http.Poll();
      worker.Deliver(engine.FrameCount());
      driver.Step();
      // Decoding happens on another thread in real time. Without the pause the passes could run
      // out before a picture is done.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine.RoutineCount(), 0u);
  }

  std::vector<std::string> Urls() const {
    std::vector<std::string> urls;
    for (const FakeHttp::Request& request : http.Requests()) urls.push_back(request.url);
    return urls;
  }

  Engine engine;
  FrameDriver driver{engine};
  Object* layer = nullptr;
  FakeHttp http;
  MemoryFiles files;
  RecordingLog log;
  // Declared before worker, which is built from it and is therefore destroyed first.
  SdlImageCodec codec;
  PictureWorker worker{codec};
  std::string host{kHost};
  // The fields are separated by bars: picture address, link, then a third one. The link shown must
  // come out without the extra field or the line end.
  HttpResult info = Answer(std::string(kImageUrl) + "|" + std::string(kLink) + "|extra\n");
  std::vector<std::uint8_t> picture = PlainPng(8, 4);
  bool showing = false;
  std::vector<Shown> shown;
  std::vector<std::string> downloads;
};

TEST_F(BannerFetcherTest, DownloadsCachesAndShowsThePicture) {
  Run();
  EXPECT_EQ(Urls(), (std::vector<std::string>{std::string(kInfoUrl), std::string(kImageUrl)}));
  // The two requests carry different size limits: the short text answer has its own, and the
  // picture the one for pictures.
  EXPECT_EQ(http.Requests()[0].maxBodyBytes, kMaxBannerAnswerBytes);
  EXPECT_EQ(http.Requests()[1].maxBodyBytes, kMaxHttpPictureBytes);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].width, 8);
  EXPECT_EQ(shown[0].height, 4);
  EXPECT_EQ(shown[0].link, kLink);
  // The cache file is named after the last part of the picture's address.
  const auto cached = files.ReadAll(Folder::Cache, "promo.png");
  ASSERT_TRUE(cached.has_value());
  EXPECT_NE(DecodePicture(codec, *cached), nullptr);
}

TEST_F(BannerFetcherTest, ACachedPictureIsShownWithoutADownload) {
  // Its size differs from the 8 x 4 picture the service would send, so a width of 6 can only come
  // from the cache.
  ASSERT_TRUE(files.Replace(Folder::Cache, "promo.png", PlainPng(6, 2)));
  Run();
  EXPECT_EQ(Urls(), std::vector<std::string>{std::string(kInfoUrl)});
  EXPECT_TRUE(downloads.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].width, 6);
}

TEST_F(BannerFetcherTest, ADamagedCachedCopyIsFetchedAgain) {
  const std::vector<std::uint8_t> damaged{'n', 'o', 't', ' ', 'p', 'n', 'g'};
  ASSERT_TRUE(files.Replace(Folder::Cache, "promo.png", damaged));
  Run();
  // The bad copy is reported once, downloaded anew, shown and replaced in the cache.
  EXPECT_EQ(log.Count("is not a picture"), 1u);
  EXPECT_EQ(downloads, std::vector<std::string>{std::string(kImageUrl)});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].width, 8);
  EXPECT_NE(files.ReadAll(Folder::Cache, "promo.png"), damaged);
}

TEST_F(BannerFetcherTest, APictureArrivingWhileABannerShowsIsOnlyCached) {
  // The download still runs to its end and fills the cache; only the call of show is left out.
  showing = true;
  Run();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(files.Exists(Folder::Cache, "promo.png"));
}

// Every way the fetch ends without a banner, and what it asked for before it did.
TEST_F(BannerFetcherTest, FailuresEndTheFetchWithoutABanner) {
  // Without info the service gives a proper answer naming the picture and the link. The count in
  // requests covers both the info and the picture request.
  struct Case {
    const char* name;
    std::string host;
    std::optional<HttpResult> info;
    std::vector<std::uint8_t> picture;
    std::size_t requests;
    const char* logged;  // empty: nothing to look for
  };
  // An empty host ends the fetch before it asks for anything. An unusable answer ends it after one
  // request, as does a picture address whose file name is the single letter a. Only the last case
  // gets as far as the picture, so nothing from an earlier case is in the cache by then.
  const std::vector<Case> cases = {
      {"no service", "", std::nullopt, PlainPng(8, 4), 0, ""},
      {"no answer", std::string(kHost), HttpResult{false, 0, {}, "timed out"}, PlainPng(8, 4), 1,
       "no answer from the promotion service: timed out"},
      {"not a banner", std::string(kHost), Answer("just one field"), PlainPng(8, 4), 1,
       "not a banner"},
      {"name too short", std::string(kHost), Answer("https://promo.example.com/a|x"),
       PlainPng(8, 4), 1, ""},
      {"picture not a picture", std::string(kHost), std::nullopt, {1, 2, 3}, 2, "is not a picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds a reference to this case, which is valid because Run finishes the fetch within the
    // same pass.
    http.SetResponder([&c](const FakeHttp::Request& request) -> std::optional<HttpResult> {
      if (request.url == kInfoUrl)
        return c.info ? *c.info : Answer(std::string(kImageUrl) + "|" + std::string(kLink));
      return HttpResult{true, 200, c.picture, {}};
    });
    host = c.host;
    // The fake keeps its requests from case to case, so only the difference belongs to this one.
    const std::size_t before = http.Requests().size();
    Run();
    EXPECT_EQ(http.Requests().size() - before, c.requests);
    EXPECT_TRUE(shown.empty());
    if (*c.logged != '\0') {
      EXPECT_GE(log.Count(c.logged), 1u);
    }
  }
}

}  // namespace
}  // namespace cw
