# Finds the start-up order recorded for this toolchain's runtime: most of what
# a run touches is the C library's and libstdc++'s, so a list is kept for
# each processor, glibc version and libstdc++ release. Sets
# SWAP_DEMO_TOOLCHAIN to that key, and SWAP_DEMO_STARTUP_ORDER to the list,
# or to nothing where none is recorded.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "#include <cstdio>" COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                        ${probeBase} -E -dM -x c++ - OUTPUT_VARIABLE macros ERROR_QUIET)
set(runtime "")
foreach(macro __GLIBC__ __GLIBC_MINOR__ _GLIBCXX_RELEASE)
  string(REGEX MATCH "#define ${macro} ([0-9]+)" found "${macros}")
  list(APPEND runtime "${CMAKE_MATCH_1}")
endforeach()
list(GET runtime 0 glibcMajor)
list(GET runtime 1 glibcMinor)
list(GET runtime 2 libstdcxx)
set(SWAP_DEMO_TOOLCHAIN "${CMAKE_SYSTEM_PROCESSOR}-glibc${glibcMajor}.${glibcMinor}-libstdc++${libstdcxx}")
set(SWAP_DEMO_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup-order/${SWAP_DEMO_TOOLCHAIN}.txt)
if(NOT EXISTS ${SWAP_DEMO_STARTUP_ORDER})
  set(SWAP_DEMO_STARTUP_ORDER "")
endif()
