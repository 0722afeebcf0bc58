# Run by cpack once its packages are made: packs each again, for cpack leaves
# in the .tar.gz the packager's owner and the order of readdir, and gives the
# members of the .deb the packager's umask. The .tar.gz gets root, sorted
# entries and the time of SOURCE_DATE_EPOCH from GNU tar; the .deb gets the
# same from dpkg-deb, Debian's own packer.
set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack)
set(directoryModes OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  if(package MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND tar -xzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB top RELATIVE ${tree} ${tree}/*)
    execute_process(
      COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime=@$ENV{SOURCE_DATE_EPOCH}
              --mode=u=rwX,go=rX -C ${tree} -cf - ${top}
      COMMAND gzip -9n
      OUTPUT_FILE ${package}
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree}/root COMMAND_ERROR_IS_FATAL ANY)
    # A static program carries the runtimes it was linked with: their sources
    # are named, as dpkg has them now, in Built-Using (Debian policy 7.8).
    if(CPACK_SWAP_DEMO_RUNTIME_FILES)
      include(${CMAKE_CURRENT_LIST_DIR}/runtime-sources.cmake)
      swap_demo_runtime_sources(builtUsing "\${source:Package} (= \${source:Version})" ${CPACK_SWAP_DEMO_RUNTIME_FILES})
      if(NOT builtUsing)
        message(FATAL_ERROR "swap-demo: dpkg does not know the static runtimes: ${CPACK_SWAP_DEMO_RUNTIME_FILES}")
      endif()
      file(READ ${tree}/root/DEBIAN/control control)
      string(REPLACE "\nDescription: " "\nBuilt-Using: ${builtUsing}\nDescription: " control "${control}")
      file(WRITE ${tree}/root/DEBIAN/control "${control}")
    endif()
    file(GLOB_RECURSE directories LIST_DIRECTORIES true ${tree}/root/*)
    foreach(directory IN LISTS directories)
      if(IS_DIRECTORY ${directory})
        file(CHMOD ${directory} PERMISSIONS ${directoryModes})
      endif()
    endforeach()
    file(CHMOD ${tree}/root PERMISSIONS ${directoryModes})
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree}/root ${package} OUTPUT_QUIET
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
file(REMOVE_RECURSE ${tree})
