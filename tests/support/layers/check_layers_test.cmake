# The layer check on a small tree, one case a row: the folders checked, the folders below them,
# whether the check passes, and what its failure names.
#   cmake -DCHECKER=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
set(root "${CMAKE_CURRENT_LIST_DIR}/src")

function(expect dirs allowed outcome pattern)
  set(stamp "${WORK}/layers_${dirs}_${allowed}.checked")
  string(REPLACE "," "_" stamp "${stamp}")
  file(REMOVE "${stamp}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DDIRS=${dirs}" "-DALLOWED=${allowed}"
            "-DSTAMP=${stamp}" -P "${CHECKER}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(problem "")
  if(outcome STREQUAL "passes")
    if(NOT code EQUAL 0)
      set(problem "failed: ${err}")
    elseif(NOT EXISTS "${stamp}")
      set(problem "passed without marking the check done")
    endif()
  else()
    if(code EQUAL 0)
      set(problem "passed")
    elseif(EXISTS "${stamp}")
      set(problem "failed but marked the check done, so the next build would skip it")
    elseif(NOT err MATCHES "${pattern}")
      set(problem "failed without naming ${pattern}: ${err}")
    endif()
  endif()
  if(problem)
    message(SEND_ERROR "checking ${dirs} over ${allowed}: ${problem}")
  endif()
endfunction()

# Its own folder (also without the folder name, and a header that is not in the tree).
expect(low "" passes "")
expect(high low passes "")
expect("upward,high" low passes "")
# A folder above is rejected, however it is spelt, and each file and include is named.
expect(high "" fails "high/high.hpp includes \"low/low.hpp\" from low/")
expect(upward low fails "upward/upward.hpp includes \"high/high.hpp\" from high/")
expect(relative "low" fails "relative/relative.cpp includes \"../high/high.hpp\" from high/")
