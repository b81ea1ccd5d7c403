# Shared compile settings for every target of the project.

set(QUELVANE_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)

set(QUELVANE_SAN_FLAGS "")
if(QUELVANE_SANITIZE)
  list(JOIN QUELVANE_SANITIZE "," _san)
  set(QUELVANE_SAN_FLAGS -fsanitize=${_san} -fno-omit-frame-pointer)
  if("undefined" IN_LIST QUELVANE_SANITIZE)
    list(APPEND QUELVANE_SAN_FLAGS -fno-sanitize-recover=undefined)
  endif()
endif()

function(quelvane_settings target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE ${QUELVANE_WARNINGS} ${QUELVANE_SAN_FLAGS})
  target_link_options(${target} PRIVATE ${QUELVANE_SAN_FLAGS})
endfunction()

# quelvane_library(name SOURCES ... [DEPS ...]): one static library per source folder.
function(quelvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quelvane_settings(${name})
endfunction()

# quelvane_executable(name SOURCES ... DEPS ...)
function(quelvane_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  quelvane_settings(${name})
endfunction()

# quelvane_gtest(name SOURCES ... DEPS ... [LABELS ...]): a GoogleTest program registered with ctest.
function(quelvane_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  quelvane_settings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
