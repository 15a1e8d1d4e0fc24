/*
 * Runs text scripts that tap, drag, wait, dump and ask for hints, and checks their effects on the
 * scene, the output and the error messages. The fixture tests feed a script to a runner inside the
 * test process, over a small tree of two buttons. The executable tests write the script to a file,
 * start the built program on it and examine its printed text and exit status.
 */
#include "backends/headless/script_runner.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "widgets/image.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

// Members are built in declaration order, so the engine must stay ahead of the driver and the
// runner that take it. The framework builds a new fixture for each test, which is why frame counts
// and clicks start from zero.
class ScriptTest : public ::testing::Test {
 protected:
  Engine engine;
  FrameDriver driver{engine};
  ScriptRunner runner{engine, driver, nullptr};
  std::ostringstream out;
  std::ostringstream err;
  int clicks = 0;

  void SetUp() override {
    Object* view = engine.CreateObject("GameView");
    Object* bg = view->CreateChild("BG");
    bg->SetSize({640, 1136});
    Object* safe = bg->CreateChild("Safe Box");
    // Both buttons have the same name, so a plain path reaches the first and "#1" is needed for
    // the second.
    for (int i = 0; i < 2; ++i) {
      Object* button = safe->CreateChild("Deal");
      button->AddComponent<Image>();
      button->SetLocalPosition(static_cast<float>(i) * 200, 0);
      // The first button adds 1 and the second 100, so the total tells which were hit: 101 means
      // one tap on each.
      button->AddComponent<Button>()->AddListener([this, i] { clicks += i == 0 ? 1 : 100; });
    }
  }
  int Run(const std::string& script) {
    std::istringstream in(script);
    return runner.Run(in, out, err);
  }
};

TEST_F(ScriptTest, TapsByPathAndPicksRepeatedNames) {
  EXPECT_EQ(Run("# a comment\n\ntap GameView/BG/Safe Box/Deal\ntap GameView/BG/Safe Box/Deal#1\n"),
            0);
  EXPECT_EQ(clicks, 101);
  EXPECT_EQ(engine.FrameCount(), 4);
}

TEST_F(ScriptTest, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Messages are matched as substrings, so an entry may give only the beginning of the expected
  // text.
  const Case cases[] = {
      {"frames 1\nfly away\n", "script line 2: unknown command"},
      {"tap GameView/BG/Nothing\n", "script line 1: no object at path \"GameView/BG/Nothing\""},
      {"wait soon\n", "script line 1: wait needs"},
      {"frames -3\n", "script line 1: frames needs"},
      {"dump Nowhere\n", "script line 1: no object"},
      {"drag GameView/BG/Safe Box/Deal\n", "script line 1: drag needs at least two paths"},
      {"screenshot x.png\n", "script line 1: screenshots are not available"},
      {"hint\n", "script line 1: hints are not available here"},
      // Past the bounds: a day of game time, ten million frames. None of them runs a frame.
      {"wait 1e10\n", "script line 1: wait needs a number of seconds from 0 to 86400"},
      {"wait 86400.5\n", "script line 1: wait needs"},
      {"wait nan\n", "script line 1: wait needs"},
      {"wait inf\n", "script line 1: wait needs"},
      {"wait -1\n", "script line 1: wait needs"},
      {"frames 2000000000\n", "script line 1: frames needs a whole number from 0 to 10000000"},
      {"frames 10000001\n", "script line 1: frames needs"},
      {"frames 99999999999\n", "script line 1: frames needs"},
  };
  for (const Case& c : cases) {
    // The stream is shared by all cases; without clearing it, an earlier message could satisfy a
    // later search.
    err.str({});
    EXPECT_EQ(Run(c.script), ScriptRunner::kErrorStatus) << c.script;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_EQ(engine.FrameCount(), 1);  // only the first script's "frames 1"
}

TEST_F(ScriptTest, QuitStopsWaitRunsTimeAndSeedIsReproducible) {
  // The last line names no existing object and would fail the script, so the status 0 shows that
  // quit ended the run before it.
  EXPECT_EQ(Run("wait 0.5\nseed 7\nquit\ntap nothing at all\n"), 0);
  EXPECT_NEAR(engine.Time(), 0.5, 1e-9);
  // Drawing advances the generator. Seeding with 7 again must bring it back to the same point, so
  // the next draw repeats this one.
  const int first = engine.Random().Range(0, 1000000);
  Run("seed 7\n");
  EXPECT_EQ(engine.Random().Range(0, 1000000), first);
}

TEST_F(ScriptTest, PauseAndResumeReachTheListener) {
  struct Listener : EngineListener {
    std::string log;
    void OnPause(bool paused) override { log += paused ? "P" : "R"; }
  } listener;
  engine.SetListener(&listener);
  EXPECT_EQ(Run("pause\nframes 5\nresume\n"), 0);
  EXPECT_EQ(listener.log, "PR");
  EXPECT_EQ(engine.FrameCount(), 0);  // a paused application runs no frames
}

TEST_F(ScriptTest, DragWalksAcrossPathsWithSpaces) {
  // "Safe Box" holds a space of its own, so the paths cannot be told apart by splitting at every
  // space. The second form marks the boundary with " > " instead.
  EXPECT_EQ(Run("drag GameView/BG/Safe Box/Deal GameView/BG/Safe Box/Deal#1\n"), 0);
  EXPECT_EQ(clicks, 0);  // a drag is not a tap
  EXPECT_EQ(Run("drag GameView/BG/Safe Box/Deal > GameView/BG/Safe Box/Deal#1\n"), 0);
}

TEST_F(ScriptTest, DumpShowsTheTree) {
  // Only the second button is disabled; the dump starts at their parent, so it must reach down to
  // the children to show this.
  engine.FindByPath("GameView/BG/Safe Box/Deal#1")->GetComponent<Button>()->SetInteractable(false);
  EXPECT_EQ(Run("dump GameView/BG/Safe Box\n"), 0);
  const std::string json = out.str();
  EXPECT_NE(json.find("\"name\":\"Safe Box\""), std::string::npos);
  EXPECT_NE(json.find("\"position\":[200,0,0]"), std::string::npos);
  EXPECT_NE(json.find("\"interactable\":false"), std::string::npos);
  EXPECT_NE(json.find("\"sprite\":\"\""), std::string::npos);
}

// The hint's text goes out as one line; a refusal stops the script at its line.
TEST_F(ScriptTest, HintPrintsWhatTheHookGivesOrStopsWithItsReason) {
  bool dealt = true;
  int asked = 0;
  // The hook returns true with the text to print in json, or false with the reason in error.
  runner.SetHint([&](std::string& json, std::string& error) {
    ++asked;
    if (!dealt) {
      error = "no dealt hand";
      return false;
    }
    json = "{\"best\": \"01---\"}";
    return true;
  });
  EXPECT_EQ(Run("hint\nhint\n"), 0);
  EXPECT_EQ(out.str(), "{\"best\": \"01---\"}\n{\"best\": \"01---\"}\n");
  dealt = false;
  EXPECT_EQ(Run("frames 1\nhint\nframes 1\n"), ScriptRunner::kErrorStatus);
  EXPECT_NE(err.str().find("script line 2: no dealt hand"), std::string::npos) << err.str();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(engine.FrameCount(), 1);
  EXPECT_EQ(Run("hint now\n"), ScriptRunner::kErrorStatus);  // takes no argument
  // Still 3: the stray argument is rejected before the hook is asked.
  EXPECT_EQ(asked, 3);
}

// The built executable, driven through standard input like any automation would.
// Each test writes its own script file: ctest runs them side by side.
std::string RunExecutable(const std::string& name, const std::string& script, int& code) {
  const std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / "script_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path input = dir / (name + ".txt");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(input) << script;
  // 2>&1 joins error output to standard output, so the returned text holds both the dumps and the
  // script errors.
  const std::string command =
      std::string(CW_EXECUTABLE) + " --headless --gallery --script " + input.string() + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // This is the wait status from pclose, not the plain exit code: callers need WIFEXITED and
    // WEXITSTATUS to read a non-zero one. If popen fails, code keeps the caller's value.
    code = pclose(pipe);
  }
  return output;
}

TEST(HeadlessExecutable, TapChangesWhatDumpShowsAndScreenshotIsWritten) {
  const std::filesystem::path shot =
      std::filesystem::path(CW_TEST_BINARY_DIR) / "script_test" / "shot.png";
  // A picture left by an earlier run would make the existence check below pass without a new one
  // being written.
  std::filesystem::remove(shot);
  // Starts as a failure, so a program that could not be launched does not look like a status of 0.
  int code = -1;
  const std::string output = RunExecutable("tap",
                                           "dump MainView/Gallery/Counter\n"
                                           "tap MainView/Gallery/DealButton\n"
                                           "tap MainView/Gallery/DisabledButton\n"
                                           "dump MainView/Gallery/Counter\n"
                                           "screenshot " +
                                               shot.string() + "\n",
                                           code);
  EXPECT_EQ(code, 0) << output;
  // The two dumps surround the taps. Only the enabled button counts, so two taps take the counter
  // from 0 to 1; the order of the matches shows that the change came between the dumps.
  const std::size_t before = output.find("\"text\":\"TAPS: 0\"");
  const std::size_t after = output.find("\"text\":\"TAPS: 1\"");
  EXPECT_NE(before, std::string::npos) << output;
  EXPECT_NE(after, std::string::npos) << output;
  EXPECT_LT(before, after);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST(HeadlessExecutable, BadLineFailsTheRun) {
  int code = 0;
  const std::string output =
      RunExecutable("bad", "frames 1\ntap MainView/Gallery/NoSuchButton\nquit\n", code);
  // The exit status has a meaning only if the program ended by itself rather than by a signal.
  ASSERT_TRUE(WIFEXITED(code)) << output;
  EXPECT_EQ(WEXITSTATUS(code), 2) << output;
  EXPECT_NE(output.find("script line 2"), std::string::npos) << output;
}

}  // namespace
}  // namespace cw
