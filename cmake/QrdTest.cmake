# qrd_test(NAME SOURCES... LIBS libs...)
# One GoogleTest binary per folder, run by ctest from a scratch directory of
# its own so that tests may create files freely.
function(qrd_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  set(workdir ${CMAKE_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QRD_SOURCE_DIR=${PROJECT_SOURCE_DIR};QRD_BINARY_DIR=${CMAKE_BINARY_DIR};TMPDIR=${workdir}")
endfunction()
