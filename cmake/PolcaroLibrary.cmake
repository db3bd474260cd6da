# polcaro_create_shared_pch(): the precompiled headers of the libraries of src/, one for the
# layers with widgets (`polcaro_pch`) and one for those below them (`polcaro_core_pch`: Qt Core,
# Gui and Sql, so no widget header is on their include path). GCC's precompiled headers are
# ~300 MB each, so one per library filled small CI disks; a header is reused only under
# identical compile flags, hence every library of a kind links the same Qt modules through its
# anchor target.
function(polcaro_create_shared_pch)
  add_library(polcaro_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(polcaro_pch PUBLIC Qt6::Widgets Qt6::Sql Qt6::PrintSupport)
  target_precompile_headers(polcaro_pch PRIVATE <QtCore/QtCore> <QtWidgets/QtWidgets>
    <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord> <QtPrintSupport/QPrinter>
    <vector> <memory> <optional> <functional>)
  add_library(polcaro_core_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(polcaro_core_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Sql)
  target_precompile_headers(polcaro_core_pch PRIVATE <QtCore/QtCore>
    <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtSql/QSqlError> <QtSql/QSqlRecord>
    <vector> <memory> <optional> <functional>)
endfunction()

# polcaro_library(<name> LINKS <targets...>)
# A subsystem folder becomes one static library of every .cpp/.h in it (new files are picked up
# without touching the list), compiled with the shared precompiled Qt headers of its layer: the
# folder's line in cmake/PolcaroLayers.cmake says whether it has widgets.
function(polcaro_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder IN_LIST POLCARO_LAYERS)
    message(FATAL_ERROR "src/${folder} has no layer: add its line to cmake/PolcaroLayers.cmake")
  endif()
  if(POLCARO_LAYER_${folder}_WIDGETS)
    polcaro_use_shared_pch(${name})
  else()
    target_link_libraries(${name} PRIVATE polcaro_core_pch)
    target_precompile_headers(${name} REUSE_FROM polcaro_core_pch)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

function(polcaro_use_shared_pch name)
  target_link_libraries(${name} PRIVATE polcaro_pch)
  target_precompile_headers(${name} REUSE_FROM polcaro_pch)
endfunction()

# polcaro_add_layer_check(): the layer check of src/ as a step of the default build (it runs
# again when a source file or the table changes, and a finding fails the build) and as the
# ctest `layers`.
function(polcaro_add_layer_check)
  get_target_property(widget_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER widget_dirs INCLUDE REGEX "/QtWidgets$")
  list(GET widget_dirs 0 widget_dir)
  get_filename_component(qt_headers "${widget_dir}" DIRECTORY)
  set(POLCARO_QT_HEADERS "${qt_headers}" CACHE INTERNAL "Qt's include folder")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src -DQT_HEADERS=${qt_headers}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/LayerCheck.cmake
            ${PROJECT_SOURCE_DIR}/cmake/PolcaroLayers.cmake
    COMMENT "Checking the layers of src/" VERBATIM)
  add_custom_target(polcaro_layers ALL DEPENDS ${stamp})
endfunction()

# polcaro_test(<name> SOURCES ... LINKS ... [ENV var=value...] [DEPENDS targets...]
#              [DEFINITIONS defs...]): a Qt Test executable registered
# with CTest, run on the offscreen platform with the test database variables that scripts/test
# exports. The targets are created together by polcaro_create_tests() in tests/, so that every
# test shares one precompiled header (Qt's test macros bake the target's folder into the
# compile flags, and a header is only reused with identical flags).
function(polcaro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;ENV;DEPENDS;DEFINITIONS" ${ARGN})
  set(sources)
  foreach(s IN LISTS ARG_SOURCES)
    get_filename_component(a "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${a}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY POLCARO_TESTS ${name})
  set_property(GLOBAL PROPERTY POLCARO_TEST_${name}_SOURCES "${sources}")
  set_property(GLOBAL PROPERTY POLCARO_TEST_${name}_LINKS "${ARG_LINKS}")
  set_property(GLOBAL PROPERTY POLCARO_TEST_${name}_ENV "${ARG_ENV}")
  set_property(GLOBAL PROPERTY POLCARO_TEST_${name}_DEPENDS "${ARG_DEPENDS}")
  set_property(GLOBAL PROPERTY POLCARO_TEST_${name}_DEFINITIONS "${ARG_DEFINITIONS}")
endfunction()

function(polcaro_create_tests)
  add_library(polcaro_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(polcaro_test_pch PUBLIC Qt6::Widgets Qt6::Sql Qt6::Test Qt6::PrintSupport)
  target_precompile_headers(polcaro_test_pch PRIVATE <QtCore/QtCore> <QtWidgets/QtWidgets>
    <QtSql/QtSql> <QtTest/QtTest> <vector> <memory> <optional> <functional>)
  get_property(tests GLOBAL PROPERTY POLCARO_TESTS)
  foreach(name IN LISTS tests)
    get_property(sources GLOBAL PROPERTY POLCARO_TEST_${name}_SOURCES)
    get_property(links GLOBAL PROPERTY POLCARO_TEST_${name}_LINKS)
    get_property(env GLOBAL PROPERTY POLCARO_TEST_${name}_ENV)
    get_property(depends GLOBAL PROPERTY POLCARO_TEST_${name}_DEPENDS)
    get_property(definitions GLOBAL PROPERTY POLCARO_TEST_${name}_DEFINITIONS)
    add_executable(${name} ${sources})
    if(depends)
      add_dependencies(${name} ${depends})
    endif()
    if(definitions)
      # Definitions go into a generated header, not the flags, so the shared PCH still fits.
      set(header "${CMAKE_CURRENT_BINARY_DIR}/${name}_config/test_config.h")
      set(content "#pragma once\n")
      foreach(d IN LISTS definitions)
        string(REGEX REPLACE "^([^=]+)=(.*)$" "#define \\1 \\2" line "${d}")
        if(line STREQUAL d)
          set(line "#define ${d}")
        endif()
        string(APPEND content "${line}\n")
      endforeach()
      file(GENERATE OUTPUT "${header}" CONTENT "${content}")
      target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${name}_config")
    endif()
    target_link_libraries(${name} PRIVATE ${links} polcaro_test_pch)
    target_precompile_headers(${name} REUSE_FROM polcaro_test_pch)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;${env}"
      TIMEOUT 900)
  endforeach()
endfunction()
