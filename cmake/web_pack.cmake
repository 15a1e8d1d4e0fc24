# Makes the smaller copy of the art and fonts the page downloads, in OUT from the generator's
# ASSETS: every PNG recompressed losslessly (optipng), and the fallback font cut down to the
# blocks it is there for (Latin, punctuation, currency, arrows, shapes, symbols: the suits, the
# star). Without the tools the files are packed as they are.
#   cmake -DASSETS=... -DOUT=... -DFALLBACK_FONT=... -P web_pack.cmake
file(REMOVE_RECURSE "${OUT}")
# Phones draw at two or more pixels per unit: the page carries the 2x art only.
file(COPY "${ASSETS}/" DESTINATION "${OUT}/assets" PATTERN "1x" EXCLUDE)
find_program(OPTIPNG optipng)
if(OPTIPNG)
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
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
if(PYFTSUBSET)
  execute_process(
    COMMAND "${PYFTSUBSET}" "${FALLBACK_FONT}" --output-file=${OUT}/${font_name}
            "--unicodes=U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF"
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
else()
  message(WARNING "pyftsubset not found: the fallback font is packed whole")
  file(COPY_FILE "${FALLBACK_FONT}" "${OUT}/${font_name}")
endif()
file(TOUCH "${OUT}/.stamp")
