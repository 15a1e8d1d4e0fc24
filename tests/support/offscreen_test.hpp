#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/headless/headless_host.hpp"
#include "backends/sdl/offscreen.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"

namespace cw::test {

// A picture test: SDL without a window, an engine drawn off screen at the reference size, and
// its frame driver. A fixture that adds to it drops its own parts first in its TearDown.
class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr Vec2 kSize{640, 1136};  // the reference screen, in layout units

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(InitSdl(false, error)) << error;
    engine = std::make_unique<Engine>();
    host = std::make_unique<HeadlessHost>(*engine, 640, 1136, kSize);
    ASSERT_TRUE(host->Ready());
    driver = std::make_unique<FrameDriver>(*engine);
  }
  void TearDown() override {
    driver.reset();
    host.reset();
    engine.reset();
    QuitSdl();
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<FrameDriver> driver;
};

}  // namespace cw::test
