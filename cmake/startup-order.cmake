# Finds the start-up order recorded for the target's toolchain: most of what a
# run touches is the C library's and libstdc++'s, so a list is kept for each
# processor, glibc version and libstdc++ release, which the linkage probe
# printed. Sets SWAP_DEMO_TOOLCHAIN to that key, and SWAP_DEMO_STARTUP_ORDER
# to its list, or to nothing where none is recorded or the probe could not run.
set(SWAP_DEMO_TOOLCHAIN "")
set(SWAP_DEMO_STARTUP_ORDER "")
if(SWAP_DEMO_RUNTIME)
  set(SWAP_DEMO_TOOLCHAIN ${CMAKE_SYSTEM_PROCESSOR}-${SWAP_DEMO_RUNTIME})
  set(SWAP_DEMO_STARTUP_ORDER ${CMAKE_CURRENT_LIST_DIR}/startup-order/${SWAP_DEMO_TOOLCHAIN}.txt)
  if(NOT EXISTS ${SWAP_DEMO_STARTUP_ORDER})
    set(SWAP_DEMO_STARTUP_ORDER "")
  endif()
endif()
