# What swap-demo installs, as Debian policy lays it out; the man page made
# for this build; and the record of each install that uninstall reads.

# The man page is dated by the release, not the build: SOURCE_DATE_EPOCH
# where it is set (a distribution's build sets it), else the top entry of
# the changelog.
set(changelog "${PROJECT_SOURCE_DIR}/packaging/changelog")
set(figures "${PROJECT_SOURCE_DIR}/cmake/startup-order/x86_64-glibc2.36-libstdc++12.figures")
set(copyright "${PROJECT_SOURCE_DIR}/packaging/debian/copyright")
# Read here, not by configure_file: a change to one configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}" "${figures}" "${copyright}"
                                                               "${PROJECT_SOURCE_DIR}/packaging/static-copyright")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP SWAP_DEMO_DATE "%Y-%m-%d" UTC)
else()
  file(STRINGS "${changelog}" trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- [^<]*<[^>]*>  " "" date "${trailer}")
  execute_process(COMMAND date -u -d "${date}" +%Y-%m-%d OUTPUT_VARIABLE SWAP_DEMO_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

# What the page says of how this build is linked, and of the least
# address-space limit it starts under, measured for its linkage on Debian 12.
set(measured static)
set(SWAP_DEMO_LINKED "statically linked: it has no dynamic loader, and the loader's variables, such as
.BR LD_PRELOAD ,
bring nothing into it.")
if(NOT SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  set(measured dynamic)
  set(SWAP_DEMO_LINKED "dynamically linked: the dynamic loader starts it and reads variables of its own,
such as
.BR LD_PRELOAD :
a library that they bring in runs in the process, and what it writes
goes out beside the two lines.")
endif()
file(STRINGS "${figures}" runs REGEX "^${measured}=[0-9]+ [0-9]+ runs normally$")
list(GET runs -1 runs)
string(REGEX REPLACE "^${measured}=([0-9]+) .*" "\\1" SWAP_DEMO_LEAST_ADDRESS_SPACE "${runs}")
configure_file(doc/swap-demo.1.in swap-demo.1 @ONLY)

# The copyright is Debian's, of the sources; a static program also carries
# parts of the C and C++ runtimes, whose licences it names.
file(READ "${copyright}" text)
if(SWAP_DEMO_LINKAGE STREQUAL "static-pie")
  # In the header paragraph, as the copyright format has it.
  file(READ "${PROJECT_SOURCE_DIR}/packaging/static-copyright" comment)
  string(REGEX REPLACE "(\nUpstream-Contact: [^\n]*\n)" "\\1${comment}" text "${text}")
endif()
file(GENERATE OUTPUT copyright CONTENT "${text}")

# -n keeps the name and time out of the header.
add_custom_command(
  OUTPUT swap-demo.1.gz changelog.gz
  COMMAND gzip -9n -c swap-demo.1 > swap-demo.1.gz
  COMMAND gzip -9n -c "${changelog}" > changelog.gz
  DEPENDS "${PROJECT_BINARY_DIR}/swap-demo.1" "${changelog}"
  VERBATIM)
add_custom_target(swap-demo-docs ALL DEPENDS swap-demo.1.gz changelog.gz)

# Each install appends to the record what it made, with the hash of each
# file, and the directories it made on the way, mode 0755 whatever the umask
# (CMake 3.25 makes them by the umask). A relative DESTDIR is taken from
# where the install runs, as CMake takes it for the files.
set(SWAP_DEMO_RECORD "${PROJECT_BINARY_DIR}/install-record.txt")
set(directories ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1)
if(NOT SWAP_DEMO_DISTRIBUTION)
  list(APPEND directories ${CMAKE_INSTALL_DOCDIR})
endif()
install(CODE "set(record \"${SWAP_DEMO_RECORD}\")\nset(directories \"${directories}\")")
install(CODE [[
  file(REAL_PATH "$ENV{DESTDIR}/${CMAKE_INSTALL_PREFIX}" root)
  file(TOUCH "${record}")
  foreach(directory IN LISTS directories)
    set(path "")
    string(REPLACE "/" ";" components "${root}/${directory}")
    foreach(component IN LISTS components)
      string(APPEND path "/${component}")
      if(component AND NOT IS_DIRECTORY "${path}")
        file(MAKE_DIRECTORY "${path}")
        file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                         WORLD_EXECUTE)
        file(APPEND "${record}" "directory ${path}\n")
      endif()
    endforeach()
  endforeach()
]])
install(TARGETS swap-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_BINARY_DIR}/swap-demo.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A distribution installs its own copyright and changelogs.
if(NOT SWAP_DEMO_DISTRIBUTION)
  install(FILES "${PROJECT_BINARY_DIR}/copyright" "${PROJECT_BINARY_DIR}/changelog.gz"
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(CODE [[
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    file(REAL_PATH "$ENV{DESTDIR}/${file}" path)
    file(SHA256 "${path}" hash)
    file(APPEND "${record}" "file ${hash} ${path}\n")
  endforeach()
]])

# cmake --build <tree> -t uninstall: takes away what the installs from this
# tree made, wherever they went.
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" "-DRECORD=${SWAP_DEMO_RECORD}" -P
                                    "${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake" VERBATIM)
