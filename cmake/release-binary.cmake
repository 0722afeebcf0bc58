# How the swap-demo binary is hardened, linked and laid out. Configure links
# and runs a probe with every option it would like at once; only if that
# fails does it try them one by one, so that a toolchain that lacks one still
# builds, only without it.
add_library(swap_demo_hardening INTERFACE)

set(static ${SWAP_DEMO_STATIC})
set(hardening ${SWAP_DEMO_HARDENING})
set(layout ON)
set(lld ${SWAP_DEMO_LLD})
if(SWAP_DEMO_DISTRIBUTION)
  # A distribution links dynamically (Debian policy 10.1) and brings its own
  # flags; the project's layout is its own business.
  set(static OFF)
  set(hardening OFF)
  set(layout OFF)
  set(lld OFF)
endif()
if(SWAP_DEMO_SANITIZERS)
  # Their runtime is dynamic, and their own checks replace fortification.
  set(static OFF)
endif()

# What every probe compiles with: the user's and the build type's flags, the
# sanitizers, and what CMake itself adds for the target.
set(probeBase ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ARG1})
if(CMAKE_CXX_COMPILER_TARGET)
  list(APPEND probeBase ${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET})
endif()
if(CMAKE_SYSROOT)
  list(APPEND probeBase ${CMAKE_CXX_SYSROOT_FLAG}${CMAKE_SYSROOT})
endif()
string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
separate_arguments(userFlags UNIX_COMMAND
                   "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${buildType}} ${CMAKE_EXE_LINKER_FLAGS}")
list(APPEND probeBase ${userFlags} ${CMAKE_CXX17_STANDARD_COMPILE_OPTION} -O2)
# A distribution's compiler makes PIE by default, or its flags say so.
set(pie -fPIE)
if(SWAP_DEMO_DISTRIBUTION)
  set(pie "")
endif()
list(APPEND probeBase ${pie})
if(SWAP_DEMO_SANITIZERS)
  list(APPEND probeBase -fsanitize=${SWAP_DEMO_SANITIZERS})
endif()
# Every probe runs in the C locale, so that what the tools print cannot
# depend on the user's language.
set(inCLocale ${CMAKE_COMMAND} -E env LC_ALL=C --unset=LANGUAGE)
set(probeRuns TRUE)
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(probeRuns FALSE)
endif()

# The candidates, in the order of the steps and, within a step, of preference:
# each step takes at most the first of its candidates that works.
#   candidate(NAME STEP [FOR program|hardening] [COMPILE flag...] [LINK flag...]
#             [NEEDS name] [UNLESS name] [PROPERTIES word...])
# PROPERTIES are what the tests look for in the built program.
set(candidates "")
set(steps "")
function(candidate name step)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOR;NEEDS;UNLESS" "COMPILE;LINK;PROPERTIES")
  if(NOT arg_FOR)
    set(arg_FOR program)
  endif()
  foreach(field FOR COMPILE LINK NEEDS UNLESS PROPERTIES)
    set(candidate_${name}_${field} "${arg_${field}}" PARENT_SCOPE)
  endforeach()
  set(candidate_${name}_STEP ${step} PARENT_SCOPE)
  set(candidates ${candidates} ${name} PARENT_SCOPE)
  if(NOT step IN_LIST steps)
    set(steps ${steps} ${step} PARENT_SCOPE)
  endif()
endfunction()

# A static PIE needs no runtime on the target machine and skips the dynamic
# loader, which is most of a run's cost.
if(static)
  candidate(static-pie linkage LINK -static-pie)
  candidate(static-runtime linkage LINK -pie -static-libstdc++ -static-libgcc)
endif()
if(pie)
  candidate(dynamic linkage LINK -pie)
else()
  candidate(dynamic linkage)
endif()

# Hardening from the OpenSSF compiler options guide.
if(hardening)
  candidate(stack-protector-strong stack-protector FOR hardening COMPILE -fstack-protector-strong
            PROPERTIES stack-protector-strong)
  candidate(stack-clash-protection stack-clash FOR hardening COMPILE -fstack-clash-protection
            PROPERTIES stack-clash-protection)
  candidate(cf-protection cf-protection FOR hardening COMPILE -fcf-protection=full PROPERTIES cf-protection)
  # Checks rather than protection: main.cpp has nothing for them to catch,
  # but code added to it would. Level 3 needs __builtin_dynamic_object_size.
  if(NOT SWAP_DEMO_SANITIZERS)
    candidate(fortify-3 fortify FOR hardening COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 PROPERTIES fortify-3)
    candidate(fortify-2 fortify FOR hardening COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 PROPERTIES fortify-2)
  endif()
  candidate(relro-now relro FOR hardening LINK LINKER:-z,relro,-z,now PROPERTIES relro now)
  candidate(noexecstack noexecstack FOR hardening LINK LINKER:-z,noexecstack PROPERTIES noexecstack)
endif()

# lld lays the program out by a list of what a run touches, so that the
# start-up path sits in few pages. It is taken with its packing of relative
# relocations or not at all: lld 14 leaves out the version that glibc's
# ld.so asks for beside them, so a dynamic program it links fails to start.
# The start-up order is recorded per toolchain, by
# bench/record-startup-order.sh; cmake/startup-order.cmake takes the list
# named by this toolchain's processor, glibc version and libstdc++ release.
if(layout)
  if(lld)
    candidate(lld linker LINK -fuse-ld=lld LINKER:--pack-dyn-relocs=relr)
  endif()
  candidate(gc-sections gc-sections COMPILE -ffunction-sections -fdata-sections LINK LINKER:--gc-sections)
  candidate(separate-code separate-code LINK LINKER:-z,separate-code)
  # An older glibc links a static PIE with them that crashes at start.
  candidate(packed-relocs packing UNLESS lld LINK LINKER:-z,pack-relative-relocs)
  include(${CMAKE_CURRENT_LIST_DIR}/startup-order.cmake)
  if(SWAP_DEMO_STARTUP_ORDER)
    candidate(startup-order order NEEDS lld LINK LINKER:--symbol-ordering-file=${SWAP_DEMO_STARTUP_ORDER}
                                                 LINKER:--no-warn-symbol-ordering)
  endif()
endif()

# A NEEDS or UNLESS is decided when its candidate's step comes, from those
# chosen in the steps before: one that names a candidate of the same or a
# later step could never be met, and the candidate would vanish unseen.
foreach(name IN LISTS candidates)
  list(FIND steps ${candidate_${name}_STEP} own)
  foreach(field NEEDS UNLESS)
    set(other ${candidate_${name}_${field}})
    if(other AND DEFINED candidate_${other}_STEP)
      list(FIND steps ${candidate_${other}_STEP} theirs)
      if(NOT theirs LESS own)
        message(FATAL_ERROR "swap-demo: candidate ${name} ${field} ${other}, whose step comes no earlier than"
                            " its own: declare ${name} after ${other}")
      endif()
    endif()
  endforeach()
endforeach()

# The probe throws and catches, so that the C++ runtime and its unwinder are
# linked in and must work, and prints through the C library.
set(probeDir ${PROJECT_BINARY_DIR}/CMakeFiles/swap-demo-probe)
file(MAKE_DIRECTORY ${probeDir})
file(WRITE ${probeDir}/probe.cpp
     "#include <cstdio>\nint main() { try { throw 7; } catch (int v) { return std::printf(\"%d\", v) != 1; } }\n")
set(probeLog ${PROJECT_BINARY_DIR}/CMakeFiles/swap-demo-probes.log)
file(WRITE ${probeLog} "")

# probe(RESULT NAME...): links the probe with the options of these candidates
# and, where the build can, runs it. They work only if the compiler and the
# linker printed nothing at all, in the C locale, and the program printed 7.
# Answers are reused within one configure only: a later configure probes
# again, since a linker, a static library or an emulator may have come or gone
# in between without any change to the command.
function(probe result)
  set(command ${probeBase})
  foreach(name IN LISTS ARGN)
    list(APPEND command ${candidate_${name}_COMPILE})
  endforeach()
  list(APPEND command ${probeDir}/probe.cpp -o ${probeDir}/probe)
  foreach(name IN LISTS ARGN)
    list(APPEND command ${candidate_${name}_LINK})
  endforeach()
  list(TRANSFORM command REPLACE "^LINKER:" "-Wl,")
  list(JOIN ARGN " " names)
  string(MD5 key "${command}")
  get_property(known GLOBAL PROPERTY swap_demo_probe_${key} SET)
  if(known)
    get_property(works GLOBAL PROPERTY swap_demo_probe_${key})
    get_property(cet GLOBAL PROPERTY swap_demo_probe_${key}_cet)
    file(APPEND ${probeLog} "probe: ${names}\nreused: the same command was probed earlier in this configure\n"
                            "works: ${works}\n\n")
    set(${result} ${works} PARENT_SCOPE)
    set(cetMarker "${cet}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${inCLocale} ${command} RESULT_VARIABLE failed
                  OUTPUT_VARIABLE diagnostics ERROR_VARIABLE diagnostics)
  set(works FALSE)
  if(NOT failed AND diagnostics STREQUAL "")
    set(works TRUE)
    if(probeRuns)
      execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${probeDir}/probe RESULT_VARIABLE failed
                      OUTPUT_VARIABLE printed ERROR_VARIABLE diagnostics)
      if(failed OR NOT printed STREQUAL "7")
        set(works FALSE)
        string(APPEND diagnostics "the probe did not run: ${failed}\n")
      endif()
    endif()
  endif()
  # The CET marker (IBT, SHSTK) survives the link only if every object linked
  # in has it, the C runtime's start files included.
  set(cet "")
  if(works AND "-fcf-protection=full" IN_LIST command AND CMAKE_READELF)
    execute_process(COMMAND ${inCLocale} ${CMAKE_READELF} -nW ${probeDir}/probe
                    OUTPUT_VARIABLE notes)
    set(cet dropped)
    if(notes MATCHES "IBT")
      set(cet kept)
    endif()
  endif()
  list(JOIN command " " commandLine)
  file(APPEND ${probeLog} "probe: ${names}\nreused: no, probed now\ncommand: ${commandLine}\n${diagnostics}"
                          "cet: ${cet}\nworks: ${works}\n\n")
  set_property(GLOBAL PROPERTY swap_demo_probe_${key} ${works})
  set_property(GLOBAL PROPERTY swap_demo_probe_${key}_cet "${cet}")
  set(${result} ${works} PARENT_SCOPE)
  set(cetMarker "${cet}" PARENT_SCOPE)
endfunction()

# allowed(RESULT NAME CHOSEN...): whether NAME may join those chosen.
function(allowed result name)
  set(ok TRUE)
  if(candidate_${name}_NEEDS AND NOT candidate_${name}_NEEDS IN_LIST ARGN)
    set(ok FALSE)
  endif()
  if(candidate_${name}_UNLESS AND candidate_${name}_UNLESS IN_LIST ARGN)
    set(ok FALSE)
  endif()
  set(${result} ${ok} PARENT_SCOPE)
endfunction()

# choose(RESULT PROBE-EACH): for each step the first candidate allowed beside
# those already chosen; with PROBE-EACH, the first whose probe on top of them
# works.
function(choose result probeEach)
  set(chosen "")
  foreach(step IN LISTS steps)
    foreach(name IN LISTS candidates)
      allowed(ok ${name} ${chosen})
      if(NOT candidate_${name}_STEP STREQUAL step OR NOT ok)
        continue()
      endif()
      set(works TRUE)
      if(probeEach)
        probe(works ${chosen} ${name})
      endif()
      if(works)
        list(APPEND chosen ${name})
        break()
      endif()
    endforeach()
    if(step STREQUAL "linkage" AND NOT chosen)
      message(FATAL_ERROR "swap-demo: this compiler cannot link a position-independent C++ program"
                          " that runs; see CMakeFiles/swap-demo-probes.log")
    endif()
  endforeach()
  set(${result} ${chosen} PARENT_SCOPE)
endfunction()

# First the whole of what is preferred, in one link and one run; step by step
# only if that fails. The last probe leaves the CET finding of what is chosen.
choose(preferred FALSE)
probe(works ${preferred})
set(chosen ${preferred})
if(NOT works)
  choose(chosen TRUE)
  probe(works ${chosen})
endif()
set(SWAP_DEMO_CET_MARKER "${cetMarker}")

# What the tests check in the built program: one word for each property that
# configure chose.
set(SWAP_DEMO_HARDENED "")
set(optimized Release RelWithDebInfo MinSizeRel)
list(JOIN optimized "," configs)
foreach(name IN LISTS chosen)
  set(compile ${candidate_${name}_COMPILE})
  set(link ${candidate_${name}_LINK})
  if(candidate_${name}_STEP STREQUAL "fortify")
    # Fortification needs an optimized build; the tests look for it in one.
    set(compile "$<$<CONFIG:${configs}>:${compile}>")
    if(CMAKE_BUILD_TYPE IN_LIST optimized)
      list(APPEND SWAP_DEMO_HARDENED ${candidate_${name}_PROPERTIES})
    endif()
  else()
    list(APPEND SWAP_DEMO_HARDENED ${candidate_${name}_PROPERTIES})
  endif()
  if(candidate_${name}_FOR STREQUAL "hardening")
    target_compile_options(swap_demo_hardening INTERFACE ${compile})
    target_link_options(swap_demo_hardening INTERFACE ${link})
  else()
    # Spelled out rather than left to POSITION_INDEPENDENT_CODE: CMake adds
    # -pie where an earlier configure of the tree found it, and -pie after
    # -static-pie makes a dynamic program.
    target_compile_options(swap-demo PRIVATE ${compile})
    target_link_options(swap-demo PRIVATE ${link})
  endif()
  if(candidate_${name}_STEP STREQUAL "linkage")
    set(SWAP_DEMO_LINKAGE ${name})
  endif()
endforeach()
target_compile_options(swap-demo PRIVATE ${pie})
if(hardening)
  target_compile_definitions(swap_demo_hardening INTERFACE _GLIBCXX_ASSERTIONS)
endif()
# lld's candidate packs relocations too.
set(SWAP_DEMO_PACKED_RELOCS FALSE)
if("lld" IN_LIST chosen OR "packed-relocs" IN_LIST chosen)
  set(SWAP_DEMO_PACKED_RELOCS TRUE)
endif()
set(SWAP_DEMO_ORDERED FALSE)
if("startup-order" IN_LIST chosen)
  set(SWAP_DEMO_ORDERED TRUE)
  set_property(TARGET swap-demo APPEND PROPERTY LINK_DEPENDS ${SWAP_DEMO_STARTUP_ORDER})
endif()

# What configure chose, and why it left out each other candidate: those
# passed over (a later candidate of a step that took an earlier one, or one
# that a chosen candidate makes needless) on the same line, the rest a line
# each.
set(passedOver "")
set(missed "")
foreach(name IN LISTS candidates)
  if(name IN_LIST chosen)
    continue()
  endif()
  # Passed over: its step took a candidate declared before it.
  set(stepTaken FALSE)
  list(FIND candidates ${name} position)
  foreach(other IN LISTS chosen)
    list(FIND candidates ${other} otherPosition)
    if(candidate_${other}_STEP STREQUAL candidate_${name}_STEP AND otherPosition LESS position)
      set(stepTaken TRUE)
    endif()
  endforeach()
  if(stepTaken OR (candidate_${name}_UNLESS AND candidate_${name}_UNLESS IN_LIST chosen))
    list(APPEND passedOver ${name})
  else()
    list(APPEND missed ${name})
  endif()
endforeach()
list(JOIN chosen " " chosenText)
if(passedOver)
  list(JOIN passedOver " " passedOverText)
  string(APPEND chosenText "; passed over: ${passedOverText}")
endif()
message(STATUS "swap-demo: chosen: ${chosenText}")
# Looked up again on every configure, as the probes are, and where the
# compiler looks: on PATH.
unset(SWAP_DEMO_LD_LLD CACHE)
find_program(SWAP_DEMO_LD_LLD ld.lld NO_DEFAULT_PATH PATHS ENV PATH)
mark_as_advanced(SWAP_DEMO_LD_LLD)
foreach(name IN LISTS missed)
  set(why "its probe failed (CMakeFiles/swap-demo-probes.log)")
  allowed(ok ${name} ${chosen})
  if(NOT ok)
    set(why "it needs ${candidate_${name}_NEEDS}")
  elseif(name STREQUAL "lld" AND NOT SWAP_DEMO_LD_LLD)
    set(why "ld.lld is not installed (Debian: lld)")
  endif()
  message(STATUS "swap-demo: not chosen: ${name}: ${why}")
endforeach()
if(SWAP_DEMO_CET_MARKER STREQUAL "dropped")
  message(VERBOSE "swap-demo: the CET marker (IBT, SHSTK) of -fcf-protection is dropped by the link:"
                 " an object of the C runtime lacks it")
endif()
if(layout AND lld AND NOT SWAP_DEMO_STARTUP_ORDER)
  message(STATUS "swap-demo: start-up order: none recorded for this toolchain (${SWAP_DEMO_TOOLCHAIN});"
                 " bench/record-startup-order.sh makes one")
endif()
if(NOT probeRuns)
  message(STATUS "swap-demo: the probes were only linked, not run: no emulator")
endif()

# -DSWAP_DEMO_REQUIRE=name;...: configure fails unless it chose each of them,
# so that CI notices a decision lost on a toolchain that has it all.
set(SWAP_DEMO_REQUIRE "" CACHE STRING "Candidates that configure must choose, or fail (as CI sets them)")
set(lost "")
foreach(name IN LISTS SWAP_DEMO_REQUIRE)
  if(NOT name IN_LIST chosen)
    list(APPEND lost ${name})
  endif()
endforeach()
if(lost)
  list(JOIN lost " " lost)
  message(FATAL_ERROR "swap-demo: required but not chosen: ${lost}; see CMakeFiles/swap-demo-probes.log")
endif()
