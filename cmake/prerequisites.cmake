# Read before project(): a missing build tool or compiler of a preset fails in
# one line that names its Debian package (from tests/packages), which
# CMake's own error does not.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../tests/packages" swapDemoRows REGEX "^[a-z]+ ")
macro(swap_demo_require tool)
  # find_program looks no further where its variable is set already.
  unset(swapDemoFound)
  find_program(swapDemoFound NAMES ${tool} NO_CACHE)
  if(NOT swapDemoFound)
    set(swapDemoPackage "")
    foreach(swapDemoRow IN LISTS swapDemoRows)
      string(REPLACE " " ";" swapDemoRow "${swapDemoRow}")
      list(POP_FRONT swapDemoRow swapDemoKind swapDemoTool swapDemoName)
      if(swapDemoTool STREQUAL "${tool}")
        set(swapDemoPackage " (Debian: ${swapDemoName})")
      endif()
    endforeach()
    message(FATAL_ERROR " swap-demo: ${tool} is not installed${swapDemoPackage}")
  endif()
endmacro()
# A tree configured before keeps the path where each was found: one gone since is looked for by its name again.
if(CMAKE_GENERATOR STREQUAL "Ninja" AND NOT EXISTS "${CMAKE_MAKE_PROGRAM}")
  unset(CMAKE_MAKE_PROGRAM CACHE)
  swap_demo_require(ninja)
endif()
if(CMAKE_CXX_COMPILER AND NOT EXISTS "${CMAKE_CXX_COMPILER}")
  get_filename_component(swapDemoCompiler "${CMAKE_CXX_COMPILER}" NAME)
  swap_demo_require(${swapDemoCompiler})
endif()
