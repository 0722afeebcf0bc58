# Finds the start-up order recorded for this toolchain's runtime: most of what
# a run touches is the C library's and libstdc++'s, so a list is kept for
# each processor, glibc version and libstdc++ release. Sets
# SWAP_DEMO_TOOLCHAIN to that key, and SWAP_DEMO_STARTUP_ORDER to the list,
# or to nothing where none is recorded.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "#include <cstdio>" COMMAND ${inCLocale} ${probeBase} -E -dM -x c++ -
                OUTPUT_VARIABLE macros ERROR_QUIET)
foreach(macro IN ITEMS __GLIBC__ __GLIBC_MINOR__ _GLIBCXX_RELEASE)
  string(REGEX MATCH "#define ${macro} ([0-9]+)" found "${macros}")
  set(${macro} "${CMAKE_MATCH_1}")
endforeach()
set(SWAP_DEMO_TOOLCHAIN "${CMAKE_SYSTEM_PROCESSOR}-glibc${__GLIBC__}.${__GLIBC_MINOR__}-libstdc++${_GLIBCXX_RELEASE}")
set(SWAP_DEMO_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup-order/${SWAP_DEMO_TOOLCHAIN}.txt)
if(NOT EXISTS ${SWAP_DEMO_STARTUP_ORDER})
  set(SWAP_DEMO_STARTUP_ORDER "")
endif()
