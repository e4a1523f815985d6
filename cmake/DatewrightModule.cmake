# Helpers shared by the application folders.

# datewright_add_qt_test(NAME SOURCES ... LIBRARIES ...)
# A QtTest executable run headless by CTest.
function(datewright_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DATEWRIGHT_ENGINE=$<TARGET_FILE:datewright-engine>"
    TIMEOUT 120)
endfunction()
