#include <gtest/gtest.h>

#include <string>

#include "command_runner.hpp"

namespace cw::app {
namespace {

// The widget page of the gallery, driven headless the way a player would: flip the cards,
// stroke across three of them, count, open the confirm dialog and answer it.
struct DeviceCase {
  const char* device;
  const char* popupPosition;  // the dialog panel's centre, over the banner strip
};

class WidgetGallery : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(WidgetGallery, FlipsCardsCountsAndAnswersADialog) {
  const DeviceCase& c = GetParam();
  const std::string page = "GameView/Widgets/Safe Box/";
  const std::string script =
      "frames 2\n"
      "tap MainView/Gallery/WidgetsButton\n"
      "tap " +
      page +
      "Buttons/FlipButton\n"
      "wait 0.5\n"
      "dump " +
      page +
      "Cards0 Panel/Card1\n"
      "dump " +
      page +
      "Cards0 Panel/Card5\n"
      "drag " +
      page + "Cards0 Panel/Card2 > " + page +
      "Cards0 Panel/Card4\n"
      "dump " +
      page +
      "Cards0 Panel\n"
      "tap " +
      page +
      "Buttons/CountButton\n"
      "wait 0.35\n"
      "dump " +
      page +
      "Win\n"
      "tap " +
      page +
      "Buttons/ConfirmButton\n"
      "dump GameView/BG/Popup\n"
      "tap GameView/BG/Popup/Ok\n"
      "frames 1\n"
      "dump " +
      page +
      "Answer\n"
      "dump GameView\n";
  const testing::CommandResult result = testing::RunCardwright(
      std::string("--headless --gallery --device ") + c.device + " --script -", script,
      std::string("widgets_") + c.device);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string& out = result.out;
  // Both cards turned face up; the joker through its midpoint name.
  EXPECT_NE(out.find("\"name\":\"Card1\",\"active\":true,\"activeInHierarchy\":true,\"position\":"
                     "[-250,0,70]"),
            std::string::npos);
  EXPECT_NE(out.find("\"sprite\":\"Images/Cards/03_14\""), std::string::npos);
  EXPECT_NE(out.find("\"sprite\":\"Images/Cards/0\""), std::string::npos);
  // The stroke held cards 2, 3 and 4: three HELD markers.
  const std::size_t rowAt = out.find("{\"name\":\"Cards0 Panel\"");
  ASSERT_NE(rowAt, std::string::npos);
  const std::string row = out.substr(rowAt, out.find('\n', rowAt) - rowAt);
  std::size_t held = 0;
  for (std::size_t at = row.find("\"sprite\":\"Images/txt_held\""); at != std::string::npos;
       at = row.find("\"sprite\":\"Images/txt_held\"", at + 1)) {
    ++held;
  }
  EXPECT_EQ(held, 3u);
  // Three counting steps of 7 by 0.35 s.
  EXPECT_NE(out.find("\"text\":\"21\""), std::string::npos);
  EXPECT_NE(out.find(std::string("\"name\":\"Popup\",\"active\":true,\"activeInHierarchy\":true,"
                                 "\"position\":") +
                     c.popupPosition),
            std::string::npos)
      << out.substr(0, 2000);
  EXPECT_NE(out.find("\"text\":\"ANSWER: YES\""), std::string::npos);
  // The dialog is gone: only the page is left on the root.
  const std::string tree = out.substr(out.rfind("{\"name\":\"GameView\""));
  EXPECT_EQ(tree.find("\"name\":\"BG\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Devices, WidgetGallery,
                         ::testing::Values(DeviceCase{"reference", "[0,85.2,0]"},
                                           DeviceCase{"phone-notch", "[0,60.1"}),
                         [](const auto& param) {
                           std::string name = param.param.device;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace cw::app
