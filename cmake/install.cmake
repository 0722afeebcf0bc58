# What swap-demo installs, laid out as Debian policy asks, and the uninstall
# target that takes it away again.

# Packages and the man page carry the time of the top changelog entry, not of
# the build, so that two builds of one release match byte for byte; a
# SOURCE_DATE_EPOCH in the environment wins.
set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SWAP_DEMO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- [^<]*<[^>]*>  " "" changelogDate "${trailer}")
  # Asked of date(1) once for each date.
  if(NOT SWAP_DEMO_CHANGELOG_DATE STREQUAL "${changelogDate}")
    execute_process(COMMAND date -u -d "${changelogDate}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    set(SWAP_DEMO_CHANGELOG_EPOCH ${epoch} CACHE INTERNAL "The time of the top changelog entry")
    set(SWAP_DEMO_CHANGELOG_DATE "${changelogDate}" CACHE INTERNAL "The date of the top changelog entry")
  endif()
  set(SWAP_DEMO_SOURCE_DATE_EPOCH ${SWAP_DEMO_CHANGELOG_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${SWAP_DEMO_SOURCE_DATE_EPOCH})
endif()
string(TIMESTAMP SWAP_DEMO_DATE "%Y-%m-%d" UTC)

# The man page takes its version and date from here, and its example's output
# from the tests' expected output, escaped for roff.
file(READ ${PROJECT_SOURCE_DIR}/tests/expected-output output)
# Files read here, and not by configure_file: a change to one configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/expected-output
                                                               ${SWAP_DEMO_DEBIAN_DIR}/control)
string(REGEX REPLACE "\n$" "" output "${output}")
# What the page says of the lines (the tests check that it holds): the bytes
# of each, with its newline; and how many spaces end the second label, which
# line the values up.
string(REPLACE "\n" ";" lines "${output}")
list(GET lines 0 before)
list(GET lines 1 after)
string(LENGTH "${before}" beforeLength)
string(REGEX MATCH ":( +)" afterColon "${after}")
string(LENGTH "${CMAKE_MATCH_1}" afterSpaces)
math(EXPR SWAP_DEMO_LINE_BYTES "${beforeLength} + 1")
set(spaceWords "one space" "two spaces" "three spaces" "four spaces")
math(EXPR word "${afterSpaces} - 1")
list(GET spaceWords ${word} SWAP_DEMO_AFTER_SPACES)
string(REPLACE "\\" "\\e" output "${output}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" SWAP_DEMO_EXAMPLE_OUTPUT "${output}")
# The address-space limits of BUGS, from the figures that
# bench/record-toolchain.sh recorded for each toolchain:
# SWAP_DEMO_<TOOLCHAIN>_<LINKAGE>_<RANGE>_FIRST and _LAST, in KiB.
file(GLOB figureFiles ${PROJECT_SOURCE_DIR}/cmake/startup-order/*.figures)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${figureFiles})
foreach(figures IN LISTS figureFiles)
  get_filename_component(key ${figures} NAME_WLE)
  string(MAKE_C_IDENTIFIER "${key}" key)
  string(TOUPPER "${key}" key)
  file(STRINGS ${figures} ranges REGEX "^(static|dynamic)=")
  set(range_static 0)
  set(range_dynamic 0)
  foreach(line IN LISTS ranges)
    string(REGEX MATCH "^([a-z]+)=([0-9]+) ([0-9]+) " line "${line}")
    string(TOUPPER ${CMAKE_MATCH_1} linkage)
    math(EXPR range_${CMAKE_MATCH_1} "${range_${CMAKE_MATCH_1}} + 1")
    set(SWAP_DEMO_${key}_${linkage}_${range_${CMAKE_MATCH_1}}_FIRST ${CMAKE_MATCH_2})
    set(SWAP_DEMO_${key}_${linkage}_${range_${CMAKE_MATCH_1}}_LAST ${CMAKE_MATCH_3})
  endforeach()
endforeach()
# A figure that a page of limits names and no recording holds would leave a gap.
file(GLOB limitPages RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/doc/limits-*.roff)
foreach(limitPage IN LISTS limitPages)
  file(READ ${PROJECT_SOURCE_DIR}/${limitPage} page)
  string(REGEX MATCHALL "@SWAP_DEMO_[A-Z0-9_]+_(STATIC|DYNAMIC)_[0-9]+_(FIRST|LAST)@" named "${page}")
  foreach(figure IN LISTS named)
    string(REPLACE "@" "" figure "${figure}")
    if(NOT DEFINED ${figure})
      message(FATAL_ERROR " swap-demo: ${limitPage} names ${figure}, which no cmake/startup-order/*.figures holds;"
                          " bench/record-toolchain.sh records the figures")
    endif()
  endforeach()
endforeach()
# What the page says of this build's linkage: whether the dynamic loader
# starts it, and the address-space limits measured for that linkage, kept in
# doc/limits-<linkage>.roff after its first line, with the figures above.
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  set(SWAP_DEMO_LINKED [[This build is statically linked: it has no dynamic loader, and the
loader's variables, such as
.BR LD_PRELOAD ,
bring nothing into it.]])
else()
  set(SWAP_DEMO_LINKED [[This build is dynamically linked: the dynamic loader starts it, and reads
variables of its own, such as
.B LD_PRELOAD
and
.BR LD_LIBRARY_PATH :
a library that they bring in runs in the process, and what it writes
goes out beside the two lines.]])
endif()
set(limits ${PROJECT_SOURCE_DIR}/doc/limits-${SWAP_DEMO_LINKAGE}.roff)
file(READ ${limits} SWAP_DEMO_ADDRESS_SPACE_LIMITS)
string(REGEX REPLACE "^[^\n]*\n(.*)\n$" "\\1" SWAP_DEMO_ADDRESS_SPACE_LIMITS "${SWAP_DEMO_ADDRESS_SPACE_LIMITS}")
string(CONFIGURE "${SWAP_DEMO_ADDRESS_SPACE_LIMITS}" SWAP_DEMO_ADDRESS_SPACE_LIMITS @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${limits})
configure_file(${PROJECT_SOURCE_DIR}/doc/swap-demo.1.in ${PROJECT_BINARY_DIR}/swap-demo.1 @ONLY)

# The copyright file is Debian's, of the sources; a static build also carries
# the runtimes it was linked with, which packaging/copyright.cmake names at
# build time (dpkg is slow to ask). The static libraries are those that
# cmake/profiles.cmake found where the compiler looks; the .deb names their
# versions in Built-Using.
set(SWAP_DEMO_RUNTIME_FILES "")
set(runtimeLibraries "")
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  set(runtimeLibraries libc.a)
endif()
if(SWAP_DEMO_LINKAGE MATCHES "^static")
  list(APPEND runtimeLibraries libstdc++.a libgcc.a libgcc_eh.a)
endif()
foreach(library IN LISTS runtimeLibraries)
  if(NOT runtime_${library})
    message(FATAL_ERROR " swap-demo: ${library}, which the ${SWAP_DEMO_LINKAGE} program links, is not where the compiler looks")
  endif()
  list(APPEND SWAP_DEMO_RUNTIME_FILES ${runtime_${library}})
endforeach()
list(JOIN SWAP_DEMO_RUNTIME_FILES "|" runtimeFiles)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/copyright
  COMMAND ${CMAKE_COMMAND} -DLINKAGE=${SWAP_DEMO_LINKAGE} "-DRUNTIME_FILES=${runtimeFiles}"
          -DSOURCE=${SWAP_DEMO_DEBIAN_DIR}/copyright -DOUTPUT=${PROJECT_BINARY_DIR}/copyright -P
          ${PROJECT_SOURCE_DIR}/packaging/copyright.cmake
  DEPENDS ${SWAP_DEMO_DEBIAN_DIR}/copyright ${PROJECT_SOURCE_DIR}/packaging/copyright.cmake
          ${PROJECT_SOURCE_DIR}/packaging/runtime-sources.cmake
  VERBATIM)

# -n keeps the name and time out of the header.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(gzipped ${PROJECT_BINARY_DIR}/swap-demo.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${gzipped}
  COMMAND ${GZIP_EXECUTABLE} -9n -c swap-demo.1 > swap-demo.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9n -c ${changelog} > changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/swap-demo.1 ${changelog}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_custom_target(swap-demo-docs ALL DEPENDS ${gzipped} ${PROJECT_BINARY_DIR}/copyright)

# Directories made on the way get mode 0755 whatever the umask (CMake 3.25's
# install does not apply CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS to the
# ones it makes), and each is recorded in the build tree, so that uninstall
# removes those that the install made and no others.
set(SWAP_DEMO_INSTALL_DIRECTORIES ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/install-directories.cmake.in
               ${PROJECT_BINARY_DIR}/install-directories.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/install-directories.cmake)
install(TARGETS swap-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/swap-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the .deb carries lintian's overrides: see packaging/lintian-overrides.
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME swap-demo EXCLUDE_FROM_ALL COMPONENT lintian)
endif()

# cmake --build <dir> -t uninstall, or cmake -D PREFIX=<prefix> -P <dir>/uninstall.cmake
set(SWAP_DEMO_PROGRAM $<TARGET_FILE:swap-demo>)
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in ${PROJECT_BINARY_DIR}/CMakeFiles/uninstall.cmake.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/uninstall.cmake INPUT ${PROJECT_BINARY_DIR}/CMakeFiles/uninstall.cmake.in)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/uninstall.cmake VERBATIM)
