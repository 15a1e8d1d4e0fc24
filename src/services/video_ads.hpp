#pragma once

#include <functional>
#include <string>
#include <string_view>

// The second ad network's client: full-screen videos by placement, rewarded or not. Events
// arrive on the main thread during a later frame's update phase, never inside the call that
// caused them (see ads.hpp). Listeners are copied into the request they are given with, so the
// caller keeps nothing alive; a listener that refers to a component should hold a Handle to it.
namespace cw {

// The placements the game uses.
inline constexpr std::string_view kAndroidRewarded = "Android_Rewarded";
inline constexpr std::string_view kIosRewarded = "iOS_Rewarded";
inline constexpr std::string_view kAndroidInterstitial = "Android_Interstitial";
inline constexpr std::string_view kIosInterstitial = "iOS_Interstitial";

enum class VideoInitError { Internal, InvalidArgument, AdBlocker };
enum class VideoLoadError { Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class VideoShowError {
  NotInitialized,
  NotReady,
  VideoPlayer,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  Internal
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

struct VideoInitListener {
  std::function<void()> onComplete;
  std::function<void(VideoInitError, const std::string& message)> onFailed;
};

struct VideoLoadListener {
  std::function<void(const std::string& placementId)> onLoaded;
  std::function<void(const std::string& placementId, VideoLoadError, const std::string& message)>
      onFailedToLoad;
};

struct VideoShowListener {
  std::function<void(const std::string& placementId, VideoShowError, const std::string& message)>
      onShowFailure;
  std::function<void(const std::string& placementId)> onShowStart;
  std::function<void(const std::string& placementId)> onShowClick;
  std::function<void(const std::string& placementId, ShowCompletionState)> onShowComplete;
};

class IVideoAdClient {
 public:
  virtual ~IVideoAdClient() = default;

  virtual void Initialize(std::string_view gameId, bool testMode, VideoInitListener listener) = 0;
  virtual bool IsInitialized() const = 0;
  // Loads the placement; a placement loaded once stays ready until it is shown.
  virtual void Load(std::string_view placementId, VideoLoadListener listener) = 0;
  // Shows a loaded placement; the listener hears start, clicks, then complete (or a failure).
  virtual void Show(std::string_view placementId, VideoShowListener listener) = 0;
};

}  // namespace cw
