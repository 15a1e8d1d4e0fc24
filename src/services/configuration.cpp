/*
 * Builds the run-time settings by laying environment values over the build's own. A null lookup
 * leaves the built-in values and an empty locale. The promotion host is checked here, so later
 * users get either a usable scheme and host or an empty string.
 */
#include "services/configuration.hpp"

#include <string_view>

#include "cw_config.hpp"

namespace cw {

namespace {

// Treats an empty variable as unset, so the caller moves on to its next name or default.
const char* Lookup(const EnvLookup& env, const char* name) {
  if (!env) return nullptr;
  const char* value = env(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string ConfiguredPromotionHost(const EnvLookup& env) {
  std::string host = config::kPromoHost;
  // An empty value is kept: it is how a run turns a built-in service off.
  if (env) {
    if (const char* value = env("CARDWRIGHT_PROMO_HOST"); value != nullptr) host = value;
  }
  while (!host.empty() && host.back() == '/') host.pop_back();
  const std::string_view view = host;
  const bool web = view.starts_with("http://") || view.starts_with("https://");
  const std::size_t afterScheme = view.find("://") + 3;
  if (!web || view.size() <= afterScheme ||
      view.find_first_of("/?# ", afterScheme) != std::string_view::npos) {
    return {};
  }
  return host;
}

std::string LocaleFrom(const EnvLookup& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = Lookup(env, name)) return value;
  }
  return {};
}

std::string AssetDirFrom(const EnvLookup& env) {
  if (const char* value = Lookup(env, "CARDWRIGHT_ASSET_DIR")) return value;
  return config::kAssetDir;
}

Configuration ConfigurationFrom(const EnvLookup& env, bool adOverrides,
                                std::vector<std::string>& errors) {
  Configuration configuration;
  if (adOverrides && env) ApplyAdIdentifierOverrides(configuration.adIds, env, errors);
  configuration.promotionHost = ConfiguredPromotionHost(env);
  configuration.locale = LocaleFrom(env);
  return configuration;
}

}  // namespace cw
