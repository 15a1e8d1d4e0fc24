#include "engine/sprite.hpp"

#include <gtest/gtest.h>

#include "cw_config.hpp"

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

}  // namespace
}  // namespace cw
