# Assembles the page in OUT from the build's output in BIN and the page's files in PAGE:
#   cmake -DOUT=... -DBIN=... -DPAGE=... -DASSETS=... -P web_page.cmake
file(MAKE_DIRECTORY "${OUT}/icons")
foreach(name cardwright.js cardwright.wasm cardwright.data cardwright-lobby.js
             cardwright-lobby.data cardwright-more.js cardwright-more.data)
  file(COPY_FILE "${BIN}/${name}" "${OUT}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE "${PAGE}/manifest.webmanifest" "${OUT}/manifest.webmanifest" ONLY_IF_DIFFERENT)
# The page's loading bar counts the program's bytes against their sizes.
set(sizes "")
foreach(name cardwright.js cardwright.wasm cardwright.data cardwright-lobby.js
             cardwright-lobby.data cardwright-more.js cardwright-more.data)
  file(SIZE "${OUT}/${name}" size)
  string(APPEND sizes "${sizes_sep}\"${name}\": ${size}")
  set(sizes_sep ", ")
endforeach()
set(FILE_SIZES "{ ${sizes} }")
configure_file("${PAGE}/index.html" "${OUT}/index.html" @ONLY)
# The home-screen icons are drawn by the asset generator with the rest of the art.
foreach(size 192 512)
  file(COPY_FILE "${ASSETS}/Icons/icon-${size}.png" "${OUT}/icons/icon-${size}.png" ONLY_IF_DIFFERENT)
endforeach()

# Every file the game needs, and a digest of their contents naming the offline cache.
set(files index.html manifest.webmanifest cardwright.js cardwright.wasm cardwright.data
          cardwright-lobby.js cardwright-lobby.data cardwright-more.js cardwright-more.data
          icons/icon-192.png icons/icon-512.png)
set(all "")
set(list "")
foreach(name IN LISTS files)
  file(SHA256 "${OUT}/${name}" digest)
  string(APPEND all "${digest}")
  string(APPEND list "  './${name}',\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 BUILD_VERSION)
set(FILE_LIST "${list}")
configure_file("${PAGE}/sw.js.in" "${OUT}/sw.js" @ONLY)

# Brotli copies of the files, sent in their place to browsers that take them.
find_program(NODE node REQUIRED)
execute_process(COMMAND "${NODE}" "${CMAKE_CURRENT_LIST_DIR}/../scripts/web-compress.mjs" "${OUT}"
                COMMAND_ERROR_IS_FATAL ANY)
