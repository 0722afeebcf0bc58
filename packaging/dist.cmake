# The dist target's script: packs the files that git tracks at HEAD into
# OUTPUT, under RELEASE/, with their list as MANIFEST, once no tracked file
# differs from HEAD, in the index or in the working tree.
# cmake -DGIT=git -DSOURCE=dir -DRELEASE=name -DOUTPUT=file.tar.gz -P dist.cmake
execute_process(COMMAND "${GIT}" -C "${SOURCE}" status --porcelain --untracked-files=no OUTPUT_VARIABLE changed
                COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  string(REGEX REPLACE "(^|\n).. " "\\1" changed "${changed}")
  string(STRIP "${changed}" changed)
  string(REPLACE "\n" " " changed "${changed}")
  message(FATAL_ERROR " swap-demo: dist: tracked files differ from HEAD, which the release would pack: ${changed};"
                      " commit or stash them first")
endif()
# A release unpacked outside git checks its files against this list.
get_filename_component(manifest "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${manifest}/dist")
set(manifest "${manifest}/dist/MANIFEST")
execute_process(COMMAND "${GIT}" -C "${SOURCE}" ls-tree -r --name-only HEAD OUTPUT_FILE "${manifest}"
                COMMAND_ERROR_IS_FATAL ANY)
file(APPEND "${manifest}" "MANIFEST\n")
execute_process(COMMAND "${GIT}" -C "${SOURCE}" -c core.autocrlf=false -c core.eol=lf -c tar.umask=022
                        -c "tar.tar.gz.command=gzip -9n" archive --format=tar.gz "--prefix=${RELEASE}/"
                        "--add-file=${manifest}" -o "${OUTPUT}" HEAD
                COMMAND_ERROR_IS_FATAL ANY)
