# One place registers every test program, so none is built and forgotten.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

# rigmora_add_test(name SOURCES a.cpp ... LIBS lib ... [GUI])
# GUI tests need an X server: scripts/test runs ctest under xvfb-run.
function(rigmora_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    RIGMORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    RIGMORA_CORPUS="${PROJECT_SOURCE_DIR}/../shared/corpus")
  if(ARG_GUI)
    # GUI tests share one X server, its pointer and its focus: real clicks and drags of two
    # programs at once would land in each other's windows, so they run one at a time.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS gui RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS unit)
  endif()
endfunction()
