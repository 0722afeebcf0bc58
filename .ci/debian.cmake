# CI's gates of Debian's package and of reproducibility, run by .ci/debian
# in .ci/CMakeLists.txt's tree: each in ${CMAKE_BINARY_DIR}/<gate>, each
# able to run alone (ctest --preset ci -R '^debian-lint$' makes the chroots
# and packages that it looks at first). Needs ${release} (fixture release)
# and ${readmeTree} (fixture readme).

# A user who is not root gets the root gates' one-line refusal at once,
# without first waiting for the trees that they would look at.
execute_process(COMMAND id -u OUTPUT_VARIABLE debianUserId OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# debian_gate(NAME STEP PROCESSORS LABELS FIXTURES-REQUIRED [ARG...])
function(debian_gate name step processors labels required)
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_LIST_DIR}/debian ${step} ${CMAKE_BINARY_DIR}/${name} ${ARGN})
  # The timeout is a backstop: .ci/debian interrupts each chroot of its own
  # well before, so that mmdebstrap unmounts and removes it.
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" PROCESSORS ${processors} TIMEOUT 600)
  if(debianUserId EQUAL 0 OR NOT root IN_LIST labels)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${required}")
  endif()
endfunction()

set(chroot ${CMAKE_BINARY_DIR}/debian-chroot)
set(testbed ${CMAKE_BINARY_DIR}/debian-testbed)
set(native ${CMAKE_BINARY_DIR}/debian-native)
set(cross ${CMAKE_BINARY_DIR}/debian-cross)
debian_gate(debian-chroot chroot 1 "package;root" "")
debian_gate(debian-testbed testbed 1 "package;root" "")
debian_gate(debian-native native 2 "package;root" "debian-chroot;release" ${release} ${chroot})
debian_gate(debian-cross cross 1 "package;root" "debian-chroot;release" ${release} ${chroot})
debian_gate(debian-lint lint 1 "package;root" "debian-native;debian-cross" ${native} ${cross})
debian_gate(debian-autopkgtest autopkgtest 1 "package;root" "debian-native;debian-testbed" ${native} ${testbed})
debian_gate(debian-reprotest reprotest 2 "reproducibility;root" "debian-native;debian-chroot" ${native} ${chroot})
debian_gate(reprotest-upstream upstream 1 "reproducibility" "release;readme" ${release} ${readmeTree}/swap-demo)
# The chroots' tarballs, 1 GiB, go once every gate that uses them is done;
# never into a mount point.
foreach(setup IN ITEMS chroot testbed native cross)
  set_tests_properties(debian-${setup} PROPERTIES FIXTURES_SETUP debian-${setup})
endforeach()
foreach(setup IN ITEMS chroot testbed)
  add_test(NAME debian-${setup}-removed COMMAND rm -rf --one-file-system ${${setup}})
  set_tests_properties(debian-${setup}-removed PROPERTIES FIXTURES_CLEANUP debian-${setup} LABELS package)
endforeach()
# The longest chain starts first: ctest has no times of its own on a fresh machine.
set_tests_properties(debian-chroot PROPERTIES COST 1000)
