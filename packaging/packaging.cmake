# swap-demo's packages: a .deb and a .tar.gz of the installed tree made by
# cpack, the same bytes from any build of one release; and the source
# release, made by the dist target.

# include(CPack) writes its configuration anew on every configure, and its
# walk through every variable is most of what a configure again costs: it is
# left out where it would write what is there from the same settings, which
# all go through cpack_set() so that each counts.
set(cpackKey "")
macro(cpack_set name)
  set(${name} ${ARGN})
  string(APPEND cpackKey "${name}=${ARGN}\n")
endmacro()

# dpkg's name for the target's architecture; a native build asks dpkg.
set(dpkgArchitecture_aarch64 arm64)
set(dpkgArchitecture_x86_64 amd64)
set(dpkgArchitecture_armv7l armhf)
set(dpkgArchitecture_i686 i386)
set(dpkgArchitecture_ppc64le ppc64el)
set(dpkgArchitecture_riscv64 riscv64)
set(dpkgArchitecture_s390x s390x)
if(DEFINED dpkgArchitecture_${CMAKE_SYSTEM_PROCESSOR})
  cpack_set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${dpkgArchitecture_${CMAKE_SYSTEM_PROCESSOR}})
elseif(CMAKE_CROSSCOMPILING)
  message(WARNING "swap-demo: no dpkg architecture known for ${CMAKE_SYSTEM_PROCESSOR}: set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
endif()

cpack_set(CPACK_GENERATOR TGZ DEB)
cpack_set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
cpack_set(CPACK_PACKAGE_VENDOR "${SWAP_DEMO_VENDOR}")
# The description and section are Debian's, of its control file.
file(READ ${SWAP_DEMO_DEBIAN_DIR}/control control)
string(REGEX MATCH "\nSection: ([^\n]*)" section "${control}")
cpack_set(CPACK_DEBIAN_PACKAGE_SECTION ${CMAKE_MATCH_1})
string(REGEX REPLACE ".*\nDescription: ([^\n]*)\n(.*)" "\\1;\\2" description "${control}")
list(POP_FRONT description CPACK_PACKAGE_DESCRIPTION_SUMMARY)
string(STRIP "${description}" description)
string(REGEX REPLACE "(^|\n) " "\\1" CPACK_PACKAGE_DESCRIPTION "${description}")
cpack_set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
cpack_set(CPACK_STRIP_FILES ON)
cpack_set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
cpack_set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SWAP_DEMO_MAINTAINER}")
cpack_set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
cpack_set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A static PIE depends on no library; the other linkages get their
# dependencies from dpkg-shlibdeps.
if(NOT SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  cpack_set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# Read by cpack: the time packages carry, and the script that makes them
# reproducible.
cpack_set(CPACK_SWAP_DEMO_SOURCE_DATE_EPOCH ${SWAP_DEMO_SOURCE_DATE_EPOCH})
cpack_set(CPACK_SWAP_DEMO_RUNTIME_FILES ${SWAP_DEMO_RUNTIME_FILES})
cpack_set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-per-generator.cmake)
cpack_set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/repack.cmake)
# The source release is the dist target's: cpack's source package would take
# the whole source tree, build trees and all. Its configuration is written
# where CMake does not look for it, so that there is no package_source.
cpack_set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CMakeFiles/CPackSourceConfig.unused.cmake)
# Those given on the command line count too.
get_cmake_property(fromCache CACHE_VARIABLES)
list(FILTER fromCache INCLUDE REGEX "^CPACK_")
get_cmake_property(components COMPONENTS)
foreach(variable IN LISTS fromCache ITEMS CMAKE_INSTALL_PREFIX CMAKE_GENERATOR CMAKE_ROOT CMAKE_OBJCOPY CMAKE_OBJDUMP CMAKE_READELF
                          PROJECT_NAME PROJECT_VERSION PROJECT_SOURCE_DIR PROJECT_BINARY_DIR components)
  string(APPEND cpackKey "${variable}=${${variable}}\n")
endforeach()
string(MD5 cpackKey "${cpackKey}")
if(NOT SWAP_DEMO_CPACK_KEY STREQUAL cpackKey OR NOT EXISTS ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
  include(CPack)
  set(SWAP_DEMO_CPACK_KEY ${cpackKey} CACHE INTERNAL "The settings that CPackConfig.cmake was written from")
endif()

# cmake --build <dir> -t dist: swap-demo-<version>.tar.gz of the files that
# git tracks at HEAD, with the commit's time on every entry; refused where a
# tracked file differs from HEAD, since the name's version is the work tree's.
find_program(GIT_EXECUTABLE git)
if(GIT_EXECUTABLE AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(release ${PROJECT_NAME}-${PROJECT_VERSION})
  add_custom_target(
    dist
    COMMAND ${CMAKE_COMMAND} -DGIT=${GIT_EXECUTABLE} -DSOURCE=${PROJECT_SOURCE_DIR} -DRELEASE=${release}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${release}.tar.gz -P ${CMAKE_CURRENT_LIST_DIR}/dist.cmake
    COMMENT "Packing ${release}.tar.gz from HEAD"
    VERBATIM)
endif()
