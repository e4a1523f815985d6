# Fails when a source of FOLDER includes an engine header from a folder it
# does not build on (ALLOWED, the folders below it). Run by the build for each
# engine folder whenever one of its sources changes.
#   -DFOLDER=name -DALLOWED=a,b -DSOURCES=x.cpp,y.hpp -DSTAMP=file
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
string(REPLACE "," ";" SOURCES "${SOURCES}")
cmake_minimum_required(VERSION 3.16)
set(_faults "")
foreach(_source IN LISTS SOURCES)
  file(STRINGS "${_source}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"(([a-z_]+)/[^\"]*)\".*$" "\\1;\\2" _hit "${_line}")
    list(GET _hit 0 _header)
    list(GET _hit 1 _folder)
    if(NOT _folder STREQUAL FOLDER AND NOT _folder IN_LIST ALLOWED)
      string(APPEND _faults "\n  ${_source}: includes \"${_header}\"; ${FOLDER}/ builds only on: ${ALLOWED}")
    endif()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "engine/${FOLDER} includes a header of a layer above it or beside it:${_faults}")
endif()
file(WRITE "${STAMP}" "")
