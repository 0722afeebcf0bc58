# The dist target's script: packs the files that git tracks at HEAD into
# OUTPUT, under RELEASE/, once no tracked file differs from HEAD, in the index
# or in the working tree (git status).
# cmake -DGIT=git -DSOURCE=dir -DRELEASE=name -DOUTPUT=file.tar.gz -P dist.cmake
execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain --untracked-files=no OUTPUT_VARIABLE changed
                COMMAND_ERROR_IS_FATAL ANY)
if(changed)
  string(REGEX REPLACE "(^|\n).. " "\\1" changed "${changed}")
  string(STRIP "${changed}" changed)
  string(REPLACE "\n" " " changed "${changed}")
  message(FATAL_ERROR " swap-demo: dist: tracked files differ from HEAD, which the release would pack: ${changed};"
                      " commit or stash them first")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} -c core.autocrlf=false -c core.eol=lf -c tar.umask=022
                        -c "tar.tar.gz.command=gzip -9n" archive --format=tar.gz --prefix=${RELEASE}/ -o ${OUTPUT} HEAD
                COMMAND_ERROR_IS_FATAL ANY)
