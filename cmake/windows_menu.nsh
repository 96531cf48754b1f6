; The installer's own entries, beside CPack's (cmake/windows_package.cmake inserts the macros).
;
; The program in the Start menu: a console in the user's documents folder where "veltamir"
; runs the program, which first shows its usage (started without a report it would only
; say that it needs one). No quotes: cmd takes a folder with blanks whole up to the "&",
; and so does set its value.
!macro VeltamirMenuCreate
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Veltamir.lnk" "$SYSDIR\cmd.exe" \
    "/k cd /d %USERPROFILE%\Documents& set PATH=$INSTDIR;%PATH%& veltamir --help" \
    "$INSTDIR\veltamir.exe" 0
!macroend

; The entry, and the vendor's key, which held only this program's key.
!macro VeltamirMenuDelete
  Delete "$SMPROGRAMS\$MUI_TEMP\Veltamir.lnk"
  DeleteRegKey /ifempty SHCTX "Software\Veltamir developers"
!macroend
