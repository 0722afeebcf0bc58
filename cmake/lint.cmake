# Checks run by the lint workflow, also at hand for developers:
#   cmake --build <dir> -t cppcheck format-check shellcheck, or -t format to reformat.
# A check whose tool is missing fails, naming its Debian package.
# C and C++ sources.
set(sources main.cpp tests/main_test.cpp tests/mySwap_test.cpp tests/mySwap_alloc_test.cpp bench/swap_bench.cpp bench/spawn.c)
set(shellSources .ci/run .ci/g++-without-static .ci/reproducible-packages bench/check-picture.sh bench/plot-swap-cost.sh
                 bench/record-startup-order.sh bench/require.bash bench/startup-cost.sh tests/helpers.bash
                 tests/install.bats tests/output.bats tests/release-binary.bats tests/manpage.bats
                 tests/uninstall.bats tests/write-errors.bats)

# lint_target(NAME TOOL PACKAGE ARGS...): runs TOOL ARGS... in the source tree.
function(lint_target name tool package)
  find_program(${tool}_EXECUTABLE ${tool})
  if(${tool}_EXECUTABLE)
    add_custom_target(${name} COMMAND ${${tool}_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
  else()
    add_custom_target(${name} COMMAND ${CMAKE_COMMAND} -E echo "${tool} not found (Debian: ${package})"
                              COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  endif()
endfunction()

lint_target(cppcheck cppcheck cppcheck --enable=warning,style,performance,portability --std=c++17 --inline-suppr
            --error-exitcode=1 --quiet main.cpp)
lint_target(format-check clang-format clang-format --dry-run --Werror ${sources})
lint_target(format clang-format clang-format -i ${sources})
# -x follows the files that the scripts source.
lint_target(shellcheck shellcheck shellcheck -x ${shellSources})
