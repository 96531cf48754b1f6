# What the Windows build installs and how it is packed: a zip to unpack anywhere and an
# installer (NSIS, 64 bits). Both hold veltamir.exe, the README, the manual as text, the
# licences and the example. Included by CMakeLists.txt for a Windows build.
# The texts are written when the build is configured (the installer's licence page needs its
# file then), again whenever their sources change.
set(windows_texts ${CMAKE_BINARY_DIR}/windows-texts)
set(text_sources ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/docs/windows/README.txt
  ${PROJECT_SOURCE_DIR}/docs/veltamir.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text_sources})
file(MAKE_DIRECTORY ${windows_texts})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${windows_texts}
    -DDEPS=${VELTAMIR_WINDOWS_DEPS} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot write the texts for Windows")
endif()

# The exe's resources: the icon, drawn at build time by the program's own raster
# (tools/icongen, run under wine like the font generator), the version and the manifest.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/icongen ${CMAKE_BINARY_DIR}/tools/icongen)
set(resources ${CMAKE_BINARY_DIR}/resources)
set(icon ${resources}/veltamir.ico)
set(manifest ${resources}/veltamir.manifest)
set(version_dots ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(version_commas ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
configure_file(cmake/veltamir.manifest.in ${manifest} @ONLY)
configure_file(cmake/veltamir.rc.in ${resources}/veltamir.rc @ONLY)
add_custom_command(OUTPUT ${icon}
  COMMAND veltamir_icongen ${icon}
  DEPENDS veltamir_icongen
  COMMENT "Drawing the icon" VERBATIM)
target_sources(veltamir PRIVATE ${resources}/veltamir.rc)
set_source_files_properties(${resources}/veltamir.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")

install(TARGETS veltamir RUNTIME DESTINATION .)
install(FILES ${windows_texts}/README.txt ${windows_texts}/veltamir.txt
  ${windows_texts}/NOTICES.txt DESTINATION .)
install(FILES examples/example.rep examples/example.ord DESTINATION examples)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME veltamir)
set(CPACK_PACKAGE_VENDOR "Veltamir developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sends exploring drones in a Galaxy Plus turn")
set(CPACK_PACKAGE_FILE_NAME veltamir-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Veltamir)
set(CPACK_RESOURCE_FILE_LICENSE ${windows_texts}/NOTICES.txt)
set(CPACK_NSIS_PACKAGE_NAME "Veltamir ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Veltamir ${PROJECT_VERSION}")
# A 64-bit installer that installs into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MENU_LINKS veltamir.txt "Veltamir manual" README.txt "Veltamir README")
# The program itself in the Start menu, and what the uninstaller removes beside CPack's own
# (cmake/windows_menu.nsh).
string(APPEND CPACK_NSIS_DEFINES "\n!include '${PROJECT_SOURCE_DIR}/cmake/windows_menu.nsh'")
set(CPACK_NSIS_CREATE_ICONS_EXTRA "  !insertmacro VeltamirMenuCreate")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  !insertmacro VeltamirMenuDelete")
# Windows' list of programs shows the program's own icon; so do the installer and the
# uninstaller.
set(CPACK_NSIS_INSTALLED_ICON_NAME veltamir.exe)
set(CPACK_NSIS_MUI_ICON ${icon})
set(CPACK_NSIS_MUI_UNIICON ${icon})
# The packaged program without its debugging sections.
set(CPACK_STRIP_FILES ON)
include(CPack)
