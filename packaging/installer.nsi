; The per-user installer, which is also the package of an update. `/S` runs it silently; `/D=<folder>`, last, says where.
;
; It writes and removes only the files named here, so station.json and ffmpeg.exe beside the program stay, as does the
; user's data. It stops nothing: a running station records on, and is the new version once it restarts.
;
; The build defines VERSION, EXECUTABLE, ICON, LOGO, NOTICES (a folder) and OUTPUT.

Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
AllowSkipFiles off

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include WordFunc.nsh

!define PRODUCT "Mav-Lix Ririzid"
!define PROGRAM "$INSTDIR\mavlix.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define AUTOSTART_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define REPLACE_DURABLY 9 ; MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH

Name "${PRODUCT}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey FileDescription "${PRODUCT} Setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright ""

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "${PROGRAM}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Ends with exit code 2.
!macro Fail reason
    MessageBox MB_ICONSTOP "${reason}" /SD IDOK
    SetErrorLevel 2
    Abort "${reason}"
!macroend

; A caller that follows Windows' rules quotes a /D= with blanks in it, and NSIS would then ignore it.
Function .onInit
    ${GetParameters} $0
    ClearErrors
    ${WordFind2X} $0 '"/D=' '"' "E+1" $1
    ${IfNot} ${Errors}
        StrCpy $INSTDIR $1
    ${EndIf}
FunctionEnd

; Has the new program whole on the disk before it takes the name of the old one.
Function StageProgram
    ClearErrors
    File "/oname=${PROGRAM}.new" "${EXECUTABLE}"
    FileOpen $0 "${PROGRAM}.new" a
    System::Call "kernel32::FlushFileBuffers(p r0) i .r1"
    FileClose $0
    ${If} ${Errors}
    ${OrIf} $1 = 0
        Delete "${PROGRAM}.new"
        !insertmacro Fail "Couldn't write to $INSTDIR."
    ${EndIf}
FunctionEnd

Function SwapProgram
    Delete "${PROGRAM}.old*"
    System::Call 'kernel32::MoveFileExW(w "${PROGRAM}.new", w "${PROGRAM}", i ${REPLACE_DURABLY}) i .r0'
    ${IfThen} $0 <> 0 ${|} Return ${|}

    ; A running program cannot be replaced, but it can be renamed. One set aside earlier may still run too.
    StrCpy $1 1
    ${DoWhile} ${FileExists} "${PROGRAM}.old$1"
        IntOp $1 $1 + 1
    ${Loop}
    Rename "${PROGRAM}" "${PROGRAM}.old$1"
    System::Call 'kernel32::MoveFileExW(w "${PROGRAM}.new", w "${PROGRAM}", i ${REPLACE_DURABLY}) i .r0'
    ${If} $0 = 0
        Rename "${PROGRAM}.old$1" "${PROGRAM}"
        Delete "${PROGRAM}.new"
        !insertmacro Fail "Couldn't replace ${PROGRAM}."
    ${EndIf}
FunctionEnd

Section Install
    SetOutPath "$INSTDIR\licenses"
    File "${NOTICES}/*.txt"
    SetOutPath "$INSTDIR\assets"
    File "${LOGO}"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    Call StageProgram
    Call SwapProgram

    CreateShortcut "${SHORTCUT}" "${PROGRAM}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "${PROGRAM}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Section Uninstall
    ClearErrors
    Delete "${PROGRAM}.old*"
    ${IfNotThen} ${Errors} ${|} Delete "${PROGRAM}" ${|}
    ${If} ${Errors}
        !insertmacro Fail "${PRODUCT} is running. Quit it from its tray icon, then uninstall again."
    ${EndIf}

    DeleteRegValue HKCU "${AUTOSTART_KEY}" "${PRODUCT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\licenses\*.txt"
    Delete "$INSTDIR\assets\icon.png"
    Delete "${PROGRAM}.new"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR\assets"
    RMDir "$INSTDIR\licenses"
    RMDir "$INSTDIR"
SectionEnd
