# Read by cpack once for each package it makes: only the .deb carries
# lintian's overrides, which the static-PIE build installs as component lintian.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 buildDir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${buildDir}" swap-demo lintian /)
endif()
