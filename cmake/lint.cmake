# Checks run by the lint workflow, also at hand for developers:
#   cmake --build <dir> -t cppcheck format-check shellcheck perl-check, or -t format to reformat.
# A check whose tool is missing fails, naming its Debian package.
# The files to check, found rather than listed: C and C++ sources by their
# suffix, shell scripts by their first line.
file(GLOB sources RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.cpp
     ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.c ${PROJECT_SOURCE_DIR}/examples/*.cpp)
file(GLOB candidates RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/.ci/* ${PROJECT_SOURCE_DIR}/bench/*
     ${PROJECT_SOURCE_DIR}/packaging/debian/tests/*
     ${PROJECT_SOURCE_DIR}/tests/*)
file(GLOB perlSources RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/bench/*.pl ${PROJECT_SOURCE_DIR}/tests/*.pl)
set(shellSources "")
foreach(file IN LISTS candidates)
  file(STRINGS ${PROJECT_SOURCE_DIR}/${file} first LIMIT_COUNT 1)
  if(file MATCHES "\\.bash$" OR first MATCHES "^#!.*(/sh|bash|bats)$")
    list(APPEND shellSources ${file})
  endif()
endforeach()

# lint_target(NAME TOOL PACKAGE ARGS...): runs TOOL ARGS... in the source tree.
function(lint_target name tool package)
  find_program(${tool}_EXECUTABLE ${tool})
  if(${tool}_EXECUTABLE)
    add_custom_target(${name} COMMAND ${${tool}_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
  else()
    add_custom_target(${name} COMMAND ${CMAKE_COMMAND} -E echo
                                      "${tool} not found (Debian: ${package}): install it, then configure again"
                              COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  endif()
endfunction()

lint_target(cppcheck cppcheck cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr
            --error-exitcode=1 --quiet main.cpp)
lint_target(format-check clang-format clang-format --dry-run --Werror ${sources})
lint_target(format clang-format clang-format -i ${sources})
# -x follows the files that the scripts source.
lint_target(shellcheck shellcheck shellcheck -x ${shellSources})
# Perl has no lint of its own here: each script is compiled with warnings.
set(perlChecks "")
foreach(file IN LISTS perlSources)
  list(APPEND perlChecks COMMAND perl -c -w ${file})
endforeach()
add_custom_target(perl-check ${perlChecks} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
