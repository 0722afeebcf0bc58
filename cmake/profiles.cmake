# The build profiles of swap-demo: fixed flags, composed of parts, and the
# manifest of what the program must then show, which tests/release-binary.bats
# checks in the program built. Nothing is discovered but the linkage.
add_library(swap_demo_hardening INTERFACE)

# The options name the profile. A distribution links dynamically (Debian
# policy 10.1) and brings its own flags; the sanitizers' runtime is dynamic.
if(SWAP_DEMO_DISTRIBUTION)
  set(SWAP_DEMO_PROFILE distribution)
elseif(SWAP_DEMO_SANITIZERS)
  set(SWAP_DEMO_PROFILE sanitize)
elseif(NOT SWAP_DEMO_STATIC)
  set(SWAP_DEMO_PROFILE dynamic)
else()
  set(SWAP_DEMO_PROFILE release)
endif()

# part(NAME [ALL] [COMPILE flag...] [LINK flag...] [PROPERTIES word...]): the
# flags go to the program, or with ALL to all that is built of main.cpp; each
# word is a property that tests/release-binary.bats looks for in the program.
set(SWAP_DEMO_PARTS "")
set(SWAP_DEMO_MANIFEST "")
function(part name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "" "COMPILE;LINK;PROPERTIES")
  # A part that the program cannot be checked for could go unseen.
  if(NOT arg_PROPERTIES)
    message(FATAL_ERROR " swap-demo: part ${name} declares no property in cmake/profiles.cmake,"
                        " which tests/release-binary.bats would check")
  endif()
  foreach(word IN LISTS name arg_PROPERTIES)
    if(word IN_LIST SWAP_DEMO_PARTS OR word IN_LIST SWAP_DEMO_MANIFEST)
      message(FATAL_ERROR " swap-demo: ${word} is declared twice in cmake/profiles.cmake")
    endif()
  endforeach()
  if(arg_ALL)
    target_compile_options(swap_demo_hardening INTERFACE ${arg_COMPILE})
    target_link_options(swap_demo_hardening INTERFACE ${arg_LINK})
  else()
    target_compile_options(swap-demo PRIVATE ${arg_COMPILE})
    target_link_options(swap-demo PRIVATE ${arg_LINK})
  endif()
  set(SWAP_DEMO_PARTS ${SWAP_DEMO_PARTS} ${name} PARENT_SCOPE)
  set(SWAP_DEMO_MANIFEST ${SWAP_DEMO_MANIFEST} ${arg_PROPERTIES} PARENT_SCOPE)
endfunction()

# Every question to the toolchain is asked in the C locale, so that what it
# says cannot depend on the user's language.
set(inCLocale ${CMAKE_COMMAND} -E env LC_ALL=C --unset=LANGUAGE)
set(x86_64 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(x86_64 TRUE)
endif()

# The toolchain as far as a stale decision could hide a change in it: the
# compiler, and where it finds each static runtime. Where the compiler looks
# is asked of it once for each compiler; then only files are looked at.
set(compiler ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_ARG1})
if(CMAKE_CXX_COMPILER_TARGET)
  list(APPEND compiler ${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET})
endif()
if(CMAKE_SYSROOT)
  list(APPEND compiler ${CMAKE_CXX_SYSROOT_FLAG}${CMAKE_SYSROOT})
endif()
file(TIMESTAMP ${CMAKE_CXX_COMPILER} toolchain)
set(toolchain "${compiler}@${toolchain}")
if(NOT SWAP_DEMO_SEARCH_DIRS_OF STREQUAL "${toolchain}")
  # g++ translates the word "libraries".
  execute_process(COMMAND ${inCLocale} ${compiler} -print-search-dirs
                  OUTPUT_VARIABLE searchDirs ERROR_QUIET)
  string(REGEX MATCH "\nlibraries: =([^\n]*)" searchDirs "\n${searchDirs}")
  string(REPLACE ":" ";" searchDirs "${CMAKE_MATCH_1}")
  set(SWAP_DEMO_SEARCH_DIRS "${searchDirs}" CACHE INTERNAL "Where the compiler looks for libraries")
  set(SWAP_DEMO_SEARCH_DIRS_OF "${toolchain}" CACHE INTERNAL "The compiler that looks there")
endif()
set(searchDirs ${SWAP_DEMO_SEARCH_DIRS})
# The build configures again once one of those found has gone or is newer.
set(found ${CMAKE_CXX_COMPILER})
foreach(file IN ITEMS rcrt1.o libc.a libstdc++.a libgcc.a libgcc_eh.a)
  set(runtime_${file} "")
  foreach(dir IN LISTS searchDirs)
    # g++ ends each with a slash, clang++ not.
    if(EXISTS ${dir}/${file})
      file(REAL_PATH ${dir}/${file} runtime_${file})
      list(APPEND found ${runtime_${file}})
      break()
    endif()
  endforeach()
  file(TIMESTAMP "${runtime_${file}}" time)
  string(APPEND toolchain " ${file}=${runtime_${file}}@${time}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})

# The release profile's static PIE is linked with lld, laid out by the
# start-up order. lld's packed relocations lack the symbol version that
# glibc's loader asks for beside them, so whatever ld.so loads is linked
# with GNU ld, which packs them too; so is a cross build, whose g++ finds no
# lld of its target.
set(lld OFF)
if(SWAP_DEMO_PROFILE STREQUAL "release" AND SWAP_DEMO_LLD AND NOT CMAKE_CROSSCOMPILING)
  # Looked up on every configure, and where the compiler looks: on PATH.
  unset(SWAP_DEMO_LD_LLD CACHE)
  find_program(SWAP_DEMO_LD_LLD ld.lld NO_DEFAULT_PATH PATHS ENV PATH)
  mark_as_advanced(SWAP_DEMO_LD_LLD)
  if(NOT SWAP_DEMO_LD_LLD)
    message(FATAL_ERROR " swap-demo: ld.lld is not installed (Debian: lld), which the release profile links with;"
                        " install it, or configure with -DSWAP_DEMO_LLD=OFF")
  endif()
  set(lld ON)
  # Once it has gone, the build configures again, which then says so.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SWAP_DEMO_LD_LLD})
  file(TIMESTAMP ${SWAP_DEMO_LD_LLD} time)
  string(APPEND toolchain " ld.lld=${SWAP_DEMO_LD_LLD}@${time}")
endif()

# The linkage probe: the first of these that links a program which throws,
# catches and prints, with nothing said by the compiler or the linker in the
# C locale, and that runs, compiled and linked with every flag that the
# program is. Its answer is kept with those flags and the toolchain it was
# found with, and found again once any of them differs.
set(linkages dynamic)
if(SWAP_DEMO_PROFILE STREQUAL "release")
  set(linkages static-pie static-runtime dynamic)
endif()
set(linkFlags_static-pie -static-pie)
set(linkFlags_static-runtime -pie -static-libstdc++ -static-libgcc)
set(linkFlags_dynamic -pie)
string(TOUPPER "${CMAKE_BUILD_TYPE}" buildType)
separate_arguments(userFlags UNIX_COMMAND
                   "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${buildType}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${buildType}}")
set(probeDir ${PROJECT_BINARY_DIR}/CMakeFiles/swap-demo-probe)
set(probeKey "${linkages} ${lld} ${userFlags} ${CMAKE_CROSSCOMPILING_EMULATOR} ${toolchain}")
if(NOT SWAP_DEMO_LINKAGE_PROBE STREQUAL "${probeKey}" OR NOT SWAP_DEMO_LINKAGE IN_LIST linkages)
  list(GET linkages -1 linkage)
  set(runtime "")
  list(LENGTH linkages count)
  if(count GREATER 1)
    # It also prints what a start-up order is recorded for: glibc's version
    # and libstdc++'s release.
    file(WRITE ${probeDir}/probe.cpp "#include <cstdio>\nint main() { try { throw 7; } catch (int v) {\n"
                                     "  return std::printf(\"%d glibc%d.%d-libstdc++%d\", v, __GLIBC__, __GLIBC_MINOR__,\n"
                                     "                     _GLIBCXX_RELEASE) < 0; } }\n")
    set(log "")
    foreach(candidate IN LISTS linkages)
      set(command ${compiler} ${userFlags} -fPIE ${probeDir}/probe.cpp -o ${probeDir}/probe
                  ${linkFlags_${candidate}})
      if(lld AND candidate STREQUAL "static-pie")
        list(APPEND command -fuse-ld=lld)
      endif()
      execute_process(COMMAND ${inCLocale} ${command}
                      RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE said)
      if(NOT failed AND said STREQUAL "")
        # A cross build without an emulator can only link it.
        set(printed 7)
        if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
          execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${probeDir}/probe RESULT_VARIABLE failed
                          OUTPUT_VARIABLE printed ERROR_VARIABLE said)
        endif()
        if(NOT failed AND printed MATCHES "^7( |$)")
          set(linkage ${candidate})
          string(REGEX REPLACE "^7 ?" "" runtime "${printed}")
          break()
        endif()
      endif()
      list(JOIN command " " command)
      string(APPEND log "${candidate}: ${command}\n${said}exit: ${failed}\n")
    endforeach()
    file(WRITE ${probeDir}/failed.log "${log}")
  endif()
  set(SWAP_DEMO_LINKAGE ${linkage} CACHE INTERNAL "The linkage that the probe found")
  set(SWAP_DEMO_RUNTIME "${runtime}" CACHE INTERNAL "The glibc and libstdc++ that the probe ran with")
  set(SWAP_DEMO_LINKAGE_PROBE "${probeKey}" CACHE INTERNAL "The toolchain that the linkage was found with")
endif()

# The parts of each profile. -fPIE and -pie are spelt out rather than left to
# POSITION_INDEPENDENT_CODE: CMake adds -pie where an earlier configure of the
# tree found it, and -pie after -static-pie makes a dynamic program.
if(SWAP_DEMO_PROFILE STREQUAL "distribution")
  part(dynamic PROPERTIES dynamic)
else()
  part(${SWAP_DEMO_LINKAGE} COMPILE -fPIE LINK ${linkFlags_${SWAP_DEMO_LINKAGE}} PROPERTIES ${SWAP_DEMO_LINKAGE})
endif()

# Hardening, from the OpenSSF compiler options guide.
if(SWAP_DEMO_HARDENING AND NOT SWAP_DEMO_PROFILE STREQUAL "distribution")
  part(hardening ALL COMPILE -fstack-protector-strong -fstack-clash-protection -D_GLIBCXX_ASSERTIONS
       LINK LINKER:-z,relro,-z,now LINKER:-z,noexecstack
       PROPERTIES stack-protector-strong stack-clash-protection glibcxx-assertions relro now noexecstack)
  if(x86_64)
    part(cf-protection ALL COMPILE -fcf-protection=full PROPERTIES cf-protection)
  endif()
  # Checks rather than protection: main.cpp has nothing for them to catch,
  # but code added to it would. They need an optimized build, and the
  # sanitizers bring checks of their own. Level 3 needs
  # __builtin_dynamic_object_size, which g++ has from 12 on.
  set(optimized Release RelWithDebInfo MinSizeRel)
  set(level 3)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12)
    set(level 2)
  endif()
  if(NOT SWAP_DEMO_SANITIZERS AND CMAKE_BUILD_TYPE IN_LIST optimized)
    part(fortify ALL COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level} PROPERTIES fortify-${level})
  endif()
endif()

# Layout: unused sections dropped, code apart from data, relative relocations
# packed; with lld, what a run touches first laid out together, by the list
# recorded for the target's processor, glibc and libstdc++
# (bench/record-startup-order.sh).
set(SWAP_DEMO_STARTUP_ORDER "")
set(SWAP_DEMO_TOOLCHAIN "")
if(NOT SWAP_DEMO_PROFILE STREQUAL "distribution")
  part(sections COMPILE -ffunction-sections -fdata-sections LINK LINKER:--gc-sections LINKER:-z,separate-code
       PROPERTIES separate-code)
  if(lld AND SWAP_DEMO_LINKAGE STREQUAL "static-pie")
    part(lld LINK -fuse-ld=lld LINKER:--pack-dyn-relocs=relr PROPERTIES packed-relocs)
    include(${CMAKE_CURRENT_LIST_DIR}/startup-order.cmake)
  elseif(x86_64)
    # GNU ld 2.40 packs them on x86-64 only; for aarch64 it takes the flag
    # and packs nothing.
    part(gnu-ld LINK LINKER:-z,pack-relative-relocs PROPERTIES packed-relocs)
  endif()
endif()
# The program is linked by the recorded list with the variants of the C
# library's routines added (cmake/startup-variants.cmake), made at build time.
set(SWAP_DEMO_STARTUP_ORDER_LINKED "")
if(SWAP_DEMO_STARTUP_ORDER)
  set(SWAP_DEMO_STARTUP_ORDER_LINKED ${PROJECT_BINARY_DIR}/swap-demo.startup-order)
  add_custom_command(OUTPUT ${SWAP_DEMO_STARTUP_ORDER_LINKED}
                     COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBC=${runtime_libc.a} -DLIST=${SWAP_DEMO_STARTUP_ORDER}
                             -DOUTPUT=${SWAP_DEMO_STARTUP_ORDER_LINKED} -P ${CMAKE_CURRENT_LIST_DIR}/startup-variants.cmake
                     DEPENDS ${SWAP_DEMO_STARTUP_ORDER} ${runtime_libc.a} ${CMAKE_CURRENT_LIST_DIR}/startup-variants.cmake
                     COMMENT "Adding the C library's routine variants to the start-up order" VERBATIM)
  add_custom_target(swap-demo-startup-order DEPENDS ${SWAP_DEMO_STARTUP_ORDER_LINKED})
  add_dependencies(swap-demo swap-demo-startup-order)
  part(startup-order LINK LINKER:--symbol-ordering-file=${SWAP_DEMO_STARTUP_ORDER_LINKED} LINKER:--no-warn-symbol-ordering
       PROPERTIES startup-order)
  set_property(TARGET swap-demo APPEND PROPERTY LINK_DEPENDS ${SWAP_DEMO_STARTUP_ORDER_LINKED})
endif()

# The manifest of this tree, which tests/release-binary.bats reads through
# SWAP_DEMO_MANIFEST.
list(JOIN SWAP_DEMO_PARTS " " parts)
list(JOIN SWAP_DEMO_MANIFEST " " properties)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/swap-demo.manifest
     CONTENT "profile=${SWAP_DEMO_PROFILE}\nparts=${parts}\nproperties=${properties}\ntoolchain=${SWAP_DEMO_TOOLCHAIN}\nstartup-order=${SWAP_DEMO_STARTUP_ORDER}\nstartup-order-linked=${SWAP_DEMO_STARTUP_ORDER_LINKED}\n")
# One line says it all: the parts, why a static PIE was not linked, and the
# start-up order's toolchain, or that none is recorded for it.
set(note "")
if(SWAP_DEMO_PROFILE STREQUAL "release" AND NOT SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  string(APPEND note "; the static PIE failed (${probeDir}/failed.log)")
endif()
if(SWAP_DEMO_STARTUP_ORDER)
  string(APPEND note "; start-up order of ${SWAP_DEMO_TOOLCHAIN}")
elseif(SWAP_DEMO_TOOLCHAIN)
  string(APPEND note "; no start-up order recorded for ${SWAP_DEMO_TOOLCHAIN} (bench/record-toolchain.sh)")
elseif(SWAP_DEMO_PROFILE STREQUAL "release" AND SWAP_DEMO_LLD AND CMAKE_CROSSCOMPILING)
  string(APPEND note "; no start-up order for ${CMAKE_SYSTEM_PROCESSOR}: a cross build links with GNU ld")
endif()
message(STATUS "swap-demo: profile ${SWAP_DEMO_PROFILE}: ${parts}${note}")
