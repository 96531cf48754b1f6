# Writes the texts that go with the Windows program, as Notepad shows text files right: UTF-8
# with a byte-order mark and CR LF line ends. Run by the build in script mode:
#
#   cmake -DSOURCE=<checkout> -DOUT=<folder> -DDEPS=<windows-deps folder> -P windows_text.cmake
#
# README.txt is the players' guide for Windows (docs/windows/README.txt); veltamir.txt the
# man page as plain text, in its Windows wording; NOTICES.txt the licences of what is built
# into veltamir.exe.
function(write_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${OUT}/${name} "${bom}${text}")
endfunction()

file(READ ${SOURCE}/docs/windows/README.txt guide)
write_text(README.txt "${guide}")
file(READ ${SOURCE}/README.md readme)

# The man page through groff as plain text: no overstrike, no escapes; register W selects
# the Windows wording.
execute_process(COMMAND groff -man -Tutf8 -P-cbou -rW1 ${SOURCE}/docs/veltamir.1
  OUTPUT_VARIABLE manual RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "groff cannot format docs/veltamir.1")
endif()
write_text(veltamir.txt "${manual}")

# The Hershey notice is the README's; the others are the licences' own files.
string(REGEX MATCH "The Hershey Fonts were originally[^\n]*(\n[^\n]+)*" hershey "${readme}")
if(NOT hershey)
  message(FATAL_ERROR "the README has no Hershey notice")
endif()
file(READ ${DEPS}/SDL2-LICENSE.txt sdl)
file(READ ${DEPS}/uchardet-COPYING.txt uchardet)
file(READ /usr/include/stb/stb_image_write.h stb)
string(FIND "${stb}" "This software is available under 2 licenses" stb_at)
string(SUBSTRING "${stb}" ${stb_at} -1 stb)
file(READ /usr/share/doc/mingw-w64-common/copyright mingw)
set(line "------------------------------------------------------------------------------")
write_text(NOTICES.txt "Veltamir is free software, with no warranty. veltamir.exe holds code of the \
following works, under their own licences.

${line}
Fonts: the 8 x 8 font from the CP866 console font of console-cyrillic (public domain), the
stroked font from the Hershey fonts.

${hershey}

${line}
SDL 2 (the window), under the zlib licence, built from Debian's source package libsdl2:

${sdl}
${line}
uchardet (finding a report's encoding), built from Debian's source package uchardet:

${uchardet}
${line}
stb_image_write (the PNG writer), from Debian's package libstb-dev:

${stb}
${line}
The mingw-w64 runtime (Debian's package mingw-w64-common); the GCC runtime libraries are
covered by the GCC Runtime Library Exception:

${mingw}")
