# Read by cpack once for each package it makes.

# Every entry carries the release's time unless the packager sets another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SWAP_DEMO_SOURCE_DATE_EPOCH})
endif()

# Only the .deb carries lintian's overrides, installed as component lintian
# where the build has them.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 buildDir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${buildDir}" swap-demo lintian /)
endif()
