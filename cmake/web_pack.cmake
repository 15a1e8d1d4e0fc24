# Makes the smaller copy of the art and fonts the page downloads, in OUT from the generator's
# ASSETS: every PNG turned into a palette picture (pngquant, dithered; a picture that would lose
# too much stays as it is) and recompressed (optipng), the two Roboto fonts cut to the glyphs the
# game's texts use, and the fallback font to the blocks it is there for (Latin, punctuation,
# currency, arrows, shapes, symbols: the suits, the star). Without the tools the files are
# packed as they are.
#   cmake -DASSETS=... -DOUT=... -DFALLBACK_FONT=... -DFONTS="a.ttf|b.ttf" -P web_pack.cmake
file(REMOVE_RECURSE "${OUT}")
# Phones draw at two or more pixels per unit: the page carries the 2x art only; the home-screen
# icons are files of the page, not of the program.
file(COPY "${ASSETS}/" DESTINATION "${OUT}/assets" PATTERN "1x" EXCLUDE PATTERN "Icons" EXCLUDE)
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
find_program(PNGQUANT pngquant)
if(PNGQUANT)
  # Exit status 98/99: the picture kept as drawn (larger, or below the quality floor).
  execute_process(
    COMMAND find "${OUT}/assets" -name "*.png" -print0
    COMMAND xargs -0 -P ${cores} -n 8 sh -c
            "for f; do \"$0\" --force --ext .png --skip-if-larger --quality 70-95 --strip \"$f\" || [ $? -ge 98 ] || exit 255; done"
            "${PNGQUANT}"
    COMMAND_ERROR_IS_FATAL ANY)
else()
  message(WARNING "pngquant not found: the pictures keep their full colour")
endif()
find_program(OPTIPNG optipng)
if(OPTIPNG)
  # On every core, a few files at a time.
  execute_process(
    COMMAND find "${OUT}/assets" -name "*.png" -print0
    COMMAND xargs -0 -P ${cores} -n 8 "${OPTIPNG}" -quiet -o2 -strip all
    COMMAND_ERROR_IS_FATAL ANY)
else()
  message(WARNING "optipng not found: the pictures are packed as drawn")
endif()
get_filename_component(font_name "${FALLBACK_FONT}" NAME)
find_program(PYFTSUBSET pyftsubset)
# The game's own texts: ASCII, Latin-1 (the cent sign, the times sign), dashes, quotes, the
# bullet, the ellipsis and the euro sign; anything else falls to the fallback font.
set(game_glyphs "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC")
string(REPLACE "|" ";" FONTS "${FONTS}")
foreach(font IN LISTS FONTS)
  get_filename_component(name "${font}" NAME)
  if(PYFTSUBSET)
    execute_process(
      COMMAND "${PYFTSUBSET}" "${font}" --output-file=${OUT}/${name} --unicodes=${game_glyphs}
      ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(COPY_FILE "${font}" "${OUT}/${name}")
  endif()
endforeach()
if(PYFTSUBSET)
  execute_process(
    COMMAND "${PYFTSUBSET}" "${FALLBACK_FONT}" --output-file=${OUT}/${font_name}
            "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20A0-20BF,U+2122,U+2190-2199,U+25A0-25FF,U+2600-26FF,U+2713-2718"
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
else()
  message(WARNING "pyftsubset not found: the fonts are packed whole")
  file(COPY_FILE "${FALLBACK_FONT}" "${OUT}/${font_name}")
endif()
# The page downloads the art in three parts: what the game starts with (the fonts, the sounds,
# the manifests, the buttons) with the program; the art of the lobby's first picture (the title
# and the first tiles of the list) while the program starts, into OUT/lobby; and the rest (the
# card faces of both decks, the other tiles) once the lobby shows, into OUT/later.
set(first_tiles 8)
file(STRINGS "${OUT}/assets/sprites.txt" lines REGEX "^Images/g_[a-z_]+ ")
set(tiles "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " .*" "" tile "${line}")
  list(APPEND tiles "${tile}")
endforeach()
# The list's last two tiles are also drawn elsewhere from the start (the banner's icon).
list(FILTER tiles EXCLUDE REGEX "^Images/g_(more_games|free_coins)$")
list(LENGTH tiles count)
foreach(part lobby later)
  file(REMOVE_RECURSE "${OUT}/${part}")
  file(MAKE_DIRECTORY "${OUT}/${part}/assets/Images")
endforeach()
foreach(folder Cards Cards4)
  file(RENAME "${OUT}/assets/Images/${folder}" "${OUT}/later/assets/Images/${folder}")
endforeach()
set(index 0)
foreach(tile IN LISTS tiles)
  if(index LESS first_tiles)
    set(part lobby)
  else()
    set(part later)
  endif()
  file(RENAME "${OUT}/assets/${tile}.png" "${OUT}/${part}/assets/${tile}.png")
  math(EXPR index "${index} + 1")
endforeach()
file(RENAME "${OUT}/assets/Images/title.png" "${OUT}/lobby/assets/Images/title.png")
file(TOUCH "${OUT}/.stamp")
