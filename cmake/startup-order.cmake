# Lays the static PIE out for its start-up: lld puts first, together, what a
# run touches, by the list recorded for the toolchain, for most of what a run
# touches is the C library's and libstdc++'s. Included once swap-demo is a
# static PIE linked with lld; sets SWAP_DEMO_STARTUP_ORDER to the list linked,
# or to "" where none is recorded. Run with -P, it makes the list linked: the
# recorded one, then every variant of each routine that glibc picks at run
# time (IFUNC) of which the list holds one, so that the list is the
# toolchain's, not the processor's.
if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DNM=nm -DLIBC=libc.a -DLIST=recorded.txt -DOUTPUT=linked.txt -P cmake/startup-order.cmake
  cmake_minimum_required(VERSION 3.25)
  # nm says "no symbols" of each empty member.
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${NM}" --defined-only "${LIBC}"
                  OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\n[0-9a-f]+ i [A-Za-z0-9_]+" routines "\n${symbols}")
  list(TRANSFORM routines REPLACE "^\n[0-9a-f]+ i _*" "")
  string(REGEX MATCHALL "\n[0-9a-f]+ [Tt] __[A-Za-z0-9_]+" functions "\n${symbols}")
  list(TRANSFORM functions REPLACE "^\n[0-9a-f]+ [Tt] __" "")
  # glibc names a variant of the IFUNC ROUTINE __ROUTINE_VARIANT: of the
  # routines that its name begins with, the longest.
  foreach(function IN LISTS functions)
    set(name "${function}")
    while(NOT family_${function} AND name MATCHES "^(.+)_[^_]+$")
      set(name "${CMAKE_MATCH_1}")
      if(name IN_LIST routines)
        set(family_${function} "${name}")
      endif()
    endwhile()
  endforeach()
  file(STRINGS "${LIST}" linked REGEX "^[^#]")
  set(families "")
  foreach(symbol IN LISTS linked)
    if(symbol MATCHES "^__(.+)$")
      list(APPEND families ${family_${CMAKE_MATCH_1}})
    endif()
  endforeach()
  foreach(function IN LISTS functions)
    if(family_${function} IN_LIST families AND NOT "__${function}" IN_LIST linked)
      list(APPEND linked "__${function}")
    endif()
  endforeach()
  list(JOIN linked "\n" linked)
  file(WRITE "${OUTPUT}.new" "# ${LIST}, with the variants of its routines in ${LIBC}\n${linked}\n")
  file(RENAME "${OUTPUT}.new" "${OUTPUT}")
  return()
endif()

# The toolchain: the processor, glibc's version and libstdc++'s release, as
# the compiler sees them.
set(startupProbe "${PROJECT_BINARY_DIR}/CMakeFiles/startup-order-key.cpp")
file(WRITE "${startupProbe}" "#include <cstdio>\nswap_demo_key __GLIBC__ __GLIBC_MINOR__ _GLIBCXX_RELEASE\n")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P "${startupProbe}" OUTPUT_VARIABLE startupKey
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "swap_demo_key ([0-9]+) ([0-9]+) ([0-9]+)" startupKey "${startupKey}")
set(startupKey "${CMAKE_SYSTEM_PROCESSOR}-glibc${CMAKE_MATCH_1}.${CMAKE_MATCH_2}-libstdc++${CMAKE_MATCH_3}")
if(NOT CMAKE_MATCH_3)
  set(startupKey "${CMAKE_SYSTEM_PROCESSOR}, whose C and C++ libraries are not glibc and libstdc++")
endif()
set(startupList "${CMAKE_CURRENT_LIST_DIR}/startup-order/${startupKey}.txt")
set(SWAP_DEMO_STARTUP_KEY "${startupKey}" CACHE INTERNAL "The toolchain whose start-up order is looked for")
set(SWAP_DEMO_STARTUP_ORDER "")
if(NOT EXISTS "${startupList}")
  # One made before would be taken for the program's by the start-up gates.
  file(REMOVE "${PROJECT_BINARY_DIR}/swap-demo.startup-order")
  message(STATUS "swap-demo: no start-up order is recorded for ${startupKey}:"
                 " bench/record-toolchain.sh records it")
  return()
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.a OUTPUT_VARIABLE startupLibc
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(SWAP_DEMO_STARTUP_ORDER "${PROJECT_BINARY_DIR}/swap-demo.startup-order")
add_custom_command(
  OUTPUT "${SWAP_DEMO_STARTUP_ORDER}"
  COMMAND "${CMAKE_COMMAND}" "-DNM=${CMAKE_NM}" "-DLIBC=${startupLibc}" "-DLIST=${startupList}"
          "-DOUTPUT=${SWAP_DEMO_STARTUP_ORDER}" -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS "${startupList}" "${startupLibc}" "${CMAKE_CURRENT_LIST_FILE}"
  COMMENT "Adding the C library's variants of its routines to the start-up order"
  VERBATIM)
# As a source of the program, the list is made before the program is linked.
target_sources(swap-demo PRIVATE "${SWAP_DEMO_STARTUP_ORDER}")
target_link_options(swap-demo PRIVATE "LINKER:--symbol-ordering-file=${SWAP_DEMO_STARTUP_ORDER}"
                    LINKER:--no-warn-symbol-ordering)
set_property(TARGET swap-demo APPEND PROPERTY LINK_DEPENDS "${SWAP_DEMO_STARTUP_ORDER}")
message(STATUS "swap-demo: start-up order of ${startupKey}")
