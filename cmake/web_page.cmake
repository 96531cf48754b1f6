# What the browser build makes: the folder page/ of static files (the program as
# veltamir.js and veltamir.wasm, and the page of web/). Included by CMakeLists.txt.
set(page ${CMAKE_BINARY_DIR}/page)
set_target_properties(veltamir PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page})
# One instance of the program per run, made by the page (createVeltamir) and started by it
# with the run's arguments. The page loads and runs nothing else; the HTML page is our own
# (web/index.html). emscripten's small allocator: the page's heap is one run's, and
# dlmalloc's speed for long-lived heaps is not needed. The page reaches the program's files
# through web_files.js.
set(web_files_js ${PROJECT_SOURCE_DIR}/src/platform/web/web_files.js)
target_link_options(veltamir PRIVATE -sMODULARIZE=1 -sMALLOC=emmalloc
  -sEXPORT_NAME=createVeltamir -sENVIRONMENT=web -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_fflush
  -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8,lengthBytesUTF8,setValue
  -sINCOMING_MODULE_JS_API=preRun,instantiateWasm,printErr --post-js ${web_files_js})
set_property(TARGET veltamir APPEND PROPERTY LINK_DEPENDS ${web_files_js})
# The program's JavaScript minified by the closure compiler, the one that scripts/setup
# installs with the page test's packages (tests/web/package.json): Debian's emscripten has
# none of its own. Without it the page works the same, only larger.
find_program(VELTAMIR_CLOSURE_COMPILER google-closure-compiler
  PATHS ${PROJECT_SOURCE_DIR}/tests/web/node_modules/.bin NO_DEFAULT_PATH)
if(VELTAMIR_CLOSURE_COMPILER)
  target_link_options(veltamir PRIVATE --closure 1)
  set_property(TARGET veltamir PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${VELTAMIR_CLOSURE_COMPILER}")
else()
  message(WARNING "No closure compiler (scripts/setup web installs it): the page's program "
    "is left unminified")
endif()

# The font generator runs at build time under node, on the real files of this machine
# (node 20's fetch would take the .wasm beside it for an address).
target_link_options(veltamir_fontgen PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node)
set_target_properties(veltamir_fontgen PROPERTIES CROSSCOMPILING_EMULATOR
  "node;--no-experimental-fetch")

if(VELTAMIR_WEB_ASYNCIFY)
  # The program for browsers without JSPI, built by the main web build below into its page
  # folder. Asyncify instruments every function that may be on the stack while the page
  # waits, and counts in any function that calls another through a pointer. The libraries
  # that never call back into the program are left out (asyncify_remove.txt): uchardet (its
  # pointers reach only its own probers), stb's PNG writer (its one callback writes the
  # file), the C library's formatting, number reading and output (their pointers reach only
  # the C library's own streams, whose output goes to the page without coming back), and the
  # C++ runtime's type matching.
  set(web_async_remove ${PROJECT_SOURCE_DIR}/src/platform/web/asyncify_remove.txt)
  set_target_properties(veltamir PROPERTIES OUTPUT_NAME veltamir-asyncify)
  target_link_options(veltamir PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_REMOVE=@${web_async_remove})
  set_property(TARGET veltamir APPEND PROPERTY LINK_DEPENDS ${web_async_remove})
  return()
endif()

# With JSPI the page makes the program's wait a suspending import and its main a promising
# export (web/page.js); it finds the two by name, and linking emscripten's exports library
# keeps the wasm's import and export names as they are (emscripten shortens them otherwise).
target_link_options(veltamir PRIVATE -lexports.js)
# The Asyncify build, configured and built by this one whenever it is built; its program
# lands in the same page folder.
include(ExternalProject)
ExternalProject_Add(veltamir_asyncify
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/asyncify
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_CACHE_ARGS -DCMAKE_TOOLCHAIN_FILE:FILEPATH=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_CROSSCOMPILING_EMULATOR:STRING=${CMAKE_CROSSCOMPILING_EMULATOR}
    -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE} -DVELTAMIR_WERROR:BOOL=${VELTAMIR_WERROR}
    -DVELTAMIR_WEB_DEPS:PATH=${VELTAMIR_WEB_DEPS} -DVELTAMIR_WEB_ASYNCIFY:BOOL=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target veltamir
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/page/veltamir-asyncify.js
    <BINARY_DIR>/page/veltamir-asyncify.wasm ${page}
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
add_dependencies(veltamir veltamir_asyncify)

# The page's own files, copied beside the program whenever they change.
file(GLOB web_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
foreach(f IN LISTS web_files)
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${page}/${name} COPYONLY)
endforeach()
# The example, for the page's button that tries it.
foreach(f example.rep example.ord)
  configure_file(${PROJECT_SOURCE_DIR}/examples/${f} ${page}/examples/${f} COPYONLY)
endforeach()

# The same program for node, on this machine's own files, for the tests: the end-to-end
# runs of tests/web/node_runs.sh compare it with the Linux build. Script mode never waits,
# so it needs no Asyncify (which in emscripten 3.1.6 breaks fsync on node's files).
add_executable(veltamir_node src/app/main.cpp)
target_link_libraries(veltamir_node PRIVATE veltamir_app veltamir_warnings)
target_link_options(veltamir_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)

if(EXISTS /usr/src/googletest/googletest/CMakeLists.txt)
  include(cmake/web_tests.cmake)
endif()
