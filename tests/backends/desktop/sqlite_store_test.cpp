/*
 * Checks the shared SQLite helpers: moving a damaged database aside, opening one with a schema,
 * and running statements. MoveDatabaseAside and OpenCheckedDatabase are tested alone first, then
 * OpenSqliteStore shows a damaged file moved away and a fresh database opened in one call. An open
 * result hands the connection to the caller, so the tests close it with sqlite3_close after their
 * statements are gone.
 */
#include "backends/desktop/sqlite_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace cw {
namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS items(id INTEGER PRIMARY KEY);";

void WriteText(const std::string& path, const std::string& text) {
  test::WriteBytes(path, {text.begin(), text.end()});
}

TEST(SqliteStoreTest, MoveAsideTakesTheNextFreeNameAndBringsItsJournals) {
  struct Case {
    std::vector<std::string> taken;
    std::string expected;
  };
  // The lowest free name wins: with only .corrupt-1 taken, the plain .corrupt is still chosen.
  const Case cases[] = {
      {{}, ".corrupt"},
      {{".corrupt"}, ".corrupt-1"},
      {{".corrupt", ".corrupt-1"}, ".corrupt-2"},
      {{".corrupt-1"}, ".corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    test::TempFolder folder;
    const std::string path = folder / "store.sqlite";
    WriteText(path, "damaged");
    // Each side file holds its own suffix as text, so a swap between them would show. They must
    // travel with the database because SQLite finds them by its name; left behind, they could be
    // matched with a new file at the old path.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) WriteText(path + suffix, suffix);
    for (const std::string& taken : c.taken) WriteText(path + taken, "earlier " + taken);

    const SqliteMoveResult moved = MoveDatabaseAside(path);
    ASSERT_TRUE(moved.ok) << moved.error;
    EXPECT_EQ(moved.movedTo, path + c.expected);
    EXPECT_EQ(test::ReadText(path + c.expected), "damaged");
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
      EXPECT_EQ(test::ReadText(path + c.expected + suffix), suffix);
    }
    // Files set aside earlier must keep their content, since a plain rename could silently replace
    // them.
    for (const std::string& taken : c.taken) {
      EXPECT_EQ(test::ReadText(path + taken), "earlier " + taken);
    }
  }
}

TEST(SqliteStoreTest, MoveAsideOfAMissingFileFails) {
  test::TempFolder folder;
  const SqliteMoveResult moved = MoveDatabaseAside(folder / "absent.sqlite");
  EXPECT_FALSE(moved.ok);
  EXPECT_TRUE(moved.movedTo.empty());
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(moved.error.rfind("cannot move the damaged store aside: ", 0), 0u) << moved.error;
}

TEST(SqliteStoreTest, OpeningTellsDamageFromOtherFailures) {
  test::TempFolder folder;
  const std::string good = folder / "good.sqlite";
  SqliteOpenResult opened = OpenCheckedDatabase(good, kSchema, 0);
  ASSERT_EQ(opened.outcome, SqliteOpenOutcome::Opened) << opened.error;
  ASSERT_NE(opened.db, nullptr);
  EXPECT_TRUE(opened.error.empty());
  {
    // The inner block ends the statement before sqlite3_close, which refuses to close a connection
    // with unfinalized statements.
    SqliteStatement insert(opened.db, "INSERT INTO items(id) VALUES(?1)");
    EXPECT_TRUE(insert.Bind(1, std::int64_t{7}).Run()) << insert.Error();
  }
  sqlite3_close(opened.db);

  const std::string garbage = folder / "garbage.sqlite";
  WriteText(garbage, std::string(4096, 'Z'));
  opened = OpenCheckedDatabase(garbage, kSchema, 0);
  EXPECT_EQ(opened.outcome, SqliteOpenOutcome::Damaged);
  EXPECT_EQ(opened.db, nullptr);
  EXPECT_FALSE(opened.error.empty());

  // Under a file, not a folder: nothing can be created, and nothing is damaged.
  WriteText(folder / "blocked", "a file");
  opened = OpenCheckedDatabase(folder / "blocked/store.sqlite", kSchema, 200);
  EXPECT_EQ(opened.outcome, SqliteOpenOutcome::Failed);
  EXPECT_EQ(opened.db, nullptr);
  EXPECT_FALSE(opened.error.empty());
}

TEST(SqliteStoreTest, AStoreOverADamagedFileStartsAfreshAndKeepsTheOldOne) {
  test::TempFolder folder;
  const std::string path = folder / "sub/store.sqlite";
  std::filesystem::create_directories(folder / "sub");
  WriteText(path, std::string(4096, 'Z'));
  const SqliteStoreResult store = OpenSqliteStore(path, kSchema, 0);
  ASSERT_NE(store.db, nullptr) << store.error;
  EXPECT_TRUE(store.error.empty());
  EXPECT_EQ(store.movedAside, path + ".corrupt");
  EXPECT_EQ(test::ReadText(path + ".corrupt"), std::string(4096, 'Z'));
  {
    // A successful count proves that the schema was run on the new file, not just that a file
    // exists.
    SqliteStatement count(store.db, "SELECT count(*) FROM items");
    ASSERT_EQ(count.Step(), SQLITE_ROW) << count.Error();
    EXPECT_EQ(count.Int(0), 0);
  }
  sqlite3_close(store.db);
}

TEST(SqliteStoreTest, AStatementKeepsItsFirstFailure) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    SqliteStatement broken(db, "SELECT FROM nowhere");
    // The SQL names no column to select, so preparing it fails; Step and Run then report that
    // error.
    EXPECT_EQ(broken.Code(), SQLITE_ERROR);
    EXPECT_EQ(broken.Step(), SQLITE_ERROR);
    EXPECT_FALSE(broken.Run());
  }
  {
    // A bind past the last parameter fails; the statement never runs.
    SqliteStatement select(db, "SELECT ?1");
    // Only ?1 exists, so binding index 2 gives SQLITE_RANGE. The valid bind after it must not
    // clear that code.
    select.Bind(2, std::string_view("x")).Bind(1, 1.5);
    EXPECT_EQ(select.Step(), SQLITE_RANGE);
    EXPECT_EQ(select.Code(), SQLITE_RANGE);
  }
  {
    SqliteStatement select(db, "SELECT ?1, ?2, NULL");
    ASSERT_EQ(select.Bind(1, std::string_view("text")).Bind(2, 2.5).Step(), SQLITE_ROW);
    EXPECT_EQ(select.Text(0), "text");
    EXPECT_EQ(select.Real(1), 2.5);
    EXPECT_EQ(select.Text(2), "");
    EXPECT_EQ(select.Step(), SQLITE_DONE);
  }
  sqlite3_close(db);
}

TEST(SqliteStoreTest, DamageCodesIncludeTheirExtendedForms) {
  EXPECT_TRUE(IsSqliteDamage(SQLITE_CORRUPT));
  EXPECT_TRUE(IsSqliteDamage(SQLITE_NOTADB));
  // An extended code keeps the primary one in its low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 255 is 11, SQLITE_CORRUPT.
  EXPECT_TRUE(IsSqliteDamage(SQLITE_CORRUPT_VTAB));
  EXPECT_FALSE(IsSqliteDamage(SQLITE_BUSY));
  EXPECT_FALSE(IsSqliteDamage(SQLITE_CANTOPEN));
}

}  // namespace
}  // namespace cw
