# Writes NOTICES.txt, the licences of what the page's program holds, into the web package's
# folder. Run by scripts/package-web in script mode:
#
#   cmake -DSOURCE=<checkout> -DOUT=<folder> -DDEPS=<web-deps folder> -P web_text.cmake
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCH "The Hershey Fonts were originally[^\n]*(\n[^\n]+)*" hershey "${readme}")
if(NOT hershey)
  message(FATAL_ERROR "the README has no Hershey notice")
endif()
file(READ ${DEPS}/uchardet-COPYING.txt uchardet)
file(READ /usr/include/stb/stb_image_write.h stb)
string(FIND "${stb}" "This software is available under 2 licenses" stb_at)
string(SUBSTRING "${stb}" ${stb_at} -1 stb)
file(READ /usr/share/emscripten/system/lib/libc/musl/COPYRIGHT musl)
set(line "------------------------------------------------------------------------------")
file(WRITE ${OUT}/NOTICES.txt "Veltamir is free software, with no warranty. veltamir.wasm and \
veltamir.js hold code of the following works, under their own licences.

${line}
Fonts: the 8 x 8 font from the CP866 console font of console-cyrillic (public domain), the
stroked font from the Hershey fonts.

${hershey}

${line}
uchardet (finding a report's encoding), built from Debian's source package uchardet:

${uchardet}
${line}
stb_image_write (the PNG writer), from Debian's package libstb-dev:

${stb}
${line}
The runtime of Emscripten (Debian's package emscripten: its JavaScript runtime, libc++,
libc++abi and compiler-rt), under the MIT licence or the University of Illinois/NCSA Open
Source Licence, and the musl C library it builds on:

${musl}")
