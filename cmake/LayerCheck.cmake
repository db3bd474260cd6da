# The layer check: cmake -DROOT=<folder of the layer folders> -DQT_HEADERS=<Qt's include folder>
#   [-DEXPECT=<file>] [-DSTAMP=<file>] -P LayerCheck.cmake
# Every .h and .cpp file under ROOT belongs to the deepest folder of the layer table
# (PolcaroLayers.cmake) that holds it. A file may include, with quotes, headers of its own
# folder and of the folders its folder uses (directly or through another); a folder without
# widgets may include no header of a Qt module built on widgets, in any form (<QWidget>,
# <QtWidgets/QWidget>, <QtWidgets>). A file in no folder of the table is reported too.
# Without EXPECT the check fails on any finding; with EXPECT it fails unless the findings are
# exactly the file's lines (the test of the check itself, over a sample tree). STAMP is
# written when the check passes, for the build.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/PolcaroLayers.cmake)

foreach(var ROOT QT_HEADERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "LayerCheck.cmake needs -D${var}=...")
  endif()
endforeach()

# The Qt modules that need widgets, and every header name they give.
set(widget_modules QtWidgets QtPrintSupport QtCharts QtOpenGLWidgets)
set(widget_headers ${widget_modules})
foreach(module IN LISTS widget_modules)
  file(GLOB names RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
  list(APPEND widget_headers ${names})
endforeach()
# A few old lower-case names (qaction.h) stand in QtWidgets only to forward to QtGui.
foreach(module QtCore QtGui QtSql)
  file(GLOB names RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
  list(REMOVE_ITEM widget_headers ${names})
endforeach()
if(NOT "QWidget" IN_LIST widget_headers)
  message(FATAL_ERROR "No QtWidgets headers under ${QT_HEADERS}: give Qt's include folder")
endif()

# What each folder may use: itself and the closure of its USES.
function(layer_closure folder out)
  set(result "${folder}")
  set(pending ${POLCARO_LAYER_${folder}_USES})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST result)
      list(APPEND result "${next}")
      list(APPEND pending ${POLCARO_LAYER_${next}_USES})
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The deepest layer folder a path (relative to ROOT, or an included "folder/…" path) lies in.
function(layer_of path out)
  set(found "")
  foreach(folder IN LISTS POLCARO_LAYERS)
    string(LENGTH "${folder}" length)
    string(LENGTH "${found}" foundLength)
    if(path MATCHES "^${folder}/" AND length GREATER foundLength)
      set(found "${folder}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(findings)
file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  layer_of("${file}" folder)
  if(folder STREQUAL "")
    list(APPEND findings "${file}: its folder has no layer (add it to cmake/PolcaroLayers.cmake)")
    continue()
  endif()
  layer_closure("${folder}" allowed)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1\\2" target
                         "${line}")
    string(SUBSTRING "${target}" 0 1 bracket)
    string(SUBSTRING "${target}" 1 -1 header)
    if(bracket STREQUAL "\"")
      layer_of("${header}" used)
      if(NOT used STREQUAL "" AND NOT used IN_LIST allowed)
        list(JOIN allowed ", " allowedText)
        list(APPEND findings
             "${file}: includes \"${header}\" of ${used} (${folder} may use ${allowedText})")
      endif()
    elseif(NOT POLCARO_LAYER_${folder}_WIDGETS)
      string(REGEX REPLACE "/.*$" "" module "${header}")
      get_filename_component(name "${header}" NAME)
      if(module IN_LIST widget_modules OR (module STREQUAL header AND name IN_LIST widget_headers))
        list(APPEND findings
             "${file}: includes <${header}> of a widget module (${folder} is below the widgets)")
      endif()
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECT)
  file(STRINGS "${EXPECT}" expected)
  if(NOT findings STREQUAL expected)
    list(JOIN findings "\n  " got)
    list(JOIN expected "\n  " want)
    message(FATAL_ERROR "The layer check found:\n  ${got}\nexpected:\n  ${want}")
  endif()
  list(LENGTH findings count)
  message(STATUS "The layer check found the ${count} expected findings")
elseif(findings)
  list(JOIN findings "\n  " text)
  message(FATAL_ERROR "Layer violations (see docs/ARCHITECTURE.md, \"Layers\"):\n  ${text}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
