# Helpers shared by every subsystem.
#
# velmora_logic_library(name SOURCES ... DEPENDS ...)
#   A logic library: Qt Core/Sql/Network only. The nowidgets include folder comes
#   first on the path, so a Qt Widgets header included from logic stops the build.
# velmora_ui_library(name SOURCES ... DEPENDS ...)
#   The windows of a subsystem; links Qt Widgets.
# velmora_test(name LABEL sub SOURCES ... DEPENDS ...)
#   One Qt Test executable registered with CTest, labelled by subsystem.

function(velmora_logic_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/nowidgets)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql Qt6::Network ${A_DEPENDS})
endfunction()

function(velmora_ui_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport ${A_DEPENDS})
endfunction()

function(velmora_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmora_testsupport Qt6::Test ${A_DEPENDS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS ${A_LABEL}
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/fblock/${name};VELMORA_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp/${name};ASAN_OPTIONS=detect_leaks=0")
endfunction()
