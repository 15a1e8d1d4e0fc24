# Fails when a source of a library includes a header from a folder the library may not use.
#
#   cmake -DROOT=<src folder> -DDIRS=<the library's folders> -DALLOWED=<the folders below it>
#         [-DSTAMP=<file touched on success>] -P check_layers.cmake
#
# Folders are relative to ROOT ("engine", "backends/sdl") and comma-separated. A quoted include
# is looked up as the compiler would: beside the including file first, then under ROOT. One that
# resolves to neither (a generated header) cannot reach a layer and is not checked; angle-bracket
# includes are system headers and are not checked either.
cmake_minimum_required(VERSION 3.25)

foreach(var ROOT DIRS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_layers: ${var} is not set")
  endif()
endforeach()
get_filename_component(root "${ROOT}" ABSOLUTE)
# Lists come comma-separated, since a semicolon would split a build command's argument.
string(REPLACE "," ";" DIRS "${DIRS}")
if(DEFINED ALLOWED)
  string(REPLACE "," ";" ALLOWED "${ALLOWED}")
endif()
set(allowed ${DIRS} ${ALLOWED})

set(errors "")
foreach(dir IN LISTS DIRS)
  file(GLOB sources "${root}/${dir}/*.cpp" "${root}/${dir}/*.hpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(here "${source}" DIRECTORY)
    file(RELATIVE_PATH shown "${root}" "${source}")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
      if(EXISTS "${here}/${included}")
        get_filename_component(target "${here}/${included}" ABSOLUTE)
      elseif(EXISTS "${root}/${included}")
        get_filename_component(target "${root}/${included}" ABSOLUTE)
      else()
        continue()
      endif()
      file(RELATIVE_PATH relative "${root}" "${target}")
      get_filename_component(folder "${relative}" DIRECTORY)
      if(relative MATCHES "^\\.\\./" OR NOT folder IN_LIST allowed)
        if(folder STREQUAL "")
          set(folder ".")
        endif()
        string(APPEND errors "\n  ${shown} includes \"${included}\" from ${folder}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  string(REPLACE ";" ", " shownAllowed "${allowed}")
  message(FATAL_ERROR "An include points up a layer (allowed here: ${shownAllowed}):${errors}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
