# Precompiled headers. Each unit of ours parses the JSON library and much of the standard library, and a test's
# unit GoogleTest as well: under the sanitizers a unit of these headers alone took 7.3 s of processor time, 4.1 s
# with them precompiled. They are parsed once a tree, in a holder for the program's code and one for the tests, each built with every
# unit's flags, and every target of ours reuses its holder's. A target on Qt has Qt's flags (-fPIC), which the
# holders' headers cannot be used with: it precompiles its own (corvane_qt_precompiled_headers).

set(CORVANE_COMMON_HEADERS
  <algorithm> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <string>
  <string_view> <thread> <vector> <nlohmann/json.hpp>)
# A precompiled header serves only a unit whose macros match those it was made with. PulseAudio's and GLib's flags
# define _REENTRANT (the macro of -pthread, which glibc no longer reads): every unit defines it.
add_compile_definitions(_REENTRANT)
set(CORVANE_PCH_DIR ${CMAKE_BINARY_DIR}/precompiled)
# Written only when it differs, so that a configure leaves the holders built.
file(CONFIGURE OUTPUT ${CORVANE_PCH_DIR}/holder.cpp CONTENT "// Holds the precompiled headers of the tree.\n")

add_library(corvane_pch_common OBJECT ${CORVANE_PCH_DIR}/holder.cpp)
target_precompile_headers(corvane_pch_common PRIVATE ${CORVANE_COMMON_HEADERS})
target_link_libraries(corvane_pch_common PRIVATE nlohmann_json::nlohmann_json)
if(CORVANE_UNIT_TESTS)
  add_library(corvane_pch_tests OBJECT ${CORVANE_PCH_DIR}/holder.cpp)
  target_precompile_headers(corvane_pch_tests PRIVATE ${CORVANE_COMMON_HEADERS} <gtest/gtest.h>)
  target_link_libraries(corvane_pch_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest)
endif()

# A target on Qt: the common headers and the Qt headers given, precompiled for it alone.
function(corvane_qt_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE ${CORVANE_COMMON_HEADERS} ${ARGN})
  set_target_properties(${target} PROPERTIES CORVANE_OWN_PCH ON)
endfunction()

# Every C++ target of the tree below `dir` that has no headers of its own reuses a holder's: the tests' holder
# when it links GoogleTest, the common one otherwise. A target on Qt that has none parses its headers itself (the
# programs of one file each); generated code marks itself with CORVANE_OWN_PCH to be left alone too.
function(corvane_reuse_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} CORVANE_OWN_PCH)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR own OR target MATCHES "^corvane_pch_")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "Qt6::|nimbra_qt")
      continue()
    elseif(links MATCHES "GTest::")
      target_precompile_headers(${target} REUSE_FROM corvane_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM corvane_pch_common)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    corvane_reuse_precompiled_headers(${subdir})
  endforeach()
endfunction()
