# The browser build, with Debian's emscripten:
#
#   emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
#     -DVELTAMIR_WEB_DEPS="$(scripts/web-deps)"
#
# (NODE_PATH=/usr/share/nodejs: emcc's optimiser needs Debian's acorn.) The tests are the
# Linux build's; the browser's own are in tests/web (scripts/test web).
set(VELTAMIR_TESTS OFF)
set(VELTAMIR_WEB_DEPS "" CACHE PATH "uchardet built with emscripten (scripts/web-deps)")
# The page downloads the program: optimised for size, and across the whole program at the
# link (LTO), which inlines and drops what the libraries' separate objects keep. (The C
# library and uchardet come as bitcode too, scripts/web-deps.)
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-flto)
add_link_options(-flto)
# A waiting dialog gives the browser its thread back. Where the browser has JavaScript promise
# integration (JSPI) the page suspends the program itself, and the program is built as it is,
# with WebAssembly's own exceptions (the program's exit, ErrorExit, is one): the smaller and
# faster build. For browsers without it the same program is built a second time, in a build
# folder of its own inside this one (cmake/web_page.cmake), with Asyncify, which rewrites every
# function that may be on the stack while the page waits, and emscripten's JavaScript-based
# exceptions (its wasm exceptions do not build together with Asyncify here).
option(VELTAMIR_WEB_ASYNCIFY "Build the page's program for browsers without JSPI" OFF)
if(VELTAMIR_WEB_ASYNCIFY)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
  add_compile_definitions(VELTAMIR_WEB_ASYNCIFY)
else()
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()
