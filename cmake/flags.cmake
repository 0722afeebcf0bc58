# How swap-demo is linked, hardened and laid out. Sets SWAP_DEMO_LINKAGE
# (static-pie or dynamic) and, in note, what configure says of it.
string(REGEX MATCH "^(x86_64|AMD64|amd64)$" x86_64 "${CMAKE_SYSTEM_PROCESSOR}")

# A distribution links dynamically (Debian policy 10.1) with its own flags;
# the sanitizers' runtime is dynamic.
set(SWAP_DEMO_LINKAGE dynamic)
set(lld OFF)
if(SWAP_DEMO_STATIC AND NOT SWAP_DEMO_DISTRIBUTION AND NOT SWAP_DEMO_SANITIZERS)
  # A cross build's g++ finds no lld of its target: it links with GNU ld.
  if(SWAP_DEMO_LLD AND NOT CMAKE_CROSSCOMPILING)
    unset(SWAP_DEMO_LD_LLD CACHE)
    # Where the compiler looks: on PATH.
    find_program(SWAP_DEMO_LD_LLD ld.lld NO_DEFAULT_PATH PATHS ENV PATH)
    if(NOT SWAP_DEMO_LD_LLD)
      message(FATAL_ERROR " swap-demo: ld.lld is not installed (Debian: lld), which links the static PIE;"
                          " install it, or configure with -DSWAP_DEMO_LLD=OFF")
    endif()
    set(lld ON)
  endif()
  # The probe: a program that throws, catches and prints, linked as a static
  # PIE with the caller's flags, with nothing said, and that runs (under the
  # emulator of a cross build). Asked again once the compiler or flags change.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
  separate_arguments(userFlags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${buildType}} ${CMAKE_EXE_LINKER_FLAGS}")
  set(probe "${PROJECT_BINARY_DIR}/CMakeFiles/static-pie-probe")
  set(command ${CMAKE_CXX_COMPILER} ${userFlags} -fPIE -static-pie "${probe}.cpp" -o "${probe}")
  if(lld)
    list(APPEND command -fuse-ld=lld)
  endif()
  if(NOT SWAP_DEMO_STATIC_PIE_PROBE STREQUAL "${command};${CMAKE_CROSSCOMPILING_EMULATOR}")
    file(WRITE "${probe}.cpp" "#include <cstdio>\nint main() { try { throw 7; } catch (int v) { return std::printf(\"%d\", v) < 0; } }\n")
    # In the C locale, so that what the toolchain says cannot depend on the user's language.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${command} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(printed "")
    if(NOT failed AND said STREQUAL "")
      execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} "${probe}" OUTPUT_VARIABLE printed ERROR_QUIET)
    endif()
    string(COMPARE EQUAL "${printed}" "7" works)
    set(SWAP_DEMO_STATIC_PIE ${works} CACHE INTERNAL "Whether a static PIE links and runs")
    set(SWAP_DEMO_STATIC_PIE_PROBE "${command};${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE INTERNAL "The probe's command")
  endif()
  if(SWAP_DEMO_STATIC_PIE)
    set(SWAP_DEMO_LINKAGE static-pie)
  else()
    list(JOIN command " " command)
    set(note "; a static PIE does not link or run here: ${command}")
    set(lld OFF)
  endif()
endif()

# Nothing of the project's own in a distribution's build but the warnings.
if(SWAP_DEMO_DISTRIBUTION)
  return()
endif()

# -fPIE and -pie are spelt out: CMake's POSITION_INDEPENDENT_CODE would add
# -pie after -static-pie, which makes a dynamic program.
target_compile_options(swap-demo PRIVATE -fPIE)
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  target_link_options(swap-demo PRIVATE -static-pie)
else()
  target_link_options(swap-demo PRIVATE -pie)
endif()

# Hardening, from the OpenSSF compiler options guide.
if(SWAP_DEMO_HARDENING)
  target_compile_options(swap_demo_hardening INTERFACE -fstack-protector-strong -fstack-clash-protection
                                                       -D_GLIBCXX_ASSERTIONS)
  target_link_options(swap_demo_hardening INTERFACE LINKER:-z,relro,-z,now LINKER:-z,noexecstack)
  if(x86_64)
    target_compile_options(swap_demo_hardening INTERFACE -fcf-protection=full)
  endif()
  # Checks for code added to main.cpp; they need an optimized build, and
  # level 3 needs g++ 12's __builtin_dynamic_object_size.
  set(level 3)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12)
    set(level 2)
  endif()
  if(NOT SWAP_DEMO_SANITIZERS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    target_compile_options(swap_demo_hardening INTERFACE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level})
  endif()
endif()

# Layout: unused sections dropped, code apart from data, relative relocations
# packed. lld's packed relocations lack the symbol version that glibc's
# loader asks for, so a program that ld.so loads is packed by GNU ld, which
# does so on x86-64 only.
target_compile_options(swap-demo PRIVATE -ffunction-sections -fdata-sections)
target_link_options(swap-demo PRIVATE LINKER:--gc-sections LINKER:-z,separate-code)
if(lld)
  target_link_options(swap-demo PRIVATE -fuse-ld=lld LINKER:--pack-dyn-relocs=relr)
  # What a run touches first, laid out together, by the list recorded for the toolchain.
  include(cmake/startup-order.cmake)
elseif(x86_64)
  target_link_options(swap-demo PRIVATE LINKER:-z,pack-relative-relocs)
endif()
