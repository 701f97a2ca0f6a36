; Windows installer of Quillpad. Built by the "installer" target of the build:
;   makensis -DVERSION=2.0 -DVERSION_QUAD=2.0.0.0 -DEXE=... -DREADME=... -DLICENSE=...
;            -DICON=... -DOUTFILE=... Quillpad.nsi
; "/S" installs and uninstalls silently; "/D=folder" (last) picks another folder.
; While Quillpad runs, both ask to close it (Retry / Cancel); silently they end with
; exit code 2 and change nothing.

; The 32-bit stub does nothing on a 64-bit-only system and still exits 0.
Target amd64-unicode
SetCompressor /SOLID lzma

!include FileFunc.nsh

!define PRODUCT "Quillpad"
!define PUBLISHER "The Quillpad authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The window class of Quillpad's main window, which every running instance has.
!define FRAME_CLASS "QuillpadFrame"
!define EXIT_QUILLPAD_RUNS 2

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
LicenseData "${LICENSE}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION_QUAD}"
VIAddVersionKey "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026-2027 ${PUBLISHER}, MIT licence"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Returns once no Quillpad runs; ends the setup program when the user cancels, or
; at once when silent.
!macro DEFINE_WAIT_FOR_NO_QUILLPAD prefix
Function ${prefix}WaitForNoQuillpad
    check:
    FindWindow $0 "${FRAME_CLASS}"
    StrCmp $0 0 none
    IfSilent cancel
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Quillpad is running. Close it, then choose Retry." IDRETRY check
    cancel:
    SetErrorLevel ${EXIT_QUILLPAD_RUNS}
    Quit
    none:
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_NO_QUILLPAD ""
!insertmacro DEFINE_WAIT_FOR_NO_QUILLPAD "un."

!macro DELETE_PROGRAM_FILES folder
    Delete "${folder}\Quillpad.exe"
    Delete "${folder}\README.txt"
    Delete "${folder}\LICENSE"
    Delete "${folder}\Uninstall.exe"
    RMDir "${folder}"
!macroend

Section "Quillpad" SectionProgram
    Call WaitForNoQuillpad
    SetShellVarContext all
    ; Installed elsewhere before: that copy goes, so one Quillpad stays.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" placed
    StrCmp $0 "$INSTDIR" placed
    !insertmacro DELETE_PROGRAM_FILES "$0"
    placed:
    SetOutPath "$INSTDIR"
    File "/oname=Quillpad.exe" "${EXE}"
    File "/oname=README.txt" "${README}"
    File "/oname=LICENSE" "${LICENSE}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Quillpad.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_QUAD}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillpad.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    SectionGetSize ${SectionProgram} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Call un.WaitForNoQuillpad
    SetShellVarContext all
    ; The program takes its shell registration and settings away itself;
    ; "/Embedding" keeps it from reporting that in a message box.
    ExecWait '"$INSTDIR\Quillpad.exe" /Unregister /Embedding'
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !insertmacro DELETE_PROGRAM_FILES "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; NSIS runs the uninstaller as a copy of itself in %TEMP%\~nsuN.tmp, which cannot
; delete its own file and leaves the folder to the next restart. A batch file
; started from %TEMP% removes it once the copy has ended, and then itself.
Function un.onUninstSuccess
    ${GetParent} "$EXEDIR" $0
    StrCmp $0 $TEMP 0 done
    ${GetFileName} "$EXEDIR" $0
    StrCpy $0 $0 4
    StrCmp $0 "~nsu" 0 done
    FileOpen $0 "$EXEDIR.cmd" w
    FileWrite $0 '@echo off$\r$\nset tries=0$\r$\n:again$\r$\n'
    FileWrite $0 'rd /s /q "$EXEDIR" 2>nul$\r$\nif not exist "$EXEDIR" goto done$\r$\n'
    FileWrite $0 'set /a tries+=1$\r$\nif %tries% geq 60 goto done$\r$\n'
    FileWrite $0 'ping -n 2 127.0.0.1 >nul$\r$\ngoto again$\r$\n:done$\r$\ndel "%~f0"$\r$\n'
    FileClose $0
    ; A process's current folder cannot be removed: the batch file starts in %TEMP%.
    SetOutPath "$TEMP"
    ExecShell "open" "$EXEDIR.cmd" "" SW_HIDE
    done:
FunctionEnd
