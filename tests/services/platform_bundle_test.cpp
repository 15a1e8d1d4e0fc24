/*
 * Tests the device profiles, the headless and desktop platforms and the stderr log. Profiles
 * looked up by name are compared with metrics worked out from a viewport or written by hand. The
 * platform tests act through the bundle that Services() returns, then look behind it: at the fakes
 * of the headless platform, or at the files the desktop one leaves in a temporary folder. The
 * desktop test ends its first platform before starting a second on the same folders, so the value
 * read back comes from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/desktop/desktop_platform.hpp"
#include "backends/headless/headless_platform.hpp"
#include "backends/web/viewport.hpp"
#include "services/screen_metrics.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

// A browser's viewport as a device: the screen the page makes of the same viewport.
TEST(DeviceProfiles, ABrowserViewportIsTheScreenThePageMakesOfIt) {
  struct Case {
    const char* name;
    double width;
    double height;
    double ratio;
  };
  // The name holds width, height and pixel ratio; 390x844@3 and 844x390@3 are one size in both
  // orientations.
  for (const Case& c : {Case{"360x640@2", 360, 640, 2}, Case{"390x844@3", 390, 844, 3},
                        Case{"820x1180@2", 820, 1180, 2}, Case{"844x390@3", 844, 390, 3}}) {
    SCOPED_TRACE(c.name);
    Viewport viewport;
    viewport.cssWidth = c.width;
    viewport.cssHeight = c.height;
    viewport.pixelRatio = c.ratio;
    const std::optional<ScreenMetrics> screen = FindDeviceProfile(c.name);
    ASSERT_TRUE(screen);
    EXPECT_EQ(*screen, MetricsOfViewport(viewport));
  }
  // Near misses that must give no profile: no ratio, ratios of 0, 5 and -1, a missing side, a
  // two-digit width, trailing text, a space and parts out of order.
  for (const char* name : {"360x640", "360x640@0", "360x640@5", "x640@2", "360x@2", "360x640@2x",
                           "99x640@2", "360x640@-1", "360 x640@2", "360@2x640"}) {
    EXPECT_FALSE(FindDeviceProfile(name)) << name;
  }
}

TEST(DeviceProfiles, FindByNameWithSafeAreaOnScreen) {
  const std::optional<ScreenMetrics> notch = FindDeviceProfile("phone-notch");
  ASSERT_TRUE(notch);
  // The safe area starts at 102 and is 2289 high, so it ends at 2391 and leaves 141 of the 2532
  // rows at the far edge.
  EXPECT_EQ(*notch, (ScreenMetrics{1170, 2532, 0, 102, 1170, 2289, 460.0f}));
  EXPECT_EQ(DeviceProfiles().front().name, "reference");
  for (const char* name : {"reference", "phone-tall", "tablet"})
    EXPECT_TRUE(FindDeviceProfile(name)) << name;
  // Lookup is case-sensitive.
  EXPECT_FALSE(FindDeviceProfile("Reference"));
  EXPECT_FALSE(FindDeviceProfile(""));
  for (const DeviceProfile& profile : DeviceProfiles()) {
    const ScreenMetrics& m = profile.metrics;
    EXPECT_GE(m.safeX, 0) << profile.name;
    EXPECT_GE(m.safeY, 0) << profile.name;
    EXPECT_LE(m.safeX + m.safeWidth, m.width) << profile.name;
    EXPECT_LE(m.safeY + m.safeHeight, m.height) << profile.name;
    EXPECT_GT(m.dpi, 0.0f) << profile.name;
  }
}

// What a game test does: build on fakes, act through the bundle, look at the fakes.
TEST(HeadlessPlatform, BundleReachesTheFakes) {
  HeadlessPlatform headless(*FindDeviceProfile("tablet"));
  Platform& platform = headless.Services();
  ASSERT_TRUE(platform.preferences.SetLong("Cash", 777));
  EXPECT_EQ(headless.Preferences().GetLong("Cash", 0), 777);
  ASSERT_TRUE(platform.files.Replace(Folder::Data, "playerinfolong.dat", AsBytes("x")));
  EXPECT_TRUE(headless.Files().Exists(Folder::Data, "playerinfolong.dat"));
  // One hour on gives 01:00 on 1 January 2026, so the fake clock starts at midnight.
  headless.Clock().AdvanceSeconds(3600);
  EXPECT_EQ(platform.clock.UtcNow(), DateTime::FromCalendar(2026, 1, 1, 1));
  AudioSource& effects = platform.audio.CreateSource("audioSource");
  effects.PlayOneShot(platform.audio.LoadClip("Sounds/button"), 1.0f);
  // Asserted, not just expected, because the next line indexes the first record.
  ASSERT_EQ(headless.Audio().Records().size(), 1u);
  EXPECT_EQ(headless.Audio().Records()[0].clip, "Sounds/button");
  platform.log.Error("shown to the test");
  EXPECT_EQ(headless.Log().Count("shown to the test"), 1u);
  EXPECT_EQ(platform.screen.width, 1536);
}

TEST(DesktopPlatform, StoresInTheGivenFolders) {
  test::TempFolder dir;
  DesktopOptions options;
  options.folders = {dir / "data", dir / "cache"};
  options.assetDir = dir.Path();
  {
    DesktopPlatform desktop(options);
    Platform& platform = desktop.Services();
    ASSERT_TRUE(platform.preferences.SetInt("OpenCount", 1));
    ASSERT_TRUE(platform.files.Replace(Folder::Cache, "cross.png", AsBytes("png")));
    // A real clock has no exact value to expect, so a past date serves as lower bound.
    EXPECT_GT(platform.clock.UtcNow(), *DateTime::FromCalendar(2024, 1, 1));
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "data/prefs.sqlite"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data/prefs.key"));
  EXPECT_EQ(test::ReadText(dir / "cache/cross.png"), "png");
  DesktopPlatform again(options);
  EXPECT_EQ(again.Services().preferences.GetInt("OpenCount", 0), 1);
}

TEST(StderrLog, WritesOneLinePerMessage) {
  // A temporary file stands in for stderr, so the exact bytes can be read back after the rewind.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  StderrLog log(out);
  log.Error("cannot open prefs.sqlite");
  log.Info("started");
  std::rewind(out);
  char buffer[256] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, got),
            "cardwright: error: cannot open prefs.sqlite\ncardwright: info: started\n");
}

}  // namespace
}  // namespace cw
