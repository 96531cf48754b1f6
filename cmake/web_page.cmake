# What the browser build makes: the folder page/ of static files (the program as
# veltamir.js and veltamir.wasm, and the page of web/). Included by CMakeLists.txt.
set(page ${CMAKE_BINARY_DIR}/page)
set_target_properties(veltamir PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${page})
# One instance of the program per run, made by the page (createVeltamir) and started by it
# with the run's arguments. Asyncify lets a waiting dialog return the thread to the browser.
# The page loads and runs nothing else; the HTML page is our own (web/index.html).
# emscripten's small allocator: the page's heap is one run's, and dlmalloc's speed for
# long-lived heaps is not needed.
target_link_options(veltamir PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sMODULARIZE=1
  -sMALLOC=emmalloc
  -sEXPORT_NAME=createVeltamir -sENVIRONMENT=web -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_fflush
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,stringToUTF8,lengthBytesUTF8,setValue
  -sINCOMING_MODULE_JS_API=preRun,instantiateWasm,printErr)

# The font generator runs at build time under node, on the real files of this machine
# (node 20's fetch would take the .wasm beside it for an address).
target_link_options(veltamir_fontgen PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node)
set_target_properties(veltamir_fontgen PROPERTIES CROSSCOMPILING_EMULATOR
  "node;--no-experimental-fetch")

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
