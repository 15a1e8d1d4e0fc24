# The game's own layers, the same on the desktop and in the browser. The screens (ui), the
# rewards and the ads know nothing of one another or of the controller, which sits on all three.
cw_library(cw_settings DIRS src/settings DEPS cw_money cw_services)
cw_library(cw_ui DIRS src/ui DEPS cw_money cw_services cw_widgets)
cw_library(cw_rewards DIRS src/rewards DEPS cw_rules cw_services)
cw_library(cw_ads DIRS src/ads DEPS cw_services)
cw_library(cw_model DIRS src/model DEPS cw_rules cw_money)
cw_library(cw_controller DIRS src/controller
           DEPS cw_model cw_ui cw_rewards cw_ads cw_trainer cw_money cw_rules cw_services cw_widgets
                cw_settings)
