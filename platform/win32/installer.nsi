; The Windows installer: the staged folder (the program and its data) into
; Program Files, a Start menu entry, an uninstaller listed in Windows'
; programs; /S installs and uninstalls without a word. The file "installed"
; beside the program tells it to keep the best scores in the player's own
; folder (%LOCALAPPDATA%\Vortrel), for Program Files is not the player's to
; write. The uninstaller leaves the player's scores and settings.
;   makensis -DVERSION=1.0.0 -DSTAGE=dir -DICON=file.ico -DOUTFILE=setup.exe installer.nsi
; A 64-bit installer for the 64-bit game (it runs where the game does).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Vortrel"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vortrel"
InstallDirRegKey HKLM "Software\Vortrel" "InstallDir"
!ifdef ICON
Icon "${ICON}"
UninstallIcon "${ICON}"
!endif
VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "Vortrel"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Vortrel installer"
VIAddVersionKey "LegalCopyright" "The Vortrel developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vortrel"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd
Function un.onInit
  SetRegView 64
FunctionEnd

Section "Vortrel"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  FileOpen $0 "$INSTDIR\installed" w
  FileWrite $0 "Installed by the Vortrel installer: the best scores live in %LOCALAPPDATA%\Vortrel.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder.
  CreateDirectory "$SMPROGRAMS\Vortrel"
  CreateShortcut "$SMPROGRAMS\Vortrel\Vortrel.lnk" "$INSTDIR\vortrel.exe" "" "$INSTDIR\vortrel.exe" 0
  CreateShortcut "$SMPROGRAMS\Vortrel\Uninstall Vortrel.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Vortrel" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vortrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vortrel.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Vortrel\Vortrel.lnk"
  Delete "$SMPROGRAMS\Vortrel\Uninstall Vortrel.lnk"
  RMDir "$SMPROGRAMS\Vortrel"
  ; Only what the installer put there.
  Delete "$INSTDIR\vortrel.exe"
  Delete "$INSTDIR\*.bmp"
  Delete "$INSTDIR\*.wav"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\installed"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Vortrel"
SectionEnd
