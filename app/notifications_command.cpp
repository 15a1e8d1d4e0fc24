// `cardwright notifications [--data-dir DIR]`: the local notification schedule of this player, one
// line per notification by fire time: id, local fire time, status and text, separated by tabs.
// It only reads: a data folder without a schedule is reported as such and nothing is created.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/sqlite_notifications.hpp"
#include "backends/desktop/system_clock.hpp"
#include "services/date_time.hpp"

namespace cw::app {
namespace {

int Usage() {
  std::fputs(
      "usage: cardwright notifications [--data-dir DIR]\n"
      "  lists the scheduled and delivered local notifications, one a line:\n"
      "  id, local fire time, status and text, separated by tabs\n",
      stderr);
  return 2;
}

std::string_view StatusName(NotificationStatus status) {
  switch (status) {
    case NotificationStatus::Unavailable:
      return "unavailable";
    case NotificationStatus::Unknown:
      return "unknown";
    case NotificationStatus::Scheduled:
      return "scheduled";
    case NotificationStatus::Delivered:
      return "delivered";
  }
  return "unknown";
}

// Line breaks and tabs would break the one-line-per-notification form.
std::string OneLine(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  return out;
}

}  // namespace

int RunNotificationsCommand(std::span<char*> args) {
  FolderOverrides overrides;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--data-dir" && i + 1 < args.size()) {
      overrides.dataDir = args[++i];
    } else {
      return Usage();
    }
  }
  const FolderPaths paths = ResolveFolders(overrides);
  if (paths.data.empty()) {
    std::fputs("cardwright notifications: no data folder (no home folder); use --data-dir\n",
               stderr);
    return 1;
  }
  std::error_code error;
  const std::filesystem::path store =
      std::filesystem::path(paths.data) / SqliteNotifications::kFileName;
  if (!std::filesystem::is_regular_file(store, error)) {
    std::printf("no notifications scheduled (%s does not exist)\n", store.string().c_str());
    return 0;
  }
  SqliteNotifications notifications(paths.data);
  if (!notifications.IsAvailable()) {
    std::fprintf(stderr, "cardwright notifications: cannot read %s: %s\n", store.string().c_str(),
                 notifications.LastError().c_str());
    return 1;
  }
  SystemClock clock;
  const DateTime utcNow = clock.UtcNow();
  std::printf("id\tfire time (local)\tstatus\ttext\n");
  for (const HeldNotification& entry : notifications.List(utcNow.Ticks())) {
    // Each by the zone's rules for its own date.
    const DateTime local = clock.ToLocal(DateTime::FromTicks(entry.notification.fireTimeTicks));
    std::printf("%d\t%s\t%s\t%s\n", entry.notification.id, local.ToIsoText().c_str(),
                std::string(StatusName(entry.status)).c_str(),
                OneLine(entry.notification.text).c_str());
  }
  return 0;
}

}  // namespace cw::app
