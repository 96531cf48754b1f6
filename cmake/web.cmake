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
# The program's exit (ErrorExit) is an exception. emscripten's JavaScript-based exceptions,
# since its wasm exceptions do not build together with Asyncify here.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
