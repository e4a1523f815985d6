# Helpers shared by the application folders.
#
# The application is built in layers, lowest first:
#   services  engine link, transport, platform services, app-wide helpers
#   ui        the interface kit
#   feature   one folder per pane (rename, tasks, ...)
#   app       the composition root: main.cpp, the window shell, the root view
# A folder uses only folders of lower layers, and a feature folder also the
# feature folders it names. datewright_check_layers() fails the build when a
# folder's code includes a header or imports a QML module it may not use.

set(_DATEWRIGHT_LAYERS services ui feature app)

# datewright_add_module(NAME LAYER <layer> [USES module...] [LIBRARIES lib...]
#                       [DEPENDENCIES uri...] [SOURCES ...] [QML_FILES ...] [RESOURCES ...])
# One folder: static library datewright_NAME and QML module Datewright.<Name>
# (QML plugin datewright_NAMEplugin), headers from the folder, linking the
# modules it USES and the outside LIBRARIES.
function(datewright_add_module name)
  cmake_parse_arguments(M "" "LAYER" "USES;LIBRARIES;DEPENDENCIES;SOURCES;QML_FILES;RESOURCES" ${ARGN})
  list(FIND _DATEWRIGHT_LAYERS "${M_LAYER}" rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${name}: unknown layer '${M_LAYER}' (one of ${_DATEWRIGHT_LAYERS})")
  endif()
  set(allowed "")
  foreach(used IN LISTS M_USES)
    get_property(used_rank GLOBAL PROPERTY DATEWRIGHT_MODULE_${used}_RANK)
    if("${used_rank}" STREQUAL "")
      message(FATAL_ERROR "${name} uses '${used}', which is not a module defined before it")
    endif()
    if(used_rank GREATER rank OR (used_rank EQUAL rank AND NOT M_LAYER STREQUAL "feature"))
      message(FATAL_ERROR "${name} (${M_LAYER}) may not use ${used}, a module of its own layer or above")
    endif()
    get_property(below GLOBAL PROPERTY DATEWRIGHT_MODULE_${used}_ALLOWED)
    list(APPEND allowed ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)

  string(SUBSTRING "${name}" 0 1 first)
  string(SUBSTRING "${name}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(folder "${first}${rest}")
  set(target datewright_${name})

  qt_add_library(${target} STATIC)
  set(deps "")
  if(M_DEPENDENCIES)
    set(deps DEPENDENCIES ${M_DEPENDENCIES})
  endif()
  set(resources "")
  if(M_RESOURCES)
    set(resources RESOURCES ${M_RESOURCES})
  endif()
  set(qml "")
  if(M_QML_FILES)
    set(qml QML_FILES ${M_QML_FILES})
  endif()
  qt_add_qml_module(${target}
      URI Datewright.${folder}
      VERSION 1.0
      RESOURCE_PREFIX /qt/qml
      OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Datewright/${folder}
      ${deps}
      SOURCES ${M_SOURCES}
      ${qml}
      ${resources})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  list(TRANSFORM M_USES PREPEND datewright_ OUTPUT_VARIABLE used_targets)
  target_link_libraries(${target} PUBLIC ${used_targets} ${M_LIBRARIES})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TARGET datewright_layers)
    add_dependencies(${target} datewright_layers)
  endif()

  set_property(GLOBAL APPEND PROPERTY DATEWRIGHT_MODULES ${name})
  set_property(GLOBAL PROPERTY DATEWRIGHT_MODULE_${name}_RANK ${rank})
  set_property(GLOBAL PROPERTY DATEWRIGHT_MODULE_${name}_ALLOWED "${allowed}")
  set_property(GLOBAL PROPERTY DATEWRIGHT_MODULE_${name}_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL PROPERTY DATEWRIGHT_MODULE_${name}_URI "Datewright.${folder}")
  # The folder's tests and test support may use what the folder may use.
  set(DATEWRIGHT_MODULE ${name} PARENT_SCOPE)
endfunction()

# Records a target of the current folder's tests and the libraries it links, for
# the check at the end of the configuration, when every module is known.
function(_datewright_note_links what)
  if(NOT DATEWRIGHT_MODULE)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY DATEWRIGHT_LINKERS ${what})
  set_property(GLOBAL PROPERTY DATEWRIGHT_LINKER_${what}_MODULE ${DATEWRIGHT_MODULE})
  set_property(GLOBAL PROPERTY DATEWRIGHT_LINKER_${what}_LIBRARIES "${ARGN}")
endfunction()

# Fails unless every datewright_* library a recorded test target links is its
# folder's own module or one the folder may use.
function(_datewright_check_links)
  get_property(modules GLOBAL PROPERTY DATEWRIGHT_MODULES)
  get_property(linkers GLOBAL PROPERTY DATEWRIGHT_LINKERS)
  foreach(what IN LISTS linkers)
    get_property(module GLOBAL PROPERTY DATEWRIGHT_LINKER_${what}_MODULE)
    get_property(libraries GLOBAL PROPERTY DATEWRIGHT_LINKER_${what}_LIBRARIES)
    get_property(allowed GLOBAL PROPERTY DATEWRIGHT_MODULE_${module}_ALLOWED)
    foreach(lib IN LISTS libraries)
      if(lib MATCHES "^datewright_(.+)$")
        set(other "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "plugin$" "" other_module "${other}")
        if(NOT other IN_LIST modules AND other_module IN_LIST modules)
          set(other "${other_module}")
        endif()
        if(other IN_LIST modules AND NOT other STREQUAL module AND NOT other IN_LIST allowed)
          message(FATAL_ERROR "${what} in ${module}/ links ${lib}, a module it may not use")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# datewright_add_qt_test(NAME SOURCES ... LIBRARIES ...)
# A QtTest executable run headless by CTest.
function(datewright_add_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  _datewright_note_links(${name} ${T_LIBRARIES})
  qt_add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBRARIES})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DATEWRIGHT_ENGINE=$<TARGET_FILE:datewright-engine>"
    TIMEOUT 120)
endfunction()

# The build step that checks every folder's includes and QML imports against the
# layers (cmake/CheckLayers.cmake). Call once, before the folders are added.
function(datewright_check_layers)
  add_custom_target(datewright_layers ALL
      COMMAND ${CMAKE_COMMAND} -DLAYERS_FILE=${CMAKE_BINARY_DIR}/datewright_layers.cmake
              -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
      COMMENT "Checking the application's layers"
      VERBATIM)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _datewright_write_layers)
endfunction()

function(_datewright_write_layers)
  _datewright_check_links()
  get_property(modules GLOBAL PROPERTY DATEWRIGHT_MODULES)
  set(text "set(MODULES \"${modules}\")\n")
  foreach(m IN LISTS modules)
    foreach(field DIR URI ALLOWED)
      get_property(value GLOBAL PROPERTY DATEWRIGHT_MODULE_${m}_${field})
      string(APPEND text "set(${m}_${field} \"${value}\")\n")
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/datewright_layers.cmake "${text}")
endfunction()
