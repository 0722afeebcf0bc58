# How the swap-demo binary is hardened and linked. Every flag and every linkage
# is tried against this toolchain first, so that a compiler or target that
# lacks one still builds, only without it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckLinkerFlag)

set(probeProgram "#include <iostream>\nint main() { std::cout << 1; }")

# Hardening from the OpenSSF compiler options guide. A flag counts only if the
# compiler takes it without a word: a warning would break -Werror builds.
add_library(swap_demo_hardening INTERFACE)
set(hardening "")
# What the tests check in the built program: one word for each property that
# configure chose to add.
set(SWAP_DEMO_HARDENED "")
if(SWAP_DEMO_HARDENING)
  set(CMAKE_REQUIRED_FLAGS -Werror)
  foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection=full)
    string(MAKE_C_IDENTIFIER "SWAP_DEMO_HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      target_compile_options(swap_demo_hardening INTERFACE ${flag})
      list(APPEND hardening ${flag})
      string(REGEX REPLACE "^-f([a-z-]+).*" "\\1" property ${flag})
      list(APPEND SWAP_DEMO_HARDENED ${property})
    endif()
  endforeach()

  # Checks rather than protection: main.cpp has nothing for them to catch,
  # but code added to it would. Level 3 of _FORTIFY_SOURCE needs
  # __builtin_dynamic_object_size, and an optimized build; the sanitizers do
  # their own, finer checks.
  if(NOT SWAP_DEMO_SANITIZERS)
    # Flags, not definitions: those would come before the -U.
    set(CMAKE_REQUIRED_FLAGS "-O2 -Werror -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
    check_cxx_source_compiles("${probeProgram}" SWAP_DEMO_HAVE_FORTIFY_3)
    set(fortify 2)
    if(SWAP_DEMO_HAVE_FORTIFY_3)
      set(fortify 3)
    endif()
    set(optimized Release RelWithDebInfo MinSizeRel)
    list(JOIN optimized "," configs)
    target_compile_options(swap_demo_hardening
                           INTERFACE "$<$<CONFIG:${configs}>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify}>")
    get_property(multiConfig GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multiConfig)
      list(APPEND hardening "-D_FORTIFY_SOURCE=${fortify} (in ${configs})")
    elseif(CMAKE_BUILD_TYPE IN_LIST optimized)
      list(APPEND hardening -D_FORTIFY_SOURCE=${fortify})
    else()
      list(APPEND hardening "(no -D_FORTIFY_SOURCE: build type ${CMAKE_BUILD_TYPE} is not optimized by the project)")
    endif()
  endif()
  unset(CMAKE_REQUIRED_FLAGS)

  target_compile_definitions(swap_demo_hardening INTERFACE _GLIBCXX_ASSERTIONS)
  list(APPEND hardening -D_GLIBCXX_ASSERTIONS)
  set(linkerFlags LINKER:-z,relro,-z,now LINKER:-z,noexecstack)
  set(linkerProperties relro,now noexecstack)
  foreach(flag properties IN ZIP_LISTS linkerFlags linkerProperties)
    string(MAKE_C_IDENTIFIER "SWAP_DEMO_HAVE${flag}" have)
    check_linker_flag(CXX ${flag} ${have})
    if(${have})
      target_link_options(swap_demo_hardening INTERFACE ${flag})
      list(APPEND hardening ${flag})
      string(REPLACE "," ";" properties ${properties})
      list(APPEND SWAP_DEMO_HARDENED ${properties})
    endif()
  endforeach()
  list(JOIN hardening " " hardening)
  string(REPLACE "LINKER:" "-Wl," hardening "${hardening}")
  message(STATUS "swap-demo: hardening: ${hardening}")
else()
  message(STATUS "swap-demo: hardening: left to the compiler's defaults and the packager's flags")
endif()

# A static PIE needs no runtime on the target machine and skips the dynamic
# loader, which is most of a run's cost. Each fallback is tried in turn; the
# sanitizers need the dynamic runtime.
set(CMAKE_REQUIRED_FLAGS -fPIE)
set(linkage "")
if(SWAP_DEMO_STATIC AND NOT SWAP_DEMO_SANITIZERS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("${probeProgram}" SWAP_DEMO_LINKS_STATIC_PIE)
  if(SWAP_DEMO_LINKS_STATIC_PIE)
    set(linkage static-pie)
  else()
    set(CMAKE_REQUIRED_LINK_OPTIONS -pie -static-libstdc++ -static-libgcc)
    check_cxx_source_compiles("${probeProgram}" SWAP_DEMO_LINKS_STATIC_RUNTIME)
    if(SWAP_DEMO_LINKS_STATIC_RUNTIME)
      set(linkage static-runtime)
    endif()
  endif()
endif()
if(NOT linkage)
  set(CMAKE_REQUIRED_LINK_OPTIONS -pie)
  check_cxx_source_compiles("${probeProgram}" SWAP_DEMO_LINKS_DYNAMIC_PIE)
  if(NOT SWAP_DEMO_LINKS_DYNAMIC_PIE)
    message(FATAL_ERROR "swap-demo: this compiler cannot link a position-independent C++ program;"
                        " see CMakeFiles/CMakeConfigureLog.yaml or CMakeError.log")
  endif()
  set(linkage dynamic)
endif()
set(SWAP_DEMO_LINKAGE ${linkage})
# The options of the probe that linked: the program's, and those that the
# probes below build on.
set(probeLinkOptions ${CMAKE_REQUIRED_LINK_OPTIONS})
set(linkageText_static-pie "static PIE: needs no C++ or C runtime where it runs")
set(linkageText_static-runtime "dynamic PIE with libstdc++ and libgcc linked in: needs only the C library")
set(linkageText_dynamic "dynamic PIE: needs libstdc++ and libgcc_s where it runs")
message(STATUS "swap-demo: linkage: ${linkageText_${linkage}}")

# The options that the probe linked, spelled out rather than left to CMake's
# POSITION_INDEPENDENT_CODE: CMake adds -pie whenever an earlier configure of
# the tree found it, and -pie after -static-pie makes a dynamic program.
target_compile_options(swap-demo PRIVATE -fPIE)
target_link_options(swap-demo PRIVATE ${probeLinkOptions})

# Link options count only if the linker takes them without a word (lld 14
# warns of -z values it does not know, and links without them) and, where the
# build can run programs, only if what they link runs.
set(probeRuns TRUE)
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(probeRuns FALSE)
endif()
# swap_demo_check_link(RESULT OPTION... [COMPILE FLAG...]): the options on top
# of the linkage's, with FLAGs for the probe's compile. Each finding is kept
# under a name of its options, so that a configure with another linkage
# probes again instead of taking the other's answer.
function(swap_demo_check_link result)
  cmake_parse_arguments(PARSE_ARGV 1 probe "" "" COMPILE)
  list(JOIN probe_COMPILE " " compileFlags)
  set(CMAKE_REQUIRED_FLAGS "-fPIE ${compileFlags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${probeLinkOptions} ${probe_UNPARSED_ARGUMENTS})
  string(MD5 options "${CMAKE_REQUIRED_FLAGS};${CMAKE_REQUIRED_LINK_OPTIONS}")
  string(SUBSTRING ${options} 0 8 options)
  set(probe ${result}_${options})
  check_cxx_source_compiles("${probeProgram}" ${probe}_LINKS FAIL_REGEX "warning|ignored")
  if(${probe}_LINKS AND probeRuns)
    check_cxx_source_runs("${probeProgram}" ${probe})
    set(${result} ${${probe}} PARENT_SCOPE)
  else()
    set(${result} ${${probe}_LINKS} PARENT_SCOPE)
  endif()
endfunction()

# lld lays the program out by a list of what a run touches, so that the
# start-up path sits in few pages. It is taken only where what it links with
# packed relocations runs: lld 14 leaves out the version that glibc's ld.so
# asks for beside them, so a dynamic program fails to start. GNU ld is the
# fallback.
set(SWAP_DEMO_LLD_USED FALSE)
if(SWAP_DEMO_LLD)
  swap_demo_check_link(SWAP_DEMO_RUNS_LLD -fuse-ld=lld LINKER:--pack-dyn-relocs=relr)
  if(SWAP_DEMO_RUNS_LLD)
    set(SWAP_DEMO_LLD_USED TRUE)
    list(APPEND probeLinkOptions -fuse-ld=lld)
    target_link_options(swap-demo PRIVATE -fuse-ld=lld)
  endif()
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${probeLinkOptions} -Wl,--version
                OUTPUT_VARIABLE linkerVersion ERROR_QUIET RESULT_VARIABLE failed)
string(REGEX REPLACE "\n.*" "" linkerVersion "${linkerVersion}")
if(failed OR NOT linkerVersion)
  set(linkerVersion "the compiler's default (it did not say which)")
endif()
set(lldText "")
if(SWAP_DEMO_LLD AND NOT SWAP_DEMO_LLD_USED)
  set(lldText " (lld not taken: it is missing, or what it links with packed relocations does not run; Debian: lld)")
endif()
message(STATUS "swap-demo: linker: ${linkerVersion}${lldText}")

# The CET marker (IBT, SHSTK) of -fcf-protection survives the link only if
# every object linked in has it, the C runtime's start files included.
set(SWAP_DEMO_CET_MARKER "")
if("cf-protection" IN_LIST SWAP_DEMO_HARDENED AND CMAKE_READELF)
  file(WRITE ${PROJECT_BINARY_DIR}/CMakeFiles/cet-probe.cpp "${probeProgram}\n")
  try_compile(
    SWAP_DEMO_LINKS_CET_PROBE ${PROJECT_BINARY_DIR}/CMakeFiles/cet-probe
    SOURCES ${PROJECT_BINARY_DIR}/CMakeFiles/cet-probe.cpp
    COMPILE_DEFINITIONS -fPIE -fcf-protection=full
    LINK_OPTIONS ${probeLinkOptions}
    COPY_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/cet-probe.out)
  set(SWAP_DEMO_CET_MARKER dropped)
  if(SWAP_DEMO_LINKS_CET_PROBE)
    execute_process(COMMAND ${CMAKE_READELF} -nW ${PROJECT_BINARY_DIR}/CMakeFiles/cet-probe.out OUTPUT_VARIABLE notes)
    if(notes MATCHES "IBT")
      set(SWAP_DEMO_CET_MARKER kept)
    endif()
  endif()
  set(cetText_kept "kept in the linked program")
  set(cetText_dropped "dropped by the link: an object of the C runtime lacks it")
  message(STATUS "swap-demo: CET marker (IBT, SHSTK) of -fcf-protection: ${cetText_${SWAP_DEMO_CET_MARKER}}")
endif()

# Smaller: unused sections dropped.
swap_demo_check_link(SWAP_DEMO_RUNS_GC_SECTIONS LINKER:--gc-sections COMPILE -ffunction-sections -fdata-sections)
if(SWAP_DEMO_RUNS_GC_SECTIONS)
  target_compile_options(swap-demo PRIVATE -ffunction-sections -fdata-sections)
  target_link_options(swap-demo PRIVATE LINKER:--gc-sections)
endif()

# Code kept apart from read-only data, so that no data is executable.
swap_demo_check_link(SWAP_DEMO_RUNS_SEPARATE_CODE LINKER:-z,separate-code)
if(SWAP_DEMO_RUNS_SEPARATE_CODE)
  target_link_options(swap-demo PRIVATE LINKER:-z,separate-code)
endif()

# Relative relocations packed (DT_RELR): fewer pages written at start. An
# older glibc links a static PIE with them that crashes at start, hence the
# run. lld was taken only where its packing runs; GNU ld's is tried here.
set(SWAP_DEMO_PACKED_RELOCS ${SWAP_DEMO_LLD_USED})
if(SWAP_DEMO_LLD_USED)
  set(packing LINKER:--pack-dyn-relocs=relr)
else()
  set(packing LINKER:-z,pack-relative-relocs)
  swap_demo_check_link(SWAP_DEMO_RUNS_PACKED_RELOCS ${packing})
  if(SWAP_DEMO_RUNS_PACKED_RELOCS)
    set(SWAP_DEMO_PACKED_RELOCS TRUE)
  endif()
endif()
if(SWAP_DEMO_PACKED_RELOCS)
  target_link_options(swap-demo PRIVATE ${packing})
endif()

set(smaller "")
if(SWAP_DEMO_RUNS_GC_SECTIONS)
  list(APPEND smaller "unused sections dropped")
endif()
if(SWAP_DEMO_PACKED_RELOCS)
  list(APPEND smaller "relative relocations packed")
endif()
if(SWAP_DEMO_RUNS_SEPARATE_CODE)
  list(APPEND smaller "code apart from read-only data")
endif()
if(NOT probeRuns)
  list(APPEND smaller "(link options only linked, not run: no emulator)")
endif()
list(JOIN smaller ", " smaller)
message(STATUS "swap-demo: layout: ${smaller}")

# The order of the start-up path, made by bench/record-startup-order.sh. A
# list from another toolchain orders less of the path and changes nothing else.
set(SWAP_DEMO_STARTUP_ORDER ${PROJECT_SOURCE_DIR}/cmake/startup-order.txt)
set(SWAP_DEMO_ORDERED FALSE)
set(ordering LINKER:--symbol-ordering-file=${SWAP_DEMO_STARTUP_ORDER} LINKER:--no-warn-symbol-ordering)
if(SWAP_DEMO_LLD_USED)
  swap_demo_check_link(SWAP_DEMO_RUNS_ORDERED ${ordering})
endif()
if(SWAP_DEMO_LLD_USED AND SWAP_DEMO_RUNS_ORDERED)
  set(SWAP_DEMO_ORDERED TRUE)
  target_link_options(swap-demo PRIVATE ${ordering})
  set_property(TARGET swap-demo APPEND PROPERTY LINK_DEPENDS ${SWAP_DEMO_STARTUP_ORDER})
  message(STATUS "swap-demo: start-up order: used, from cmake/startup-order.txt")
else()
  message(STATUS "swap-demo: start-up order: not used (it needs lld)")
endif()
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
