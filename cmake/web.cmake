# The browser build: the same libraries as the desktop's, on the WebAssembly builds of SDL2,
# SQLite and libsodium that scripts/web-deps makes, plus the browser backend and the page.
set(CW_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web-deps)")
set(CW_HOST_ASSETS "" CACHE PATH "Art and sounds drawn by the host's asset generator")
set(CW_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is assembled")
if(NOT CW_WEB_DEPS OR NOT EXISTS "${CW_WEB_DEPS}/lib/libSDL2.a"
   OR NOT EXISTS "${CW_WEB_DEPS}/small/lib/libsqlite3.a"
   OR NOT EXISTS "${CW_WEB_DEPS}/small/lib/libSDL2.a")
  message(FATAL_ERROR "CW_WEB_DEPS must name the prefix scripts/web-deps printed")
endif()
if(NOT CW_HOST_ASSETS OR NOT EXISTS "${CW_HOST_ASSETS}/sprites.txt")
  message(FATAL_ERROR "CW_HOST_ASSETS must name a folder the asset generator filled")
endif()

# Inside the page the art is packed at /assets, and the fonts at the paths the desktop reads.
set(CW_ASSET_DIR "/assets")
configure_file(src/cw_config.hpp.in "${CMAKE_BINARY_DIR}/generated/cw_config.hpp" @ONLY)

# Optimised for size: a smaller download, and clang 14 crashes splitting some of the routines at
# -O2 and above for this target.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# The compiler's library has coroutines only under std::experimental.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/backends/web/compat")
# EM_ASM blocks name their arguments $0, $1...
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-dollar-in-identifier-extension)

add_library(cw_web_deps INTERFACE)
target_include_directories(cw_web_deps INTERFACE "${CW_WEB_DEPS}/include"
                                                 "${CW_WEB_DEPS}/include/SDL2")
# SQLite, FreeType, SDL2_image and SDL2 in their builds for size (scripts/web-deps, "small").
foreach(lib SDL2_ttf SDL2_image SDL2_mixer SDL2 freetype png16 z sqlite3 sodium)
  if(lib MATCHES "^(SDL2_image|SDL2|freetype|sqlite3)$")
    target_link_libraries(cw_web_deps INTERFACE "${CW_WEB_DEPS}/small/lib/lib${lib}.a")
  else()
    target_link_libraries(cw_web_deps INTERFACE "${CW_WEB_DEPS}/lib/lib${lib}.a")
  endif()
endforeach()

cw_library(cw_money DIRS src/money)
cw_library(cw_rules DIRS src/rules DEPS cw_money cw_web_deps)
cw_library(cw_engine DIRS src/engine DEPS cw_web_deps)
cw_library(cw_widgets DIRS src/widgets DEPS cw_engine)
cw_library(cw_services DIRS src/services DEPS cw_engine)
cw_library(cw_trainer DIRS src/trainer DEPS cw_rules cw_engine)
cw_library(cw_sdl DIRS src/backends/sdl DEPS cw_services cw_widgets cw_web_deps)
# The desktop's services that are plain files and SQLite serve the browser as they are; its
# HTTP (libcurl), link opener (a child process) and bundle have browser versions.
file(GLOB desktop_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/backends/desktop/*.cpp")
list(FILTER desktop_sources EXCLUDE REGEX "/(curl_http|xdg_link_opener|desktop_platform)\\.cpp$")
add_library(cw_desktop STATIC ${desktop_sources})
target_include_directories(cw_desktop PUBLIC "${CMAKE_SOURCE_DIR}/src" "${CMAKE_BINARY_DIR}/generated")
target_link_libraries(cw_desktop PUBLIC cw_services cw_widgets cw_sdl cw_web_deps)
# The part of the desktop backend taken here sits where the whole one does in the layers.
get_property(sdl_folders GLOBAL PROPERTY CW_LAYER_FOLDERS_cw_sdl)
set_property(GLOBAL PROPERTY CW_LAYER_FOLDERS_cw_desktop backends/desktop ${sdl_folders})
cw_library(cw_web DIRS src/backends/web DEPS cw_services cw_widgets cw_sdl cw_desktop)
include(cmake/game_libraries.cmake)

file(GLOB web_app_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/*.cpp")
# The four root screens are made as on the desktop.
list(APPEND web_app_sources "${CMAKE_SOURCE_DIR}/app/root_views.cpp"
     "${CMAKE_SOURCE_DIR}/src/backends/headless/scene_dump.cpp")
# The desktop headless driver's script language, for the browser suite (?script).
list(APPEND web_app_sources "${CMAKE_SOURCE_DIR}/app/script_hint.cpp"
     "${CMAKE_SOURCE_DIR}/src/backends/headless/script_runner.cpp"
     "${CMAKE_SOURCE_DIR}/src/backends/headless/frame_stats.cpp")
add_executable(cardwright ${web_app_sources})
target_include_directories(cardwright PRIVATE "${CMAKE_SOURCE_DIR}/app")
target_link_libraries(cardwright PRIVATE cw_controller cw_trainer cw_web)

set(page_dir "${CMAKE_SOURCE_DIR}/src/backends/web/page")
set(fallback_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(fonts
    /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
    /usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf)
set(pack "${CMAKE_BINARY_DIR}/pack")
# A command line keeps no list: the fonts go as one argument, separated by "|".
string(REPLACE ";" "|" font_list "${fonts}")
# The lobby's first picture and the rest of the art go in packages of their own, which the page
# fetches after the program's files (see index.html).
find_program(CW_FILE_PACKAGER file_packager PATHS "${EMSCRIPTEN_ROOT_PATH}/tools" REQUIRED)
add_custom_command(
  OUTPUT "${pack}/.stamp" "${CMAKE_BINARY_DIR}/cardwright-lobby.data"
         "${CMAKE_BINARY_DIR}/cardwright-lobby.js" "${CMAKE_BINARY_DIR}/cardwright-more.data"
         "${CMAKE_BINARY_DIR}/cardwright-more.js"
  COMMAND ${CMAKE_COMMAND} -DASSETS=${CW_HOST_ASSETS} -DOUT=${pack}
          -DFALLBACK_FONT=${fallback_font} "-DFONTS=${font_list}"
          -P "${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake"
  COMMAND "${CW_FILE_PACKAGER}" cardwright-lobby.data --preload "${pack}/lobby/assets@/assets"
          --js-output=cardwright-lobby.js --no-node
  COMMAND "${CW_FILE_PACKAGER}" cardwright-more.data --preload "${pack}/later/assets@/assets"
          --js-output=cardwright-more.js --no-node
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
  DEPENDS "${CW_HOST_ASSETS}/.stamp" "${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake"
  COMMENT "Packing the art and fonts for the page" VERBATIM)
add_custom_target(cw_web_pack DEPENDS "${pack}/.stamp")
add_dependencies(cardwright cw_web_pack)
# SHELL: keeps each option with its value (CMake folds repeated options otherwise). The fonts,
# cut down, keep the paths the desktop reads them from.
set(packed "SHELL:--preload-file ${pack}/assets@/assets")
foreach(font IN LISTS fonts fallback_font)
  get_filename_component(name "${font}" NAME)
  list(APPEND packed "SHELL:--preload-file ${pack}/${name}@${font}")
endforeach()
target_link_options(cardwright PRIVATE
  -Os
  -sUSE_SDL=0 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMAXIMUM_MEMORY=268435456
  -sFORCE_FILESYSTEM=1 -sFETCH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=['FS','ccall']
  # SDL's renderer needs no WebGL extension; enabling every one the browser has costs the start
  # a tenth of a second on a slow phone.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's audio and timers call these library functions (a file: their names start with $).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_dir}/library_funcs.json" -sEXPORTED_FUNCTIONS=['_main','_malloc','_free']
  -lidbfs.js -lhtml5
  "SHELL:--pre-js ${page_dir}/pre.js"
  ${packed})
# The page is assembled after each link, so its files relink the program too.
set_property(TARGET cardwright APPEND PROPERTY LINK_DEPENDS "${page_dir}/pre.js" "${pack}/.stamp"
  "${page_dir}/index.html" "${page_dir}/manifest.webmanifest" "${page_dir}/sw.js.in"
  "${page_dir}/library_funcs.json" "${CMAKE_SOURCE_DIR}/cmake/web_page.cmake")

# The page: what the build made, the shell, the manifest, the icons and the service worker,
# whose cache name carries a digest of every file so a new build replaces the old cache.
add_custom_command(TARGET cardwright POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DOUT=${CW_WEB_OUT} -DBIN=$<TARGET_FILE_DIR:cardwright>
          -DPAGE=${page_dir} -DASSETS=${CW_HOST_ASSETS} -P "${CMAKE_SOURCE_DIR}/cmake/web_page.cmake"
  COMMENT "Assembling the page in ${CW_WEB_OUT}")
