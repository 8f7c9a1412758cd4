# Checks that every module includes only the tiers below it:
#   cmake -DROOT=<source tree> -P cmake/CheckModuleGraph.cmake
# Each folder may include the folders listed after it (its own always). One line per include
# that points elsewhere; exits with an error when there is any.
cmake_minimum_required(VERSION 3.25)
set(tiers
  "engine:engine"
  "sdk:engine sdk"
  "src/utility:engine utility"
  "src/integration:engine sdk utility integration"
  "src/core:engine sdk utility integration core"
  "src/game:engine sdk utility integration core game"
  "src/ui:engine sdk utility integration core game ui"
  "src/startup:engine sdk utility integration core game ui startup"
  "src/devtools:engine sdk utility integration core devtools"
  "tools/runtime:engine sdk utility integration core game ui startup tools"
)
if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(faults 0)
foreach(tier ${tiers})
  string(REPLACE ":" ";" parts "${tier}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE " " ";" allowed "${allowed}")
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST allowed)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        message("${shown}: ${folder} may not include ${target}/ (${line})")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the module tiers")
endif()
message("The module tiers hold: every include points downwards")
