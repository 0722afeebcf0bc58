# What swap-demo installs beside the program, and its packages: a .tar.gz and
# a .deb laid out as Debian policy asks (man page and changelog gzipped with
# -9n, the licence in share/doc/<package>/copyright).
set(SWAP_DEMO_MAINTAINER "swap-demo authors <swap-demo@users.noreply.example.org>")

# The licence in the machine-readable copyright format: each line indented by
# one space, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenseText)
string(STRIP "${licenseText}" licenseText)
string(REPLACE "\n\n" "\n.\n" licenseText "${licenseText}")
string(REPLACE "\n" "\n " SWAP_DEMO_LICENSE_TEXT " ${licenseText}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

# -n keeps the name and time out of the header, so the files are reproducible.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(gzipped ${PROJECT_BINARY_DIR}/swap-demo.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${gzipped}
  COMMAND ${GZIP_EXECUTABLE} -9n -c ${PROJECT_SOURCE_DIR}/doc/swap-demo.1 > swap-demo.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/swap-demo.1 ${CMAKE_CURRENT_LIST_DIR}/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  VERBATIM)
add_custom_target(swap-demo-docs ALL DEPENDS ${gzipped})

install(FILES ${PROJECT_BINARY_DIR}/swap-demo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_PACKAGE_VENDOR "the swap-demo authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "swap-demo holds two strings, prints them, hands both to a routine that takes
them by reference and exchanges their contents, and prints them again: the
values have changed places in the caller's own variables. It is a small,
complete example of passing by reference in C++.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SWAP_DEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A static PIE depends on no library, which lintian misreads (see the overrides);
# the other linkages get their dependencies from dpkg-shlibdeps.
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME swap-demo EXCLUDE_FROM_ALL COMPONENT lintian)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-per-generator.cmake)
include(CPack)
