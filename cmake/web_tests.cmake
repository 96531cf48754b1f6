# The test suites of the logic built for the browser and run under node, on the machine's
# files (NODERAWFS). Included by cmake/web_page.cmake when GoogleTest's source is there.
# The areas whose tests need no process of their own; the cases that start the program, fork,
# or use FIFOs, signals or mounts are left out in tests/web/node_suites.sh, with the reason.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
  SYSTEM)
set(tests ${PROJECT_SOURCE_DIR}/tests)
file(GLOB support_sources CONFIGURE_DEPENDS ${tests}/support/*.cpp)
list(FILTER support_sources EXCLUDE REGEX "_windows\\.cpp$")
# GMime, the mail reader's reference, is a Linux library the browser build has not.
list(FILTER support_sources EXCLUDE REGEX "/gmime_mail_posix\\.cpp$")
add_library(veltamir_web_test_support STATIC EXCLUDE_FROM_ALL ${support_sources})
target_include_directories(veltamir_web_test_support PUBLIC ${tests} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veltamir_web_test_support PUBLIC veltamir_platform veltamir_script
  gtest PRIVATE veltamir_stb veltamir_report)
target_compile_definitions(veltamir_web_test_support PUBLIC
  VELTAMIR_TEST_DATA="${tests}/data" VELTAMIR_EXE="none" VELTAMIR_GENERATOR="none")
add_custom_target(web_suites)
foreach(pair text:veltamir_text report:veltamir_report dispatch:veltamir_dispatch
    screen:veltamir_screen session:veltamir_session platform:veltamir_platform app:veltamir_app)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 area)
  list(GET pair 1 lib)
  file(GLOB sources CONFIGURE_DEPENDS ${tests}/${area}/*_tests.cpp)
  # The window's scaling is the SDL backend's, which the browser build has not.
  list(FILTER sources EXCLUDE REGEX "(_(posix|windows)_tests|/screen_scale_tests)\\.cpp$")
  add_executable(web_${area}_tests EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(web_${area}_tests PRIVATE ${lib} veltamir_web_test_support gtest_main
    veltamir_warnings)
  target_link_options(web_${area}_tests PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1)
  add_dependencies(web_suites web_${area}_tests)
endforeach()
