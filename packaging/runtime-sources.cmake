# swap_demo_runtime_sources(RESULT FORMAT FILE...): the Debian source packages
# that the static libraries FILE... come from, as dpkg-query formats them with
# FORMAT (e.g. "${source:Package}"), sorted, unique and joined by ", ". Empty
# where dpkg does not know a file. One call of each kind: dpkg-query -S reads
# every package's file list.
function(swap_demo_runtime_sources result format)
  set(${result} "" PARENT_SCOPE)
  execute_process(COMMAND dpkg-query -S ${ARGN} OUTPUT_VARIABLE owners ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    return()
  endif()
  string(REGEX MATCHALL "[^\n]+" owners "${owners}")
  list(TRANSFORM owners REPLACE ":.*" "")
  list(REMOVE_DUPLICATES owners)
  execute_process(COMMAND dpkg-query -W -f=${format}\\n ${owners} OUTPUT_VARIABLE sources COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" sources "${sources}")
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " sources)
  set(${result} "${sources}" PARENT_SCOPE)
endfunction()
