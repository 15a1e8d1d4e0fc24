/*
 * Runs the SQLite notification store against real files and checks what a caller sees through it,
 * what has reached the disk, and what is left after a close, a kill or damage. The fixture gives a
 * test its own temporary folder and holds at most one store, which Open replaces with a fresh one
 * on the same folder. CommittedRows and Entries look at that folder from outside the store, so
 * work still held back can be told from work committed. Time is passed in as ticks around a fixed
 * moment, so results do not depend on the machine's clock.
 */
#include "backends/desktop/sqlite_notifications.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace cw {
namespace {

namespace fs = std::filesystem;

// Ticks are 100 nanoseconds: 3,600 seconds of 10,000,000 ticks make 36,000,000,000.
constexpr std::int64_t kHour = 36'000'000'000;
constexpr std::int64_t kNow = 638'400'000'000'000'000;  // a day in 2024

// Reminder puts this channel's id into what it builds, so a test must register the channel before
// its first Send or the Send is refused.
const NotificationChannel kChannel{"default_channel", "Default Channel", "Generic notifications",
                                   NotificationImportance::Default};

// Varies only what the tests tell notifications apart by: id, fire time and text. The initialiser
// is positional, so its order must follow the fields of Notification.
Notification Reminder(int id, std::int64_t fireTicks, std::string text = "Come back") {
  return Notification{id,       "Cardwright", std::move(text), "icon_0",
                      "icon_1", kChannel.id,  fireTicks};
}

// Replaces the whole content. The stream closes on return, so the bytes are in place before a
// store is opened on the path.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SqliteNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six trailing X's and overwrites them in place, so the folder name is taken
    // from the same string after the call.
    std::string pattern = (fs::path(::testing::TempDir()) / "cw-notifications-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
  }
  void TearDown() override {
    // The store must close before its folder goes, because closing may still commit and put a file
    // there.
    _service.reset();
    std::error_code ignored;
    fs::remove_all(_folder, ignored);
  }

  // The old store is destroyed before the new one is built; assigning straight from make_unique
  // would have both open on one file for a moment, and the new one would miss what the old commits
  // on closing. A reference returned earlier dangles after the next call.
  SqliteNotifications& Open() {
    _service.reset();
    _service = std::make_unique<SqliteNotifications>(_folder);
    return *_service;
  }
  fs::path StorePath() const { return _folder / SqliteNotifications::kFileName; }

  fs::path _folder;
  std::unique_ptr<SqliteNotifications> _service;
};

TEST_F(SqliteNotificationsTest, ScheduleSurvivesReopening) {
  {
    SqliteNotifications& service = Open();
    ASSERT_TRUE(service.IsAvailable()) << service.LastError();
    ASSERT_TRUE(service.RegisterChannel(kChannel));
    ASSERT_TRUE(service.Send(Reminder(24, kNow + 72 * kHour, "first")));
    // The quotes, the SQL fragment and the four-byte emoji would break a statement made by pasting
    // the text in; the same bytes are expected back after reopening.
    ASSERT_TRUE(
        service.Send(Reminder(3, kNow + 72 * kHour, "🎉 it's \"Deuces\"'); DROP TABLE x;--")));
    ASSERT_TRUE(service.Send(Reminder(8, kNow + 2160 * kHour)));
    // The same id again replaces, in text and in time.
    ASSERT_TRUE(service.Send(Reminder(24, kNow + 10 * kHour, "second")));
    ASSERT_TRUE(service.Cancel(8));
  }
  SqliteNotifications& service = Open();
  ASSERT_TRUE(service.IsAvailable());
  EXPECT_EQ(service.Status(24, kNow), NotificationStatus::Scheduled);
  EXPECT_EQ(service.Status(3, kNow), NotificationStatus::Scheduled);
  EXPECT_EQ(service.Status(8, kNow), NotificationStatus::Unknown);

  // Id 24 was first sent for 72 hours ahead, the same time as id 3, and then replaced with 10
  // hours, so its place at the front shows that the new time is the one sorted by.
  const std::vector<HeldNotification> all = service.List(kNow);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].notification.id, 24);  // earliest first
  EXPECT_EQ(all[0].notification.text, "second");
  EXPECT_EQ(all[0].notification.fireTimeTicks, kNow + 10 * kHour);
  EXPECT_EQ(all[1].notification.id, 3);
  EXPECT_EQ(all[1].notification.text, "🎉 it's \"Deuces\"'); DROP TABLE x;--");
  EXPECT_EQ(all[1].notification.title, "Cardwright");
  EXPECT_EQ(all[1].notification.smallIcon, "icon_0");
  EXPECT_EQ(all[1].notification.largeIcon, "icon_1");
  EXPECT_EQ(all[1].notification.channel, "default_channel");

  ASSERT_EQ(service.Channels().size(), 1u);
  EXPECT_EQ(service.Channels()[0].description, "Generic notifications");
  EXPECT_EQ(service.Channels()[0].importance, NotificationImportance::Default);
}

// A batch's changes show at once and last together: ended, they survive reopening; a store closed
// before the end (a kill mid-batch) keeps what it held before the batch, none of it.
TEST_F(SqliteNotificationsTest, ABatchLastsWholeOrNotAtAll) {
  SqliteNotifications& first = Open();
  ASSERT_TRUE(first.RegisterChannel(kChannel));
  ASSERT_TRUE(first.Send(Reminder(1, kNow + kHour, "before")));
  // The completed round comes first and puts "before" back at its end, since the interrupted round
  // expects to find exactly that row. Open inside the loop ends the life of the store behind the
  // reference above.
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "ended" : "cut short");
    SqliteNotifications& service = Open();
    ASSERT_TRUE(service.BeginBatch());
    EXPECT_FALSE(service.BeginBatch());  // batches do not nest
    ASSERT_TRUE(service.Cancel(1));
    // Ids 2 to 30 are 29 notifications, and id 1 has just been cancelled, hence 29 in the list.
    for (int id = 2; id <= 30; ++id) ASSERT_TRUE(service.Send(Reminder(id, kNow + id * kHour)));
    EXPECT_EQ(service.List(kNow).size(), 29u);
    EXPECT_EQ(service.Status(1, kNow), NotificationStatus::Unknown);
    if (ended) {
      ASSERT_TRUE(service.EndBatch());
      EXPECT_FALSE(service.EndBatch());  // nothing left to end
    }
    // In the second round the batch is still open here, so the old store is closed in the middle
    // of it.
    SqliteNotifications& reopened = Open();
    const std::vector<HeldNotification> held = reopened.List(kNow);
    if (ended) {
      EXPECT_EQ(held.size(), 29u);
      EXPECT_EQ(reopened.Status(1, kNow), NotificationStatus::Unknown);
      // Back to the state before the next round.
      ASSERT_TRUE(reopened.CancelAll());
      ASSERT_TRUE(reopened.Send(Reminder(1, kNow + kHour, "before")));
    } else {
      ASSERT_EQ(held.size(), 1u);
      EXPECT_EQ(held[0].notification.text, "before");
    }
  }
}

// Rows as another connection to the file sees them: what has reached the file.
int CommittedRows(const fs::path& store, const char* table) {
  sqlite3* db = nullptr;
  // Read-only mode does not create a missing file, so asking about a store not yet written gives
  // -1 and leaves the folder as it was. SQLite can hand out a connection even when opening fails,
  // which is why the failure path closes it too.
  if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* count = nullptr;
  // SQLite cannot bind a table name as a parameter, so it is joined into the text; callers pass
  // literals only.
  const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
  // Stays -1 when the table is missing or the query fails, which keeps that apart from the 0 of an
  // empty table.
  int rows = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW)
    rows = sqlite3_column_int(count, 0);
  // The statement goes before the connection: sqlite3_close refuses to close while a statement is
  // unfinalized.
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

// The channel and the permission wait for the next change of the schedule, which commits them
// with it; a notification is committed when its call returns, batch or none; closing commits
// what is still held back.
TEST_F(SqliteNotificationsTest, TheChannelAndPermissionGoWithTheNextChange) {
  // A store already there (a new one is not on the disk at all until its first commit).
  Open();
  // Closing puts the empty store on the disk, so the counts below start from 0 and not from the -1
  // of a missing file.
  _service.reset();
  ASSERT_TRUE(fs::exists(StorePath()));
  {
    SqliteNotifications& service = Open();
    ASSERT_TRUE(service.RegisterChannel(kChannel));
    service.RequestPermission();
    service.Poll();
    EXPECT_EQ(CommittedRows(StorePath(), "channels"), 0);
    EXPECT_EQ(CommittedRows(StorePath(), "settings"), 0);
    ASSERT_TRUE(service.Send(Reminder(1, kNow + kHour)));
    EXPECT_EQ(CommittedRows(StorePath(), "channels"), 1);
    EXPECT_EQ(CommittedRows(StorePath(), "settings"), 1);
    EXPECT_EQ(CommittedRows(StorePath(), "notifications"), 1);

    ASSERT_TRUE(service.RegisterChannel(
        {"other", "Other", "Other notifications", NotificationImportance::Low}));
    ASSERT_TRUE(service.BeginBatch());
    ASSERT_TRUE(service.Send(Reminder(2, kNow + 2 * kHour)));
    // The second channel is held back along with the open batch, so an outside reader still counts
    // one.
    EXPECT_EQ(CommittedRows(StorePath(), "channels"), 1);
    ASSERT_TRUE(service.EndBatch());
    EXPECT_EQ(CommittedRows(StorePath(), "channels"), 2);
    EXPECT_EQ(CommittedRows(StorePath(), "notifications"), 2);

    // No change of the schedule follows this one, which leaves the close below as its only way to
    // the file.
    ASSERT_TRUE(service.RegisterChannel(
        {"third", "Third", "Third notifications", NotificationImportance::High}));
  }
  _service.reset();
  EXPECT_EQ(CommittedRows(StorePath(), "channels"), 3);
  EXPECT_EQ(Open().Channels().size(), 3u);
}

// Sorted because directory iteration has no fixed order. A leftover journal or temporary file
// would show up as an extra name.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A new store takes its path whole at its first commit (what was held back and the batch
// together), or at closing; killed before that, it leaves nothing behind, not even a journal.
TEST_F(SqliteNotificationsTest, ANewStoreTakesItsPathWholeAtItsFirstCommit) {
  {
    SqliteNotifications& service = Open();
    ASSERT_TRUE(service.IsAvailable());
    ASSERT_TRUE(service.RegisterChannel(kChannel));
    service.RequestPermission();
    ASSERT_TRUE(service.BeginBatch());
    for (int id = 1; id <= 3; ++id) ASSERT_TRUE(service.Send(Reminder(id, kNow + id * kHour)));
    // The three notifications can be listed from the store while its path does not exist yet.
    EXPECT_FALSE(fs::exists(StorePath()));
    EXPECT_EQ(service.List(kNow).size(), 3u);
    ASSERT_TRUE(service.EndBatch());
    EXPECT_EQ(CommittedRows(StorePath(), "channels"), 1);
    EXPECT_EQ(CommittedRows(StorePath(), "settings"), 1);
    EXPECT_EQ(CommittedRows(StorePath(), "notifications"), 3);
    EXPECT_EQ(Entries(_folder), std::vector<std::string>{SqliteNotifications::kFileName});
    // From then on it is the store on the disk.
    ASSERT_TRUE(service.Cancel(2));
    EXPECT_EQ(CommittedRows(StorePath(), "notifications"), 2);
  }
  _service.reset();
  EXPECT_EQ(Open().List(kNow).size(), 2u);
  EXPECT_EQ(_service->Permission(), NotificationPermission::Allowed);
  _service.reset();

  // Never written: closing puts the empty store in place.
  fs::remove(StorePath());
  Open();
  EXPECT_FALSE(fs::exists(StorePath()));
  _service.reset();
  EXPECT_EQ(CommittedRows(StorePath(), "notifications"), 0);

  // Killed in a batch before the first commit.
  fs::remove(StorePath());
  // No store is open in the parent at this point, which matters because an SQLite connection must
  // not be carried across a fork.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqliteNotifications service(_folder);
    const bool sent = service.RegisterChannel(kChannel) && service.BeginBatch() &&
                      service.Send(Reminder(1, kNow + kHour));
    // _Exit runs no destructors, so the child's store is never closed, as in a kill. The exit code
    // carries the result back, since a failed expectation in the child would not reach the
    // parent's report.
    std::_Exit(sent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Rules out a child ended by a signal, which could leave an empty folder without having sent
  // anything.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Entries(_folder).empty());
  SqliteNotifications& again = Open();
  ASSERT_TRUE(again.IsAvailable());
  EXPECT_TRUE(again.List(kNow).empty());
  EXPECT_TRUE(again.Channels().empty());
}

TEST_F(SqliteNotificationsTest, DeliveredOnceTheFireTimeIsReached) {
  SqliteNotifications& service = Open();
  ASSERT_TRUE(service.RegisterChannel(kChannel));
  ASSERT_TRUE(service.Send(Reminder(1, kNow)));
  // The boundary is inclusive: one tick before the fire time it is scheduled, at the fire time
  // itself delivered.
  EXPECT_EQ(service.Status(1, kNow - 1), NotificationStatus::Scheduled);
  EXPECT_EQ(service.Status(1, kNow), NotificationStatus::Delivered);
  EXPECT_EQ(service.Status(1, kNow + kHour), NotificationStatus::Delivered);
  EXPECT_EQ(service.List(kNow + kHour).at(0).status, NotificationStatus::Delivered);

  // A delivered id sent again is scheduled anew.
  ASSERT_TRUE(service.Send(Reminder(1, kNow + 2 * kHour)));
  EXPECT_EQ(service.Status(1, kNow + kHour), NotificationStatus::Scheduled);
  // Cancelling a delivered one removes it.
  ASSERT_TRUE(service.Cancel(1));
  // Asked an hour past the new fire time, when a row still present would answer Delivered.
  EXPECT_EQ(service.Status(1, kNow + 3 * kHour), NotificationStatus::Unknown);
}

TEST_F(SqliteNotificationsTest, UnknownIdsAndCancelAll) {
  SqliteNotifications& service = Open();
  ASSERT_TRUE(service.RegisterChannel(kChannel));
  EXPECT_EQ(service.Status(101, kNow), NotificationStatus::Unknown);
  EXPECT_TRUE(service.Cancel(101)) << "cancelling nothing is not a failure";
  for (const int id : {101, 102, 103}) ASSERT_TRUE(service.Send(Reminder(id, kNow + id)));
  ASSERT_TRUE(service.CancelAll());
  EXPECT_TRUE(service.List(kNow).empty());
  for (const int id : {101, 102, 103}) {
    EXPECT_EQ(service.Status(id, kNow), NotificationStatus::Unknown);
  }
}

TEST_F(SqliteNotificationsTest, SendOnAnUnregisteredChannelIsRefused) {
  SqliteNotifications& service = Open();
  EXPECT_FALSE(service.Send(Reminder(4, kNow + kHour)));
  EXPECT_FALSE(service.LastError().empty());
  // The refused Send has stored nothing under its id.
  EXPECT_EQ(service.Status(4, kNow), NotificationStatus::Unknown);
  // Registering again keeps one channel with the newest settings.
  ASSERT_TRUE(service.RegisterChannel(kChannel));
  // Same id, different importance: registering must update the existing channel and not add a
  // second.
  NotificationChannel louder = kChannel;
  louder.importance = NotificationImportance::High;
  ASSERT_TRUE(service.RegisterChannel(louder));
  ASSERT_EQ(service.Channels().size(), 1u);
  EXPECT_EQ(service.Channels()[0].importance, NotificationImportance::High);
  EXPECT_TRUE(service.Send(Reminder(4, kNow + kHour)));
}

TEST_F(SqliteNotificationsTest, PermissionIsAnsweredByPollAndRemembered) {
  {
    SqliteNotifications& service = Open();
    EXPECT_EQ(service.Permission(), NotificationPermission::NotRequested);
    int answers = 0;
    service.RequestPermission([&answers](NotificationPermission answer) {
      EXPECT_EQ(answer, NotificationPermission::Allowed);
      ++answers;
    });
    EXPECT_EQ(service.Permission(), NotificationPermission::RequestPending);
    // The answer is not given inside RequestPermission; it waits for Poll, and a second Poll does
    // not repeat it.
    EXPECT_EQ(answers, 0);
    service.Poll();
    EXPECT_EQ(service.Permission(), NotificationPermission::Allowed);
    EXPECT_EQ(answers, 1);
    service.Poll();
    EXPECT_EQ(answers, 1);
  }
  EXPECT_EQ(Open().Permission(), NotificationPermission::Allowed);
}

TEST_F(SqliteNotificationsTest, DamagedStoreIsMovedAsideAndANewOneStarted) {
  const std::string garbage(3000, 'Z');
  WriteFile(StorePath(), garbage);

  SqliteNotifications& service = Open();
  ASSERT_TRUE(service.IsAvailable()) << service.LastError();
  // Appending with += keeps the suffix in the file name, where the / operator would start a new
  // path component.
  fs::path aside = StorePath();
  aside += ".corrupt";
  EXPECT_EQ(service.MovedAsidePath(), aside);
  EXPECT_EQ(ReadFile(aside), garbage);

  ASSERT_TRUE(service.RegisterChannel(kChannel));
  ASSERT_TRUE(service.Send(Reminder(5, kNow + kHour)));
  // Reopens the file, showing that the replacement store is kept on disk like an ordinary one.
  EXPECT_EQ(Open().Status(5, kNow), NotificationStatus::Scheduled);

  // A second damaged store does not overwrite the first one kept aside.
  _service.reset();
  WriteFile(StorePath(), "again not a database, long enough to have a header.............");
  SqliteNotifications& again = Open();
  ASSERT_TRUE(again.IsAvailable());
  fs::path secondAside = StorePath();
  secondAside += ".corrupt-1";
  EXPECT_EQ(again.MovedAsidePath(), secondAside);
  EXPECT_EQ(ReadFile(aside), garbage);
  EXPECT_EQ(again.Status(5, kNow), NotificationStatus::Unknown);
}

TEST_F(SqliteNotificationsTest, DamagedPagesBehindAGoodHeaderAreFoundAtOpening) {
  {
    SqliteNotifications& service = Open();
    ASSERT_TRUE(service.RegisterChannel(kChannel));
    // 300 texts of 200 bytes come to 60,000 bytes, enough for the file to reach well beyond the
    // part overwritten below.
    for (int id = 0; id < 300; ++id) {
      ASSERT_TRUE(service.Send(Reminder(id, kNow + id, std::string(200, 'a'))));
    }
  }
  _service.reset();
  {
    // Opening for both reading and writing keeps the existing content, so only the chosen range
    // changes.
    std::fstream file(StorePath(), std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file);
    // The damage covers bytes 8,192 to 20,479. The header at the start stays intact, so checking
    // that alone would not reveal it.
    file.seekp(4096 * 2);
    const std::string damage(4096 * 3, '\xA5');
    file.write(damage.data(), static_cast<std::streamsize>(damage.size()));
  }
  SqliteNotifications& service = Open();
  ASSERT_TRUE(service.IsAvailable()) << service.LastError();
  EXPECT_FALSE(service.MovedAsidePath().empty());
  EXPECT_TRUE(service.List(kNow).empty());
}

TEST_F(SqliteNotificationsTest, StoreThatCannotBeOpenedIsUnavailableNotReplaced) {
  // The data folder is a file: nothing can be created under it.
  const fs::path blocked = _folder / "blocked";
  WriteFile(blocked, "a file, not a folder");
  // Built directly and not through Open, because it needs a folder other than the fixture's.
  SqliteNotifications service(blocked);
  EXPECT_FALSE(service.IsAvailable());
  EXPECT_FALSE(service.RegisterChannel(kChannel));
  EXPECT_FALSE(service.Send(Reminder(1, kNow)));
  EXPECT_FALSE(service.Cancel(1));
  EXPECT_FALSE(service.CancelAll());
  // Unavailable differs from Unknown: the store cannot answer, which is not the same as having no
  // such id.
  EXPECT_EQ(service.Status(1, kNow), NotificationStatus::Unavailable);
  EXPECT_TRUE(service.List(kNow).empty());
  EXPECT_TRUE(service.MovedAsidePath().empty());
  EXPECT_EQ(ReadFile(blocked), "a file, not a folder");
}

}  // namespace
}  // namespace cw
