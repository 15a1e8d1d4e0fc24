/*
 * Stands in for a notification service by keeping channels, notifications and permission state in
 * memory. The changing calls go through Record, which logs the attempt even when it is refused, so
 * a test can check both the effect and the request. Permission takes two steps: a request marks an
 * answer as due, and a later Poll delivers it.
 */
#include "backends/headless/recording_notifications.hpp"

#include <algorithm>
#include <utility>

namespace cw {

bool RecordingNotifications::Record(std::string operation, int id, bool ok) {
  _calls.push_back(Call{std::move(operation), id, ok});
  return ok;
}

bool RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (_available) _channels[channel.id] = channel;
  return Record("channel", 0, _available);
}

std::vector<NotificationChannel> RecordingNotifications::Channels() const {
  std::vector<NotificationChannel> channels;
  for (const auto& [id, channel] : _channels) channels.push_back(channel);
  return channels;
}

bool RecordingNotifications::Send(const Notification& notification) {
  // A refused send leaves the notification already held under that id as it was.
  const bool ok = _available && _channels.contains(notification.channel);
  if (ok) _notifications[notification.id] = notification;
  return Record("send", notification.id, ok);
}

bool RecordingNotifications::Cancel(int id) {
  // Cancelling an id that is not held still succeeds; only an unavailable service answers false.
  if (_available) _notifications.erase(id);
  return Record("cancel", id, _available);
}

bool RecordingNotifications::CancelAll() {
  if (_available) _notifications.clear();
  return Record("cancel all", 0, _available);
}

bool RecordingNotifications::BeginBatch() {
  return Record("begin batch", 0, _available);
}

bool RecordingNotifications::EndBatch() {
  return Record("end batch", 0, _available);
}

NotificationStatus RecordingNotifications::Status(int id, std::int64_t nowTicks) const {
  if (!_available) return NotificationStatus::Unavailable;
  const auto found = _notifications.find(id);
  if (found == _notifications.end()) return NotificationStatus::Unknown;
  // The fire time itself counts as delivered: with fire time 100, now 99 is scheduled and now 100
  // is delivered.
  return found->second.fireTimeTicks <= nowTicks ? NotificationStatus::Delivered
                                                 : NotificationStatus::Scheduled;
}

std::vector<HeldNotification> RecordingNotifications::List(std::int64_t nowTicks) const {
  std::vector<HeldNotification> all;
  if (!_available) return all;
  for (const auto& [id, notification] : _notifications) {
    all.push_back({notification, Status(id, nowTicks)});
  }
  // The map yields ascending ids and the sort is stable, so notifications with equal fire times
  // stay in id order.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.notification.fireTimeTicks < b.notification.fireTimeTicks;
  });
  return all;
}

void RecordingNotifications::RequestPermission(NotificationPermissionCallback onAnswer) {
  static_cast<void>(Record("permission", 0, true));  // the answer comes through the callback
  if (onAnswer) _waiting.push_back(std::move(onAnswer));
  _permission = NotificationPermission::RequestPending;
  // Kept apart from the callback list, so a request with an empty callback still gets its answer.
  _answerDue = true;
}

void RecordingNotifications::Poll() {
  if (!_answerDue || _hold) return;
  _answerDue = false;
  _permission = _answer;
  std::vector<NotificationPermissionCallback> waiting;
  // Emptying the member first lets a callback request again without changing the list being
  // walked.
  waiting.swap(_waiting);
  for (const NotificationPermissionCallback& answer : waiting) answer(_permission);
}

std::vector<int> RecordingNotifications::SentIds() const {
  std::vector<int> ids;
  for (const Call& call : _calls) {
    if (call.operation == "send") ids.push_back(call.id);
  }
  return ids;
}

}  // namespace cw
