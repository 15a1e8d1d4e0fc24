#include "ui/screen_changes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cw::ui {
namespace {

TEST(ScreenChanges, NothingChangesUntilAppliedThenAllInOrderWithWhatTheyAsk) {
  ScreenChanges changes;
  std::vector<std::string> done;
  changes.Queue([&] { done.push_back("table"); });
  changes.Queue([&] {
    done.push_back("options");
    // Asked while applying: it comes in the same pass, after what was already waiting.
    changes.Queue([&] { done.push_back("history"); });
  });
  changes.Queue([&] { done.push_back("alert"); });
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(changes.Pending());
  changes.Apply();
  EXPECT_EQ(done, (std::vector<std::string>{"table", "options", "alert", "history"}));
  EXPECT_FALSE(changes.Pending());
  // Applied changes are gone: a second pass does nothing.
  changes.Apply();
  EXPECT_EQ(done.size(), 4u);
}

}  // namespace
}  // namespace cw::ui
