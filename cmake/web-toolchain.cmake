# The browser build: Debian's emscripten, whose JavaScript tools find their parser module only in
# Debian's node module folder.
set(ENV{NODE_PATH} "/usr/share/nodejs:/usr/lib/nodejs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
