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
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# kvx_test(name [SERIAL] SOURCES ... DEPENDS ...): one GoogleTest program, its
# cases registered with CTest one by one. Tests run offscreen and never touch
# the user's home: KVX4000_HOME points into the build tree. SERIAL runs the
# cases alone, for tests that measure real time.
set(KVX_TEST_RUNTIME_DIR "${CMAKE_BINARY_DIR}/test-runtime")
file(MAKE_DIRECTORY "${KVX_TEST_RUNTIME_DIR}")
file(CHMOD "${KVX_TEST_RUNTIME_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# PROPERTIES adds test properties to every case (a fixture, a resource lock);
# they go before the environment, whose list discovery splits.
function(kvx_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPENDS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} kvx_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${ARG_PROPERTIES} RUN_SERIAL ${ARG_SERIAL} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${KVX_TEST_RUNTIME_DIR};KVX4000_HOME=${CMAKE_BINARY_DIR}/test-home/${name};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
