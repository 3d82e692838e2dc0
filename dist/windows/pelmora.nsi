; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer, built by make windows-package (dist/windows/CMakeLists.txt), which
; defines VERSION, PUBLISHER, STAGE (the files to install), CONTENTS (the .nsh that lists
; them and names the command-line program, and the window program where the build has one)
; and OUTFILE.
; A per-machine install; /S installs silently, /D=folder chooses the folder.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; The files take the install's time, not the build's: the setup's bytes stay the same.
SetDateSave off

!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${CONTENTS}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pelmora"
; "Open with" on every .bmp file, beside the program the user chose for the type.
!define OPEN_WITH_KEY "Software\Classes\SystemFileAssociations\.bmp\shell\Pelmora"

Name "Pelmora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Pelmora"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Pelmora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Pelmora ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

LicenseData "${STAGE}\COPYING.txt"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Pelmora"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    !insertmacro PelmoraInstallFiles
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\Pelmora"
    ; The programs write their files into the folder they start in: the shortcuts start them
    ; in the user's own, as the program folder is not the user's to write.
    StrCpy $OUTDIR "%USERPROFILE%"
!ifdef WINDOW_PROGRAM
    CreateShortcut "$SMPROGRAMS\Pelmora\Pelmora.lnk" "$INSTDIR\${WINDOW_PROGRAM}"
    WriteRegStr HKLM "${OPEN_WITH_KEY}" "" "Open with Pelmora"
    WriteRegStr HKLM "${OPEN_WITH_KEY}" "Icon" "$INSTDIR\${WINDOW_PROGRAM}"
    ; The command-line conversion, as dropping the bitmap on the program does.
    WriteRegStr HKLM "${OPEN_WITH_KEY}\command" "" '"$INSTDIR\${WINDOW_PROGRAM}" "%1"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_PROGRAM}"
!endif
    ; The command line: a Command Prompt that finds pelmora-cli and shows its help.
    CreateShortcut "$SMPROGRAMS\Pelmora\Pelmora command line.lnk" "$SYSDIR\cmd.exe" \
        '/k set "PATH=$INSTDIR\bin;%PATH%" && pelmora-cli --help' "$INSTDIR\${CLI_PROGRAM}"
    StrCpy $OUTDIR "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Pelmora\Uninstall Pelmora.lnk" "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Pelmora"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer wrote: a file the user put into the folder stays, and the folder
; with it.
Section "Uninstall"
    SetShellVarContext all
    !insertmacro PelmoraRemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Pelmora\Pelmora.lnk"
    Delete "$SMPROGRAMS\Pelmora\Pelmora command line.lnk"
    Delete "$SMPROGRAMS\Pelmora\Uninstall Pelmora.lnk"
    RMDir "$SMPROGRAMS\Pelmora"
    DeleteRegKey HKLM "${OPEN_WITH_KEY}"
    DeleteRegKey /ifempty HKLM "Software\Classes\SystemFileAssociations\.bmp\shell"
    DeleteRegKey /ifempty HKLM "Software\Classes\SystemFileAssociations\.bmp"
    DeleteRegKey /ifempty HKLM "Software\Classes\SystemFileAssociations"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
