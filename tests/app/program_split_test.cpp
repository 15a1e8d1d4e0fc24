// `cardwright` runs its commands without the game's libraries and hands everything else to the
// game's own program beside it.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_runner.hpp"
#include "commands.hpp"
#include "support/temp_folder.hpp"

namespace cw::app {
namespace {

// The shared libraries an ELF executable names (its DT_NEEDED entries); empty when the file is
// not a 64-bit ELF file or has no dynamic section.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header) return names;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
    return names;
  }
  auto section = [&](std::size_t i) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + i * header.e_shentsize;
    if (at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size &&
         at + sizeof(Elf64_Dyn) <= bytes.size();
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry{};
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size()) {
        names.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
      }
    }
  }
  return names;
}

bool NamesLibrary(const std::vector<std::string>& needed, const std::string& prefix) {
  for (const std::string& name : needed) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(ProgramSplit, CommandsLoadNeitherSdlNorCurl) {
  const std::vector<std::string> commands = NeededLibraries(CW_EXECUTABLE);
  const std::string game =
      (std::filesystem::path(CW_EXECUTABLE).parent_path() / kGameProgram).string();
  const std::vector<std::string> gameNeeds = NeededLibraries(game);
  ASSERT_FALSE(commands.empty());
  // The reading of the dynamic section is right: the game does name them.
  EXPECT_TRUE(NamesLibrary(gameNeeds, "libSDL2-2.0")) << game;
  EXPECT_TRUE(NamesLibrary(gameNeeds, "libcurl")) << game;
  for (const char* heavy : {"libSDL2", "libcurl", "libfreetype", "libpng"}) {
    EXPECT_FALSE(NamesLibrary(commands, heavy)) << CW_EXECUTABLE << " names " << heavy;
  }
}

TEST(ProgramSplit, GameRunsThroughTheCommandExecutable) {
  // An unknown option reaches the game's own parser, whose usage and status come back whole.
  const testing::CommandResult result = testing::RunCardwright("--no-such-option", "", "unknown");
  EXPECT_EQ(result.exitCode, kUsageStatus);
  EXPECT_NE(result.err.find("unknown option --no-such-option"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("usage: cardwright"), std::string::npos) << result.err;
}

TEST(ProgramSplit, MissingGameProgramIsReported) {
  const cw::test::TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string alone = folder / "cardwright";
  std::filesystem::copy_file(CW_EXECUTABLE, alone);
  std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
  const std::string command =
      "'" + alone + "' --headless > /dev/null 2> '" + (folder / "err") + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = testing::ReadAll(folder / "err");
  EXPECT_NE(err.find("cannot start the game"), std::string::npos) << err;
  EXPECT_NE(err.find(folder / kGameProgram), std::string::npos) << err;
  // The commands need nothing beside them.
  const std::string rules =
      "'" + alone + "' rules table jacks_or_better > '" + (folder / "out") + "'";
  EXPECT_EQ(std::system(rules.c_str()), 0);
  EXPECT_EQ(testing::ReadAll(folder / "out").substr(0, 2), "0\t");
}

}  // namespace
}  // namespace cw::app
