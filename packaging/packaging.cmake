# swap-demo's packages: a .deb and a .tar.gz of the installed tree made by
# cpack, the same bytes from any build of one release; and the source
# release, made by the dist target.

# dpkg's name for the target's architecture; a native build asks dpkg.
set(dpkgArchitecture_aarch64 arm64)
set(dpkgArchitecture_x86_64 amd64)
set(dpkgArchitecture_armv7l armhf)
set(dpkgArchitecture_i686 i386)
set(dpkgArchitecture_ppc64le ppc64el)
set(dpkgArchitecture_riscv64 riscv64)
set(dpkgArchitecture_s390x s390x)
if(DEFINED dpkgArchitecture_${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${dpkgArchitecture_${CMAKE_SYSTEM_PROCESSOR}})
elseif(CMAKE_CROSSCOMPILING)
  message(WARNING "swap-demo: no dpkg architecture known for ${CMAKE_SYSTEM_PROCESSOR}: set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
endif()

set(CPACK_GENERATOR TGZ DEB)
set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_VENDOR "${SWAP_DEMO_VENDOR}")
# The description is Debian's, of packaging/debian/control.
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/control control)
string(REGEX REPLACE ".*\nDescription: ([^\n]*)\n(.*)" "\\1;\\2" description "${control}")
list(POP_FRONT description CPACK_PACKAGE_DESCRIPTION_SUMMARY)
string(STRIP "${description}" description)
string(REGEX REPLACE "(^|\n) " "\\1" CPACK_PACKAGE_DESCRIPTION "${description}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SWAP_DEMO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A static PIE depends on no library; the other linkages get their
# dependencies from dpkg-shlibdeps.
if(NOT SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Read by cpack: the time packages carry, and the script that makes them
# reproducible.
set(CPACK_SWAP_DEMO_SOURCE_DATE_EPOCH ${SWAP_DEMO_SOURCE_DATE_EPOCH})
set(CPACK_SWAP_DEMO_RUNTIME_FILES ${SWAP_DEMO_RUNTIME_FILES})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-per-generator.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/repack.cmake)
# The source release is the dist target's: cpack's source package would take
# the whole source tree, build trees and all. Its configuration is written
# where CMake does not look for it, so that there is no package_source.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.unused.cmake)
include(CPack)

# cmake --build <dir> -t dist: swap-demo-<version>.tar.gz of the files that
# git tracks at HEAD, with the commit's time on every entry.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(release ${PROJECT_NAME}-${PROJECT_VERSION})
  add_custom_target(
    dist
    COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} -c core.autocrlf=false -c core.eol=lf -c tar.umask=022 -c tar.tar.gz.command=gzip\ -9n
            archive --format=tar.gz --prefix=${release}/ -o ${PROJECT_BINARY_DIR}/${release}.tar.gz HEAD
    COMMENT "Packing ${release}.tar.gz from HEAD"
    VERBATIM)
endif()
