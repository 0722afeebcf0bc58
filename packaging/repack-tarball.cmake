# Run by cpack once its packages are made: packs the .tar.gz again, as cpack's
# own leaves in it the packager's owner, the umask's modes and the order of
# readdir. The .deb needs none of this: cpack gives it root, the time of
# SOURCE_DATE_EPOCH, and sorted entries.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack)
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND tar -xzf ${package} -C ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB top RELATIVE ${tree} ${tree}/*)
  execute_process(
    COMMAND tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime=@$ENV{SOURCE_DATE_EPOCH}
            --mode=u=rwX,go=rX -C ${tree} -cf - ${top}
    COMMAND gzip -9n
    OUTPUT_FILE ${package}
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
