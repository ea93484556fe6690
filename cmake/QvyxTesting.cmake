# The main() of every test program (see platform/host/testing/TestMain.cpp).
add_library(QvyxTestMain STATIC ${CMAKE_SOURCE_DIR}/platform/host/testing/TestMain.cpp)
target_link_libraries(QvyxTestMain PUBLIC Qt6::Widgets GTest::gtest)

# qvyx_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per component; its cases are discovered when CTest runs, on Qt's
# offscreen platform, so that window tests need no display.
function(qvyx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} QvyxTestMain GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
