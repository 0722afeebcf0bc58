# CI's gates of Debian's package and of reproducibility (.ci/debian,
# .ci/reprotest-upstream), each working in ${CMAKE_BINARY_DIR}/<gate> and
# able to run alone: ctest --preset ci -R '^debian-lint$' makes the chroots
# and packages it looks at first. Needs ${release} (fixture release) and
# ${readmeTree} (fixture readme) from .ci/CMakeLists.txt.

# Configured by a user who is not root, a root gate gives its one-line
# refusal at once, without first waiting for what it would look at.
execute_process(COMMAND id -u OUTPUT_VARIABLE debianUser OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# debian_gate(NAME STEP PROCESSORS LABELS FIXTURES-REQUIRED [ARG...]): .ci/debian STEP <work> ARG...
function(debian_gate name step processors labels required)
  add_test(NAME ${name} COMMAND "${CMAKE_CURRENT_LIST_DIR}/debian" ${step} "${CMAKE_BINARY_DIR}/${name}" ${ARGN})
  # A backstop: .ci/debian interrupts its chroots well before, so that they
  # are unmounted and removed.
  set_tests_properties(${name} PROPERTIES LABELS "package;root;${labels}" PROCESSORS ${processors} TIMEOUT 600)
  if(debianUser EQUAL 0)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${required}")
  endif()
  if(step MATCHES "^(testbed|chroot|native|cross)$")
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${name})
  endif()
endfunction()

set(dir "${CMAKE_BINARY_DIR}/debian")
debian_gate(debian-testbed testbed 1 "" "")
debian_gate(debian-chroot chroot 1 "" "")
debian_gate(debian-native native 2 "" "debian-chroot;release" "${release}" "${dir}-chroot/buildd.tar")
debian_gate(debian-cross cross 1 "" "debian-chroot;release" "${release}" "${dir}-chroot/buildd.tar")
debian_gate(debian-lint lint 1 "" "debian-native;debian-cross" "${dir}-native" "${dir}-cross")
debian_gate(debian-autopkgtest autopkgtest 1 "" "debian-native;debian-testbed" "${dir}-native" "${dir}-testbed/apt.tar")
debian_gate(debian-reprotest reprotest 2 reproducibility "debian-native;debian-chroot" "${dir}-native"
            "${dir}-chroot/buildd.tar")
# The longest chain starts first: ctest has no times of its own on a fresh machine.
set_tests_properties(debian-chroot PROPERTIES COST 1000)
# The systems' tarballs, 1 GiB, go once the gates that use them are done.
foreach(system IN ITEMS chroot testbed)
  add_test(NAME debian-${system}-removed COMMAND rm -rf --one-file-system "${dir}-${system}")
  set_tests_properties(debian-${system}-removed PROPERTIES FIXTURES_CLEANUP debian-${system} LABELS package)
endforeach()

add_test(NAME reprotest-upstream COMMAND "${CMAKE_CURRENT_LIST_DIR}/reprotest-upstream"
                                         "${CMAKE_BINARY_DIR}/reprotest-upstream" "${release}" "${readmeTree}/swap-demo")
set_tests_properties(reprotest-upstream PROPERTIES LABELS reproducibility FIXTURES_REQUIRED "release;readme" TIMEOUT 300)
