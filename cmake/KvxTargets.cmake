# kvx_include_root(folder): the include directory through which the
# project's folder `folder` is reached as "folder/File.h", and only that
# folder: a generated directory holding one symbolic link to the source
# folder (a copy where links cannot be made). A target that includes a
# folder's headers must link that folder's library.
function(kvx_include_root folder out)
  set(root "${CMAKE_BINARY_DIR}/include/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC COPY_ON_ERROR)
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# Precompiled headers. Parsing the Qt widget and GoogleTest headers is much of
# the work of a widget or test translation unit, so those targets reuse a
# precompiled set instead of parsing them again: the widget set, built once by
# kvx_pch_qt_widgets, for every library that reaches Qt6::Widgets, and the
# test set, built by kvx_testsupport, for every test program. Loading a set
# costs time too, more the larger it is: so the test set leaves out the widget
# headers that most tests never include, and libraries that reach only Qt
# Core get none (it would cost them more than parsing the few headers they
# include). Only headers from outside the project go in. A set is only usable
# with the flags it was built with; GCC would otherwise parse after all and
# warn (-Winvalid-pch), which -Werror makes fatal. The release preset turns
# them off (CMAKE_DISABLE_PRECOMPILE_HEADERS), so a build still checks that
# every library file includes what it uses.
set(KVX_PCH_WIDGETS
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QObject> <QString>
  <QStringList> <QTimer>
  <QApplication> <QComboBox> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
  <QPushButton> <QWidget>)
set(KVX_PCH_TESTS <string> <vector> <QObject> <QString> <gmock/gmock.h> <gtest/gtest.h>)

set(pch_source "${CMAKE_BINARY_DIR}/kvx_pch.cpp")
file(CONFIGURE OUTPUT "${pch_source}" CONTENT "// Builds the precompiled widget headers.\n")
add_library(kvx_pch_qt_widgets OBJECT "${pch_source}")
set_target_properties(kvx_pch_qt_widgets PROPERTIES AUTOMOC OFF)
target_link_libraries(kvx_pch_qt_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(kvx_pch_qt_widgets PRIVATE ${KVX_PCH_WIDGETS})

# kvx_reached(out targets...): the targets that `targets` link, directly or
# through others.
function(kvx_reached out)
  set(reached)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET "${item}" OR item IN_LIST reached)
      continue()
    endif()
    list(APPEND reached "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      list(APPEND queue "${aliased}")
    endif()
    get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# kvx_library(name SOURCES ... DEPENDS ...): one library per folder, exporting
# only that folder's include root; a folder that holds only headers so far
# makes an interface library.
function(kvx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  kvx_include_root("${folder}" root)
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    kvx_reached(reached ${ARG_DEPENDS})
    if("Qt6::Widgets" IN_LIST reached)
      target_precompile_headers(${name} REUSE_FROM kvx_pch_qt_widgets)
    endif()
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# kvx_test(name [SERIAL] [CORE_ONLY] SOURCES ... DEPENDS ...): one GoogleTest
# program, its cases registered with CTest one by one. Tests run offscreen and
# never touch the user's home: KVX4000_HOME points into the build tree. SERIAL
# runs the cases alone, for tests that measure real time. CORE_ONLY gives the
# program a QCoreApplication: what it tests must run with no window system.
set(KVX_TEST_RUNTIME_DIR "${CMAKE_BINARY_DIR}/test-runtime")
file(MAKE_DIRECTORY "${KVX_TEST_RUNTIME_DIR}")
file(CHMOD "${KVX_TEST_RUNTIME_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# PROPERTIES adds test properties to every case (a fixture, a resource lock);
# they go before the environment, whose list discovery splits.
function(kvx_test name)
  cmake_parse_arguments(ARG "SERIAL;CORE_ONLY" "" "SOURCES;DEPENDS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_CORE_ONLY)
    # A QCoreApplication main, and no widget headers precompiled.
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} kvx_testsupport_core GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} kvx_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM kvx_testsupport)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${ARG_PROPERTIES} RUN_SERIAL ${ARG_SERIAL} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${KVX_TEST_RUNTIME_DIR};KVX4000_HOME=${CMAKE_BINARY_DIR}/test-home/${name};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
