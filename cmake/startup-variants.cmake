# Makes the start-up order that the program is linked by: the recorded list,
# then every variant of each routine that glibc picks at run time (IFUNC) of
# which the list holds one. A run on another processor takes other variants;
# they stay out of this processor's path but in the list, which so belongs
# to the toolchain and not to the processor it was recorded on. The variants
# are those of the static C library linked, named as glibc names them:
# __ROUTINE_VARIANT for the IFUNC ROUTINE.
# Usage: cmake -DNM=nm -DLIBC=libc.a -DLIST=recorded.txt -DOUTPUT=linked.txt -P cmake/startup-variants.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${NM} --defined-only ${LIBC}
                RESULT_VARIABLE failed OUTPUT_VARIABLE symbols ERROR_VARIABLE said)
if(failed)
  string(REGEX REPLACE "\n.*" "" said "${said}")
  message(FATAL_ERROR "swap-demo: ${NM} cannot list the symbols of ${LIBC}: ${said}")
endif()
string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
set(routines ${symbols})
list(FILTER routines INCLUDE REGEX "^[0-9a-f]+ i [A-Za-z_][A-Za-z0-9_]*$")
list(TRANSFORM routines REPLACE "^[0-9a-f]+ i _*" "")
list(REMOVE_DUPLICATES routines)
# A C library without such routines: the recorded list alone.
if(NOT routines)
  set(routines "-")
endif()
# Longest first, so that the alternation takes strcasecmp_l before strcasecmp.
set(byLength "")
foreach(routine IN LISTS routines)
  string(LENGTH "${routine}" length)
  math(EXPR length "1000 - ${length}")
  list(APPEND byLength "${length} ${routine}")
endforeach()
list(SORT byLength)
list(TRANSFORM byLength REPLACE "^[0-9]+ " "")
list(JOIN byLength "|" alternatives)
set(variantOf "^__(${alternatives})_[A-Za-z0-9_]+$")

set(functions ${symbols})
list(FILTER functions INCLUDE REGEX "^[0-9a-f]+ [Tt] __")
list(TRANSFORM functions REPLACE "^[0-9a-f]+ [Tt] " "")
list(REMOVE_DUPLICATES functions)
list(FILTER functions INCLUDE REGEX "${variantOf}")
list(SORT functions)

file(STRINGS ${LIST} recorded REGEX "^[^#]")
set(families "")
foreach(symbol IN LISTS recorded)
  if(symbol MATCHES "${variantOf}" AND NOT CMAKE_MATCH_1 IN_LIST families)
    list(APPEND families ${CMAKE_MATCH_1})
  endif()
endforeach()
set(linked ${recorded})
foreach(family IN LISTS families)
  foreach(function IN LISTS functions)
    if(function MATCHES "${variantOf}" AND CMAKE_MATCH_1 STREQUAL family AND NOT function IN_LIST linked)
      list(APPEND linked ${function})
    endif()
  endforeach()
endforeach()
list(JOIN linked "\n" linked)
file(WRITE ${OUTPUT}.new "${linked}\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
