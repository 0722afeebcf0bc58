# swap_demo_runtime_sources(RESULT FORMAT FILE...): the Debian source packages
# that the static libraries FILE... come from, as dpkg-query formats them with
# FORMAT (e.g. "${source:Package}"), sorted, unique and joined by ", ". Empty
# where dpkg does not know a file.
function(swap_demo_runtime_sources result format)
  set(sources "")
  foreach(file IN LISTS ARGN)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE failed)
    if(failed)
      set(${result} "" PARENT_SCOPE)
      return()
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    execute_process(COMMAND dpkg-query -W -f=${format} ${owner} OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND sources "${source}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " sources)
  set(${result} "${sources}" PARENT_SCOPE)
endfunction()
