# Shared compile settings and a helper that makes one static library per module folder.
add_library(skyhop_options INTERFACE)
target_compile_options(skyhop_options INTERFACE -Wall -Wextra -Wpedantic)
# Every file compiles as threaded code (-pthread, which some libraries' flags bring anyway), so
# that one precompiled header (skyhop_use_pch) fits every file.
target_compile_options(skyhop_options INTERFACE -pthread)
if(SKYHOP_WERROR)
  target_compile_options(skyhop_options INTERFACE -Werror)
  # GCC 12's optimiser reports false bounds and overflow errors inside the standard library's
  # std::string copies; they stay warnings so an optimised build can still treat ours as errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(skyhop_options INTERFACE
      -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=restrict)
  endif()
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(skyhop_options INTERFACE -Wno-subobject-linkage)
endif()
if(SKYHOP_SANITIZE)
  target_compile_options(skyhop_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(skyhop_options INTERFACE -fsanitize=address,undefined)
endif()

# skyhop_gcc12_string_false_positives(FILE ...): at -O2 GCC 12 reports false overflows,
# out-of-bounds reads and overlapping copies inside libstdc++'s std::string where our code
# concatenates or replaces strings (GCC bugs 105329 and 109299: the optimiser loses track of the
# string's local buffer). Those three warnings are off in these translation units only, so that a
# Release build prints none and every other file keeps them.
function(skyhop_gcc12_string_false_positives)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
      AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
      -Wno-stringop-overflow -Wno-array-bounds -Wno-restrict)
  endif()
endfunction()

# skyhop_compile_alone(FILE ...): these sources are compiled on their own, outside the unity
# batches, because they define a file-local name (in an anonymous namespace or static) that
# another file of the same target defines too.
function(skyhop_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# skyhop_use_pch(TARGET module|test): TARGET uses the precompiled header of the libraries or of
# the test programs, each made once for the whole build by a target of its own (skyhop_module_pch,
# skyhop_test_pch) instead of once per target. GCC refuses a precompiled header made with a
# definition that the file using it lacks, so that target links only what every user links (a
# user may have more).
function(skyhop_use_pch target kind)
  set(pch skyhop_${kind}_pch)
  if(NOT TARGET ${pch})
    set(links skyhop_options nlohmann_json::nlohmann_json fmt::fmt Threads::Threads)
    set(headers <nlohmann/json.hpp> <fmt/format.h> <string> <vector> <memory> <functional>)
    if(kind STREQUAL "test")
      list(APPEND links GTest::gtest GTest::gmock)
      list(PREPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    else()
      list(APPEND headers <map> <optional>)
    endif()
    set(source ${PROJECT_BINARY_DIR}/${pch}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiled only to make the precompiled header ${pch}.\n")
    add_library(${pch} OBJECT ${source})
    target_link_libraries(${pch} PRIVATE ${links})
    target_precompile_headers(${pch} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# skyhop_module(NAME DIR [DEPS ...]): a static library from every .cpp under DIR.
# Modules that have no sources yet become interface libraries, so the tree always configures.
function(skyhop_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;INCLUDES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC skyhop_options ${M_DEPS})
    # Heavy headers almost every file includes: compiled once for all the libraries.
    skyhop_use_pch(${name} module)
    target_include_directories(${name} PUBLIC ${M_INCLUDES})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE skyhop_options ${M_DEPS})
    target_include_directories(${name} INTERFACE ${M_INCLUDES})
  endif()
endfunction()

# skyhop_test_suite(NAME DIR [DEPS ...]): one GoogleTest program from every .cpp under DIR.
function(skyhop_test_suite name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  skyhop_use_pch(${name} test)
  target_compile_definitions(${name} PRIVATE
    SKYHOP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SKYHOP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# Prints the game's module graph: each module and the modules it links.
function(skyhop_print_module_graph)
  message(STATUS "Module graph (each links only what is below it):")
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    set(shown "")
    foreach(link ${links})
      if(link MATCHES "^(skyhop_|engine|sdk)" AND NOT link STREQUAL "skyhop_options")
        list(APPEND shown ${link})
      endif()
    endforeach()
    list(JOIN shown ", " shown)
    message(STATUS "  ${target} -> ${shown}")
  endforeach()
endfunction()
