/*
 * Maps a sign-in status to fixed lower-case text; a value outside the four enumerators also reads
 * as "failed".
 */
#include "services/game_services.hpp"

namespace cw {

std::string_view SignInStatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success:
      return "success";
    case SignInStatus::Canceled:
      return "canceled";
    case SignInStatus::NotSignedIn:
      return "not signed in";
    case SignInStatus::Failed:
      return "failed";
  }
  return "failed";
}

}  // namespace cw
