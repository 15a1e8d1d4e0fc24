/*
 * Tests what a preferences store promises, on the in-memory fake and on the SQLite store with its
 * sealed values and key file. Shared helpers write and check one table of values through
 * IPreferences, so both stores are held to the same rules. The SQLite tests mostly follow one
 * path: set values, close the store, change its files or rows from outside, reopen, then check
 * what is read, what is logged and that new sets work. Closing first matters, because a value read
 * by a fresh store has to come from the files. Two tests kill a forked writer to see what had
 * reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/atomic_file.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "backends/headless/memory_preferences.hpp"
#include "backends/headless/recording_log.hpp"
#include "services/preferences.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

using test::TempFolder;

// Direct access to the database file, to do what an attacker or a bad disk would.
class RawDatabase {
 public:
  explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDatabase() { sqlite3_close(db_); }
  // A copy would close the same handle a second time.
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  // Returns SQLite's own result code, so callers compare it with SQLITE_OK.
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }

  // The two blob columns of one stored preference as raw bytes, so a test can alter them and write
  // them back.
  struct Row {
    std::vector<std::uint8_t> nonce;
    std::vector<std::uint8_t> sealed;
  };
  // A key that is not in the table gives a row with two empty vectors, not an error.
  Row Read(const std::string& key) {
    Row row;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT nonce, sealed FROM prefs WHERE key = ?1", -1, &statement,
                       nullptr);
    // Parameters are numbered from 1, while the result columns read below are numbered from 0.
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      row.nonce = Column(statement, 0);
      row.sealed = Column(statement, 1);
    }
    sqlite3_finalize(statement);
    return row;
  }
  // Replaces the whole row of the key. The result is that of sqlite3_step, so success is
  // SQLITE_DONE and not SQLITE_OK.
  int Write(const std::string& key, const Row& row) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, nonce, sealed) VALUES (?1, ?2, ?3)",
                       -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 2, row.nonce.data(), static_cast<int>(row.nonce.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 3, row.sealed.data(), static_cast<int>(row.sealed.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc;
  }

 private:
  static std::vector<std::uint8_t> Column(sqlite3_stmt* statement, int column) {
    // The pointer is fetched before the size, the order SQLite asks for. A zero-length blob comes
    // back as a null pointer, which becomes an empty vector below.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes == nullptr ? std::vector<std::uint8_t>{}
                            : std::vector<std::uint8_t>(bytes, bytes + size);
  }
  sqlite3* db_ = nullptr;
};

// Holds one folder, one log and at most one open store. Tests call Open and Close to play the part
// of a game being started and ended, while the folder and the log last for the whole test.
class SqlitePreferencesTest : public ::testing::Test {
 protected:
  // Destroys the old store before building the new one; make_unique alone would open the files a
  // second time while the old store still had them. The returned reference is good until the next
  // Open or Close.
  SqlitePreferences& Open() {
    prefs_.reset();
    prefs_ = std::make_unique<SqlitePreferences>(dir_.Path(), log_);
    return *prefs_;
  }
  void Close() { prefs_.reset(); }
  std::string DatabasePath() const { return dir_ / "prefs.sqlite"; }
  std::string KeyPath() const { return dir_ / "prefs.key"; }

  // Members are destroyed in reverse order, so the store goes first, while the folder and the log
  // it refers to still exist. Keep prefs_ last.
  TempFolder dir_;
  RecordingLog log_;
  std::unique_ptr<SqlitePreferences> prefs_;
};

// One letter repeated, so that a run of 64 of them can be searched for in the files by the test
// for values in the clear.
const std::string kLongText(5000, 'x');

// The value is a std::string rather than a char pointer so that a text with a zero byte inside
// keeps its full length.
struct TextCase {
  const char* key;
  std::string value;
};
const std::vector<TextCase> kTexts = {
    {"empty", ""},
    {"isSound", "True"},
    {"BonusTime", "12/23/2026 11:00:22"},
    {"GamePlayed", "0||12|3|"},
    {"suits", "\xe2\x99\xa0\xe2\x99\xa5 A\xe2\x98\x85"},
    {"nul inside", std::string("a\0b", 3)},
    {"long", kLongText},
};
// Both ends of the range are here, and -1, which has every bit set.
const std::vector<std::int32_t> kInts = {0,
                                         1,
                                         -1,
                                         7,
                                         std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()};
// 5'000'000'000'000 needs more than 32 bits, so a store that narrowed a long to an int would be
// caught.
const std::vector<std::int64_t> kLongs = {0,
                                          -1,
                                          30000,
                                          5'000'000'000'000LL,
                                          std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max()};

// Numbers are stored under a prefix and their index, int0 to int5 and long0 to long5; ExpectAll
// builds the same names from the same tables. A failed ASSERT leaves this helper but does not stop
// the calling test.
void SetAll(IPreferences& prefs) {
  for (const TextCase& c : kTexts) ASSERT_TRUE(prefs.SetString(c.key, c.value)) << c.key;
  for (std::size_t i = 0; i < kInts.size(); ++i) {
    ASSERT_TRUE(prefs.SetInt("int" + std::to_string(i), kInts[i]));
  }
  for (std::size_t i = 0; i < kLongs.size(); ++i) {
    ASSERT_TRUE(prefs.SetLong("long" + std::to_string(i), kLongs[i]));
  }
}

// The defaults passed here, "default" and 12345, are not in the tables, so a value that was lost
// cannot pass for one that was read.
void ExpectAll(IPreferences& prefs) {
  for (const TextCase& c : kTexts) EXPECT_EQ(prefs.GetString(c.key, "default"), c.value) << c.key;
  for (std::size_t i = 0; i < kInts.size(); ++i) {
    EXPECT_EQ(prefs.GetInt("int" + std::to_string(i), 12345), kInts[i]);
  }
  for (std::size_t i = 0; i < kLongs.size(); ++i) {
    EXPECT_EQ(prefs.GetLong("long" + std::to_string(i), 12345), kLongs[i]);
  }
}

// What every store must do, real or fake.
void ExpectDefaultsAndTypes(IPreferences& prefs) {
  EXPECT_EQ(prefs.GetString("missing", "fallback"), "fallback");
  EXPECT_EQ(prefs.GetInt("missing", -1), -1);
  EXPECT_EQ(prefs.GetLong("missing", 30000), 30000);
  EXPECT_FALSE(prefs.HasKey("missing"));

  ASSERT_TRUE(prefs.SetLong("Cash", 777));
  EXPECT_TRUE(prefs.HasKey("Cash"));
  // A key holds one type; reading it as another gives the default.
  EXPECT_EQ(prefs.GetInt("Cash", 5), 5);
  EXPECT_EQ(prefs.GetString("Cash", "none"), "none");
  EXPECT_EQ(prefs.GetLong("Cash", 0), 777);

  ASSERT_TRUE(prefs.SetLong("Cash", 778));
  EXPECT_EQ(prefs.GetLong("Cash", 0), 778);
  // A set of another type takes the key over: the long 778 is gone, and reading a long gives the
  // default 0 rather than 778 or 9.
  ASSERT_TRUE(prefs.SetInt("Cash", 9));
  EXPECT_EQ(prefs.GetInt("Cash", 0), 9);
  EXPECT_EQ(prefs.GetLong("Cash", 0), 0);
}

TEST(MemoryPreferences, KeepsEveryTypeAndDefaults) {
  MemoryPreferences prefs;
  SetAll(prefs);
  ExpectAll(prefs);
  ExpectDefaultsAndTypes(prefs);
}

TEST(MemoryPreferences, FailedWriteKeepsTheOldValue) {
  MemoryPreferences prefs;
  ASSERT_TRUE(prefs.SetInt("Bet", 3));
  prefs.SetFailWrites(true);
  EXPECT_FALSE(prefs.SetInt("Bet", 4));
  // The default 5 differs from both 3 and 4, so the result tells the old value from the refused
  // one and from a lost key.
  EXPECT_EQ(prefs.GetInt("Bet", 5), 3);
}

TEST_F(SqlitePreferencesTest, EveryTypeSurvivesAReopen) {
  SetAll(Open());
  Close();
  ExpectAll(Open());
  // An ordinary close and reopen must not log anything.
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(SqlitePreferencesTest, DefaultsTypesAndOverwritesAcrossReopen) {
  ExpectDefaultsAndTypes(Open());
  ASSERT_TRUE(prefs_->SetString("isSound", "False"));
  ASSERT_TRUE(prefs_->SetString("isSound", "True"));
  Close();
  EXPECT_EQ(Open().GetString("isSound", "?"), "True");
  // The 9 is what the last SetInt in ExpectDefaultsAndTypes left under this key.
  EXPECT_EQ(prefs_->GetInt("Cash", 0), 9);
}

TEST_F(SqlitePreferencesTest, KeyFileIsPrivateAndNoValueIsInTheClear) {
  SqlitePreferences& prefs = Open();
  const std::string canary = "canary-4f1c9e-plaintext";
  // Eight different bytes, so the pattern is recognisable in either byte order and unlikely to
  // turn up by chance.
  const std::int64_t pattern = 0x1122334455667788LL;
  ASSERT_TRUE(prefs.SetString("secret", canary));
  ASSERT_TRUE(prefs.SetString("long", kLongText));
  ASSERT_TRUE(prefs.SetLong("Cash", pattern));
  Close();

  struct stat info {};
  ASSERT_EQ(::stat(KeyPath().c_str(), &info), 0);
  // The mask keeps the permission bits and drops the file type; 0600 lets the owner alone read and
  // write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);

  // A long could be stored as decimal digits or as raw bytes, so it is searched for as text here
  // and in both byte orders below.
  std::vector<std::string> needles = {canary, std::string(64, 'x'), std::to_string(pattern)};
  std::string little, big;
  for (int i = 0; i < 8; ++i) {
    // For i = 0 this takes the lowest byte, 0x88, and the line below takes the highest, 0x11.
    little += static_cast<char>((pattern >> (8 * i)) & 0xff);
    big += static_cast<char>((pattern >> (8 * (7 - i))) & 0xff);
  }
  needles.push_back(little);
  needles.push_back(big);
  // Every file in the folder: the database, and any journal left behind.
  const std::vector<std::string> files = test::EntriesStartingWith(dir_.Path(), "prefs.sqlite");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const std::string bytes = test::ReadText(dir_ / file);
    for (const std::string& needle : needles) {
      EXPECT_EQ(bytes.find(needle), std::string::npos) << file << " holds a value in the clear";
    }
  }
  // Shows that the canary really was stored, so the search above did not succeed merely because
  // nothing had been written.
  EXPECT_EQ(Open().GetString("secret", ""), canary);
}

// A new key file's name waits for the first value sealed with it, which syncs the folder before
// it is committed; a batch does so when it ends.
TEST_F(SqlitePreferencesTest, TheFirstValueMakesTheNewKeyDurableFirst) {
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "single set");
    // The store from the round before is closed before its folder is emptied, so each round starts
    // without a key file.
    Close();
    std::filesystem::remove_all(dir_.Path());
    std::filesystem::create_directories(dir_.Path());
    SqlitePreferences& prefs = Open();
    ASSERT_TRUE(std::filesystem::exists(KeyPath()));
    // Opening made the key file, but its name in the folder is not synced yet.
    EXPECT_TRUE(FolderSyncOwed(dir_.Path()));
    if (batch) {
      prefs.BeginBatch();
      ASSERT_TRUE(prefs.SetLong("Cash", 500));
      // Inside a batch nothing is committed yet, so the sync is still owed after the set and is
      // done by EndBatch.
      EXPECT_TRUE(FolderSyncOwed(dir_.Path()));
      ASSERT_TRUE(prefs.EndBatch());
    } else {
      ASSERT_TRUE(prefs.SetLong("Cash", 500));
    }
    EXPECT_FALSE(FolderSyncOwed(dir_.Path()));
    Close();
    EXPECT_EQ(Open().GetLong("Cash", 0), 500);
    // A key read back owes nothing.
    EXPECT_FALSE(FolderSyncOwed(dir_.Path()));
  }
}

TEST_F(SqlitePreferencesTest, EveryWriteHasAFreshNonce) {
  ASSERT_TRUE(Open().SetString("isSound", "True"));
  // The unnamed connection closes at the end of this statement, before the store writes again.
  const RawDatabase::Row first = RawDatabase(DatabasePath()).Read("isSound");
  ASSERT_TRUE(prefs_->SetString("isSound", "True"));
  const RawDatabase::Row second = RawDatabase(DatabasePath()).Read("isSound");
  ASSERT_EQ(first.nonce.size(), 24u);
  // Key and text are the same in both writes, so rows that differ show that a new nonce was used
  // and that it changed the sealed bytes.
  EXPECT_NE(first.nonce, second.nonce);
  EXPECT_NE(first.sealed, second.sealed);
}

// A sealed value is bound to the key it was stored under. The copy is tried over an existing key
// and as a new one, and both must read as the default and not as 1'000'000.
TEST_F(SqlitePreferencesTest, ValueCopiedUnderAnotherKeyDoesNotRead) {
  ASSERT_TRUE(Open().SetLong("WinTotal", 1'000'000));
  ASSERT_TRUE(prefs_->SetLong("Cash", 10));
  Close();
  {
    // The scope closes this connection before the store is opened again.
    RawDatabase raw(DatabasePath());
    ASSERT_EQ(raw.Write("Cash", raw.Read("WinTotal")), SQLITE_DONE);
    ASSERT_EQ(raw.Exec("INSERT INTO prefs SELECT 'Denom', nonce, sealed FROM prefs WHERE key = "
                       "'WinTotal'"),
              SQLITE_OK);
  }
  SqlitePreferences& prefs = Open();
  EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  EXPECT_EQ(prefs.GetLong("Denom", 5), 5);
  // The second read of the same key is here for the log count below, which must stay at one.
  EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  // The original row still opens under its own key, so the copies were refused for their key and
  // not for their bytes.
  EXPECT_EQ(prefs.GetLong("WinTotal", 0), 1'000'000);
  // Reported once per key, however often it is read.
  EXPECT_EQ(log_.Count("\"Cash\""), 1u);
  EXPECT_EQ(log_.Count("\"Denom\""), 1u);
}

// One way to spoil a stored row. The function changes the row in place, between reading it and
// writing it back.
struct ValueDamage {
  const char* name;
  std::function<void(RawDatabase::Row&)> damage;
};

TEST_F(SqlitePreferencesTest, DamagedValueReadsAsDefaultAndIsReportedOnce) {
  // The store writes nonces of 24 bytes, so 12 and 40 fall on either side of that. The flips
  // change a single bit each, in the first sealed byte, the last one and the nonce.
  const std::vector<ValueDamage> damages = {
      {"flipped ciphertext byte", [](RawDatabase::Row& row) { row.sealed[0] ^= 1; }},
      {"flipped tag byte", [](RawDatabase::Row& row) { row.sealed.back() ^= 0x80; }},
      {"flipped nonce byte", [](RawDatabase::Row& row) { row.nonce[5] ^= 1; }},
      {"short nonce", [](RawDatabase::Row& row) { row.nonce.resize(12); }},
      {"long nonce", [](RawDatabase::Row& row) { row.nonce.resize(40, 0); }},
      {"empty value", [](RawDatabase::Row& row) { row.sealed.clear(); }},
      {"tag only", [](RawDatabase::Row& row) { row.sealed.resize(16); }},
      {"value in the clear",
       [](RawDatabase::Row& row) {
         row.sealed.assign({'7', '7', '7'});
       }},
  };
  for (const ValueDamage& c : damages) {
    SCOPED_TRACE(c.name);
    // The log belongs to the fixture and is shared by the cases, so it is emptied for the count of
    // one below.
    log_.Clear();
    // Also repairs the row that the case before left behind, as the folder is shared too.
    ASSERT_TRUE(Open().SetLong("Cash", 777));
    ASSERT_TRUE(prefs_->SetInt("Bet", 3));
    Close();
    {
      RawDatabase raw(DatabasePath());
      RawDatabase::Row row = raw.Read("Cash");
      c.damage(row);
      ASSERT_EQ(raw.Write("Cash", row), SQLITE_DONE);
    }
    SqlitePreferences& prefs = Open();
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
    // The row is in the table, but a value that cannot be opened counts as absent.
    EXPECT_FALSE(prefs.HasKey("Cash"));
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
    EXPECT_EQ(log_.Count("\"Cash\""), 1u);
    // The damage stays with its own row; the neighbour still reads.
    EXPECT_EQ(prefs.GetInt("Bet", 5), 3);
    // A new set replaces the damaged value.
    ASSERT_TRUE(prefs.SetLong("Cash", 800));
    EXPECT_EQ(prefs.GetLong("Cash", 0), 800);
  }
}

// One way to spoil the whole database file, given as its bytes in memory.
struct FileDamage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST_F(SqlitePreferencesTest, DamagedDatabaseIsMovedAsideAndANewOneStarted) {
  // The first 16 bytes hold the string by which SQLite knows its files, so that case fails at
  // once. The second case leaves the first 4096 bytes whole, so the damage shows only when later
  // content is read.
  const std::vector<FileDamage> damages = {
      {"header overwritten",
       [](std::vector<std::uint8_t>& bytes) { std::fill_n(bytes.begin(), 16, 0x5a); }},
      {"table page overwritten",
       [](std::vector<std::uint8_t>& bytes) {
         // This leaves the lambda if the file is too short, which keeps the fill below inside the
         // vector.
         ASSERT_GE(bytes.size(), 8192u);
         std::fill(bytes.begin() + 4096, bytes.begin() + 8192, 0xa5);
       }},
      {"noise", [](std::vector<std::uint8_t>& bytes) {
         // A fixed start value gives the same noise on every run. The unsigned arithmetic wraps by
         // definition, and the top byte of the state is used.
         std::uint32_t state = 12345;
         for (std::uint8_t& byte : bytes) {
           state = state * 1103515245u + 12345u;
           byte = static_cast<std::uint8_t>(state >> 24);
         }
       }}};
  for (const FileDamage& c : damages) {
    SCOPED_TRACE(c.name);
    // A new folder and log for each case, so that exactly one file set aside and one report can be
    // expected.
    TempFolder dir;
    RecordingLog log;
    {
      SqlitePreferences prefs(dir.Path(), log);
      ASSERT_TRUE(prefs.SetLong("Cash", 777));
      ASSERT_TRUE(prefs.SetString("isSound", "False"));
    }
    // Read after the scope above has closed the store, so no write is still to come.
    std::vector<std::uint8_t> bytes = test::ReadBytes(dir / "prefs.sqlite");
    c.damage(bytes);
    test::WriteBytes(dir / "prefs.sqlite", bytes);
    {
      SqlitePreferences prefs(dir.Path(), log);
      EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
      EXPECT_EQ(prefs.GetString("isSound", "True"), "True");
      EXPECT_EQ(log.Count("damaged"), 1u);
      const std::vector<std::string> aside =
          test::EntriesStartingWith(dir.Path(), "prefs.sqlite.corrupt-");
      ASSERT_EQ(aside.size(), 1u);
      // Compared with the bytes as damaged, not as first written: the file must be moved, not
      // repaired or cut.
      EXPECT_EQ(test::ReadBytes(dir / aside[0]), bytes) << "the damaged file is kept as it was";
      ASSERT_TRUE(prefs.SetLong("Cash", 900));
    }
    SqlitePreferences reopened(dir.Path(), log);
    EXPECT_EQ(reopened.GetLong("Cash", 0), 900);
    // Still one: the new database opens without another report.
    EXPECT_EQ(log.Count("damaged"), 1u);
  }
}

// Rows sealed with the lost key stay unreadable, so Cash gives its default until it is set again.
// The new key must be saved too, or the 555 would not survive the last reopen.
TEST_F(SqlitePreferencesTest, MissingKeyFileMakesANewKeyAndReports) {
  ASSERT_TRUE(Open().SetLong("Cash", 777));
  Close();
  ASSERT_EQ(::unlink(KeyPath().c_str()), 0);

  SqlitePreferences& prefs = Open();
  EXPECT_EQ(log_.Count("key file"), 1u);
  EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  struct stat info {};
  ASSERT_EQ(::stat(KeyPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_TRUE(prefs.SetLong("Cash", 555));
  Close();
  EXPECT_EQ(Open().GetLong("Cash", 0), 555);
}

TEST_F(SqlitePreferencesTest, DamagedKeyFileIsReplaced) {
  ASSERT_TRUE(Open().SetLong("Cash", 777));
  Close();
  // Three bytes where a key has 32.
  test::WriteBytes(KeyPath(), {1, 2, 3});
  SqlitePreferences& prefs = Open();
  EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  EXPECT_EQ(log_.Count("key file"), 1u);
  ASSERT_TRUE(prefs.SetLong("Cash", 1));
  Close();
  EXPECT_EQ(Open().GetLong("Cash", 0), 1);
}

// A FIFO in place of the key file or of the store is never opened for a read that would wait: it
// is moved aside with a log line and the store starts afresh.
TEST_F(SqlitePreferencesTest, AFifoInPlaceOfTheKeyOrTheStoreIsNotWaitedOn) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  ASSERT_TRUE(Open().SetLong("Cash", 777));
  Close();
  // mkfifo fails if the path exists, so the real file has to go first.
  ASSERT_EQ(::unlink(KeyPath().c_str()), 0);
  ASSERT_EQ(::mkfifo(KeyPath().c_str(), 0600), 0);
  {
    SqlitePreferences& prefs = Open();
    // The 777 was sealed with the key that is gone, so the default is read.
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
    EXPECT_EQ(log_.Count("prefs.key is a FIFO, not a file; moved to"), 1u);
    ASSERT_TRUE(prefs.SetLong("Cash", 5));
  }
  Close();
  EXPECT_EQ(Open().GetLong("Cash", 0), 5);
  Close();
  // The write-ahead log and shared memory files go as well, so nothing of the old database is left
  // beside the FIFO.
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((DatabasePath() + suffix).c_str());
  ASSERT_EQ(::mkfifo(DatabasePath().c_str(), 0600), 0);
  log_.Clear();
  {
    SqlitePreferences& prefs = Open();
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
    EXPECT_EQ(log_.Count("prefs.sqlite is a FIFO, not a file"), 1u);
    EXPECT_EQ(log_.Count("moved to"), 1u);
    ASSERT_TRUE(prefs.SetLong("Cash", 6));
  }
  Close();
  EXPECT_EQ(Open().GetLong("Cash", 0), 6);
  // And in place of its write-ahead log.
  Close();
  ::unlink((DatabasePath() + "-wal").c_str());
  ASSERT_EQ(::mkfifo((DatabasePath() + "-wal").c_str(), 0600), 0);
  log_.Clear();
  {
    SqlitePreferences& prefs = Open();
    // The 6 stored before is not read, although the test did not touch the database file: a FIFO
    // in place of the log makes the store start afresh instead of opening the database without it.
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
    EXPECT_EQ(log_.Count("prefs.sqlite-wal is a FIFO, not a file"), 1u);
    ASSERT_TRUE(prefs.SetLong("Cash", 7));
  }
  Close();
  EXPECT_EQ(Open().GetLong("Cash", 0), 7);
  ::alarm(0);
}

// Reading only: the values are read, nothing is made or changed, and every set fails.
TEST_F(SqlitePreferencesTest, AReadOnlyStoreReadsAndChangesNothing) {
  ASSERT_TRUE(Open().SetLong("Cash", 777));
  ASSERT_TRUE(prefs_->SetString("isSound", "False"));
  Close();
  // Lists each name with its last write time, so a file made, removed or written to changes the
  // result. Sorted, because a directory is iterated in no fixed order.
  const auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.push_back(
          entry.path().filename().string() + " " +
          std::to_string(
              std::filesystem::last_write_time(entry.path()).time_since_epoch().count()));
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  SqlitePreferencesOptions options;
  options.readOnly = true;
  {
    // Built here and not through Open, which passes no options. The writing store was closed
    // above.
    SqlitePreferences prefs(dir_.Path(), log_, options);
    EXPECT_EQ(prefs.GetLong("Cash", 0), 777);
    EXPECT_EQ(prefs.GetString("isSound", ""), "False");
    EXPECT_FALSE(prefs.SetLong("Cash", 1));
    prefs.BeginBatch();
    EXPECT_FALSE(prefs.SetLong("Cash", 2));
    // The refused set makes the whole batch report failure.
    EXPECT_FALSE(prefs.EndBatch());
    EXPECT_EQ(prefs.GetLong("Cash", 0), 777);
  }
  EXPECT_EQ(listing(), before);
  // Without its key nothing can be read, and no key is made.
  ASSERT_EQ(::unlink(KeyPath().c_str()), 0);
  {
    SqlitePreferences prefs(dir_.Path(), log_, options);
    // The database is still there, but without the key the value reads as its default.
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  }
  EXPECT_FALSE(std::filesystem::exists(KeyPath()));
  // A folder that is not there is not made.
  {
    SqlitePreferences prefs(dir_ / "none", log_, options);
    EXPECT_EQ(prefs.GetLong("Cash", 30000), 30000);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none"));
}

// Another process writing holds the store's write lock: reads go on (from the log), sets fail
// until it lets go.
TEST_F(SqlitePreferencesTest, LockedDatabaseRefusesSetsUntilReleased) {
  ASSERT_TRUE(Open().SetInt("Speed", 2));
  RawDatabase other(DatabasePath());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  ASSERT_EQ(other.Exec("DELETE FROM prefs"), SQLITE_OK);  // not committed: never seen
  // Reads the last committed value; the delete in the other connection is not visible.
  EXPECT_EQ(prefs_->GetInt("Speed", 4), 2);
  EXPECT_FALSE(prefs_->SetInt("Speed", 3));
  // Fails a second time so that the count below can show that the lock is reported once and not at
  // each set.
  EXPECT_FALSE(prefs_->SetInt("Speed", 3));
  EXPECT_EQ(prefs_->GetInt("Speed", 4), 2);
  EXPECT_EQ(log_.Count("locked"), 1u);
  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(prefs_->GetInt("Speed", 4), 2);
  EXPECT_TRUE(prefs_->SetInt("Speed", 3));
  Close();
  EXPECT_EQ(Open().GetInt("Speed", 4), 3);
}

// The data folder deleted under a running game: the store starts again at its path, with the key
// in memory written back, so what is set from then on is there at the next start.
TEST_F(SqlitePreferencesTest, DeletedStoreIsStartedAgainAtTheNextSet) {
  // The flags choose what is deleted under the open store and whether the sets that follow are
  // single or in a batch.
  struct Case {
    const char* what;
    bool wholeFolder;
    bool batch;
  };
  const Case cases[] = {
      {"database file, single set", false, false},
      {"database file, batch", false, true},
      {"whole folder, single set", true, false},
      {"whole folder, batch", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.Path());
    std::filesystem::create_directories(dir_.Path());
    // The store stays open while its files are deleted below, so the next set has to notice that
    // they have gone.
    ASSERT_TRUE(Open().SetLong("Cash", 100));
    if (c.wholeFolder) {
      std::filesystem::remove_all(dir_.Path());
    } else {
      // Here the key file is left in place; in the other branch it goes too and has to be written
      // again from memory.
      for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(DatabasePath() + suffix);
    }
    if (c.batch) {
      prefs_->BeginBatch();
      EXPECT_TRUE(prefs_->SetLong("Cash", 200));
      EXPECT_TRUE(prefs_->SetInt("Bet", 2));
      EXPECT_TRUE(prefs_->EndBatch());
    } else {
      EXPECT_TRUE(prefs_->SetLong("Cash", 200));
      EXPECT_TRUE(prefs_->SetInt("Bet", 2));
    }
    EXPECT_TRUE(std::filesystem::exists(DatabasePath()));
    EXPECT_TRUE(std::filesystem::exists(KeyPath()));
    // At least one, since the log is not cleared between cases and the reports add up.
    EXPECT_GE(log_.Count("has gone"), 1u);
    Close();
    // Reads only if the key file on disk matches the key that sealed the new values.
    EXPECT_EQ(Open().GetLong("Cash", 0), 200);
    EXPECT_EQ(prefs_->GetInt("Bet", 0), 2);
    Close();
  }
}

// A batch reads back inside itself and after a reopen; one that cannot take the lock reports
// that it was not stored.
TEST_F(SqlitePreferencesTest, BatchIsStoredWhenItEnds) {
  SqlitePreferences& prefs = Open();
  {
    // Opens the outer batch, which the scope ends before the store is closed and reopened.
    PreferencesBatch batch(prefs);
    ASSERT_TRUE(prefs.SetLong("Cash", 12345));
    ASSERT_TRUE(prefs.SetInt("PlayCount1.5.3", 7));
    prefs.BeginBatch();  // joins
    ASSERT_TRUE(prefs.SetString("GamePlayed", "1|2"));
    // Ends only the joined batch. The outer one stays open, and its values are stored by End
    // below.
    EXPECT_TRUE(prefs.EndBatch());
    EXPECT_EQ(prefs.GetLong("Cash", 0), 12345);
    EXPECT_TRUE(batch.End());
  }
  Close();
  SqlitePreferences& again = Open();
  EXPECT_EQ(again.GetLong("Cash", 0), 12345);
  EXPECT_EQ(again.GetInt("PlayCount1.5.3", 0), 7);
  EXPECT_EQ(again.GetString("GamePlayed", ""), "1|2");

  RawDatabase other(DatabasePath());
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  // The batch is opened while the other connection holds the lock, so its first set fails.
  PreferencesBatch locked(again);
  EXPECT_FALSE(again.SetLong("Cash", 1));
  // The lock goes while the batch is still open: its later sets must not be stored one by one,
  // or the batch would land in part.
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  EXPECT_FALSE(again.SetInt("PlayCount1.5.3", 8));
  // One refused set spoils the batch, so both keys keep the values from the batch before: 12345
  // and 7.
  EXPECT_FALSE(locked.End());
  EXPECT_EQ(again.GetLong("Cash", 0), 12345);
  EXPECT_EQ(again.GetInt("PlayCount1.5.3", 0), 7);
}

TEST(MemoryPreferencesBatch, ReportsAFailedSet) {
  MemoryPreferences prefs;
  PreferencesBatch good(prefs);
  EXPECT_TRUE(prefs.SetInt("Bet", 5));
  // Ended by hand, since the object itself lives to the end of the test and the next batch must
  // not join it.
  EXPECT_TRUE(good.End());
  prefs.SetFailWrites(true);
  PreferencesBatch bad(prefs);
  EXPECT_FALSE(prefs.SetInt("Bet", 1));
  EXPECT_FALSE(bad.End());
}

// What a batch stores when one chosen write fails, or only its end: nothing of it, and the next
// batch is stored whole. Sets inside a batch read back at once.
TEST(MemoryPreferencesBatch, AChosenFailureStoresNoneOfItsBatch) {
  // Each case arms a failure before the batch is opened.
  struct Case {
    const char* name;
    std::function<void(MemoryPreferences&)> fail;
    bool setsTaken;  // whether every set inside the batch reports success
  };
  const std::vector<Case> cases = {
      {"one write", [](MemoryPreferences& p) { p.FailNextWriteOf("WinTotal"); }, false},
      {"the commit", [](MemoryPreferences& p) { p.FailNextCommit(); }, true},
  };
  for (const Case& c : cases) {
    MemoryPreferences prefs;
    ASSERT_TRUE(prefs.SetLong("Cash", 100));
    c.fail(prefs);
    {
      PreferencesBatch batch(prefs);
      EXPECT_TRUE(prefs.SetLong("Cash", 200)) << c.name;
      // With one chosen write failing, this set already reports it. With a failing commit the sets
      // look fine, and the result of End is the sole sign.
      EXPECT_EQ(prefs.SetLong("WinTotal", 50), c.setsTaken) << c.name;
      // A set reads back inside its batch even though the batch will be dropped.
      EXPECT_EQ(prefs.GetLong("Cash", 0), 200) << c.name;
      EXPECT_FALSE(batch.End()) << c.name;
    }
    // Back to 100 and not 200: the set that succeeded is undone with the one that failed.
    EXPECT_EQ(prefs.GetLong("Cash", 0), 100) << c.name;
    EXPECT_FALSE(prefs.HasKey("WinTotal")) << c.name;
    EXPECT_FALSE(prefs.LastWriteError().empty()) << c.name;
    // The failure was for that one write or commit only.
    PreferencesBatch next(prefs);
    EXPECT_TRUE(prefs.SetLong("Cash", 300)) << c.name;
    EXPECT_TRUE(prefs.SetLong("WinTotal", 60)) << c.name;
    EXPECT_TRUE(next.End()) << c.name;
    EXPECT_EQ(prefs.GetLong("Cash", 0), 300) << c.name;
    EXPECT_EQ(prefs.GetLong("WinTotal", 0), 60) << c.name;
  }
}

TEST(MemoryPreferences, AChosenWriteOutsideABatchFailsAlone) {
  MemoryPreferences prefs;
  prefs.FailNextWriteOf("Bet");
  // A write to another key does not use up the failure armed for Bet.
  EXPECT_TRUE(prefs.SetInt("Hand", 10));
  EXPECT_FALSE(prefs.SetInt("Bet", 3));
  EXPECT_EQ(prefs.GetInt("Bet", 1), 1);
  EXPECT_EQ(prefs.GetInt("Hand", 0), 10);
  EXPECT_TRUE(prefs.SetInt("Bet", 3));
  EXPECT_EQ(prefs.GetInt("Bet", 1), 3);
}

// A writer killed inside a batch leaves none of the batch and all that was stored before it.
TEST(SqlitePreferencesCrash, KilledBatchKeepsNoneOfIt) {
  // The pipe tells the parent when to kill: the child sends one byte once both sets of its batch
  // have returned, so the batch is certainly open at the kill.
  TempFolder dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    RecordingLog log;
    // Opened after the fork, in the child alone, because a SQLite connection must not be carried
    // across a fork.
    SqlitePreferences prefs(dir.Path(), log);
    // _exit skips destructors and exit handlers, so the child does not clean up what the parent
    // still uses. Each failure has its own status.
    if (!prefs.SetLong("Cash", 100)) ::_exit(2);
    prefs.BeginBatch();
    if (!prefs.SetLong("Cash", 200) || !prefs.SetInt("PlayCount1.5.3", 1)) ::_exit(3);
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) ::_exit(4);
    // Keeps the batch open until the kill; the loop is there because pause returns after a handled
    // signal.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  // Waits for the byte. If the child ends early, the last writing end of the pipe closes and read
  // gives 0, which fails here instead of hanging.
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  // Once the child has been waited for, its file locks are gone and the store can be opened here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  RecordingLog log;
  SqlitePreferences prefs(dir.Path(), log);
  EXPECT_EQ(prefs.GetLong("Cash", 0), 100);
  EXPECT_FALSE(prefs.HasKey("PlayCount1.5.3"));
}

TEST(SqlitePreferencesFolder, UnusableFolderGivesDefaultsAndFailedSets) {
  TempFolder dir;
  // An ordinary file, whose path is then given as the store's folder.
  test::WriteBytes(dir / "file", {1});
  RecordingLog log;
  SqlitePreferences prefs(dir / "file", log);  // a file where the folder should be
  EXPECT_EQ(prefs.GetInt("Bet", 5), 5);
  EXPECT_FALSE(prefs.SetInt("Bet", 1));
  // The sets fail without an exception, so the log is where the reason is found.
  EXPECT_FALSE(log.Entries().empty());
}

// Depends on i alone, so the parent can work out what the child wrote. For i = 40 it is 540 times
// the letter o; lengths run from 500 to 3499.
std::string SeriesText(int i) {
  return std::string(static_cast<std::size_t>(500 + i % 3000), static_cast<char>('a' + i % 26));
}

// Reads one whole number, looping because read may return fewer bytes than asked for. Gives false
// at the end of the pipe or on an error; value may then be partly overwritten, so callers copy it
// only after true.
bool ReadInt(int fd, std::int32_t& value) {
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&value);
  while (got < sizeof value) {
    const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// A child process writes a series and is killed with SIGKILL while writing; every set that
// returned before the kill must read back whole.
TEST(SqlitePreferencesCrash, KilledWriterLosesNothingThatWasSet) {
  TempFolder dir;
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(progress[0]);
    RecordingLog log;
    SqlitePreferences prefs(dir.Path(), log);
    // The bound is far beyond what the parent waits for; the kill is meant to end this loop.
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
      const std::string key = "k" + std::to_string(i);
      bool ok = false;
      switch (i % 3) {
        case 0:
          ok = prefs.SetString(key, SeriesText(i));
          break;
        case 1:
          ok = prefs.SetInt(key, i * 7919);
          break;
        default:
          // Widened before the multiplication: from i = 5 on, the product in this branch no longer
          // fits in 32 bits.
          ok = prefs.SetLong(key, std::int64_t{i} * 1'000'000'007LL);
          break;
      }
      // Set after the numbered key, so a kill between the two leaves the new key stored and "last"
      // one behind.
      ok = ok && prefs.SetLong("last", i);
      if (!ok) ::_exit(2);
      // Sent only after both sets have returned, so a number that reaches the parent stands for
      // values that must be there.
      if (::write(progress[1], &i, sizeof i) != sizeof i) ::_exit(3);
    }
    ::_exit(0);
  }
  ::close(progress[1]);
  std::int32_t last = -1;
  std::int32_t value = 0;
  while (last < 40 && ReadInt(progress[0], value)) last = value;
  ::kill(child, SIGKILL);
  while (ReadInt(progress[0], value)) last = value;  // reports sent before the kill landed
  ::close(progress[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that stopped through _exit was not killed while writing, and the run would prove
  // nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  // At least k0 to k40 were reported, which covers each of the three types thirteen times or more.
  ASSERT_GE(last, 40);

  RecordingLog log;
  SqlitePreferences prefs(dir.Path(), log);
  // Goes one past the last report. With last = 57, k58 may have been stored without its report
  // being sent, so it may be absent but must be right if present.
  for (std::int32_t i = 0; i <= last + 1; ++i) {
    const std::string key = "k" + std::to_string(i);
    // The set after the last report may or may not have finished, but is never torn.
    const bool mustExist = i <= last;
    switch (i % 3) {
      case 0: {
        // No series text equals this default, as the shortest has 500 letters.
        const std::string got = prefs.GetString(key, "missing");
        if (mustExist || got != "missing") {
          EXPECT_EQ(got, SeriesText(i)) << key;
        }
        break;
      }
      case 1: {
        // The series has no negative numbers, so -1 can only mean absent.
        const std::int32_t got = prefs.GetInt(key, -1);
        if (mustExist || got != -1) {
          EXPECT_EQ(got, i * 7919) << key;
        }
        break;
      }
      default: {
        const std::int64_t got = prefs.GetLong(key, -1);
        if (mustExist || got != -1) {
          EXPECT_EQ(got, std::int64_t{i} * 1'000'000'007LL) << key;
        }
        break;
      }
    }
  }
  const std::int64_t lastSet = prefs.GetLong("last", -1);
  // One more than the last report is possible when the kill came after the set and before the
  // report.
  EXPECT_TRUE(lastSet == last || lastSet == last + 1) << lastSet << " after report " << last;
  // Opening after a kill is not a reportable event. The message is built only when the check
  // fails, so front is not called on an empty list.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
}

// An expected nullopt marks text that is neither true nor false, which leaves the choice of a
// default to the caller.
TEST(BoolText, ParsesCaseInsensitively) {
  struct Case {
    const char* text;
    std::optional<bool> expected;
  };
  // Letter case and surrounding spaces do not matter, but the word must match whole: "Truee",
  // "yes" and "1" give no value.
  const Case cases[] = {{"True", true},      {"False", false},      {"true", true},
                        {"FALSE", false},    {" tRuE ", true},      {"", std::nullopt},
                        {"1", std::nullopt}, {"yes", std::nullopt}, {"Truee", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseBoolText(c.text), c.expected) << c.text;
  // What BoolText writes must parse back to the same value.
  EXPECT_EQ(ParseBoolText(BoolText(true)), true);
  EXPECT_EQ(ParseBoolText(BoolText(false)), false);
}

}  // namespace
}  // namespace cw
