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
  execute_process(COMMAND date -u -d "${changelogDate}" +%s OUTPUT_VARIABLE SWAP_DEMO_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} ${SWAP_DEMO_SOURCE_DATE_EPOCH})
endif()
string(TIMESTAMP SWAP_DEMO_DATE "%Y-%m-%d" UTC)

# The man page takes its version and date from here; the copyright file takes
# the licence in the machine-readable format: each line indented by one
# space, an empty line written as " .".
configure_file(${PROJECT_SOURCE_DIR}/doc/swap-demo.1.in ${PROJECT_BINARY_DIR}/swap-demo.1 @ONLY)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenseText)
string(STRIP "${licenseText}" licenseText)
string(REPLACE "\n\n" "\n.\n" licenseText "${licenseText}")
string(REPLACE "\n" "\n " SWAP_DEMO_LICENSE_TEXT " ${licenseText}")
# A static build carries the runtimes it was linked with, under their licences.
set(SWAP_DEMO_EMBEDDED_LICENSES "")
if(SWAP_DEMO_LINKAGE MATCHES "^static")
  set(embedded "Expat")
  set(texts "")
  if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
    string(APPEND embedded " and LGPL-2.1+")
    file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-glibc glibc)
    string(APPEND texts "${glibc}")
  endif()
  string(APPEND embedded " and GPL-3+ with GCC-exception-3.1 exception")
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-gcc gcc)
  string(APPEND texts "${gcc}")
  set(SWAP_DEMO_EMBEDDED_LICENSES "\nFiles: usr/bin/swap-demo\nCopyright: 2026 the swap-demo authors\n Free Software Foundation, Inc. and others\nLicense: ${embedded}\n${texts}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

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
add_custom_target(swap-demo-docs ALL DEPENDS ${gzipped})

# Directories made on the way get these modes whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
install(TARGETS swap-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/swap-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Only the .deb carries lintian's overrides: see packaging/lintian-overrides.
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME swap-demo EXCLUDE_FROM_ALL COMPONENT lintian)
endif()

# cmake --build <dir> -t uninstall, or cmake -D PREFIX=<prefix> -P <dir>/uninstall.cmake
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/uninstall.cmake VERBATIM)
