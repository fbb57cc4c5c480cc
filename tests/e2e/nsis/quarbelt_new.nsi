; The new version of Quarbelt, whose setup removes the previous one with
; tamsel exactly as docs/integration.md shows it: GUIDE_EXAMPLE is the
; guide's NSIS example, taken out of the Markdown when the tests run
; (make_setups.sh), and this file is only the rest of a setup around it.
; It installs over the same folder as the old version and registers under
; "Uninstall\Quarbelt", a name tamsel does not look at.
;
;   makensis -NOCD -DARCH=x86|amd64 -DOUTFILE=PATH -DGUIDE_EXAMPLE=PATH quarbelt_new.nsi
;
; (-NOCD: the example takes "tamsel.exe" from the folder makensis runs in.)

!ifndef ARCH | OUTFILE | GUIDE_EXAMPLE
  !error "ARCH, OUTFILE and GUIDE_EXAMPLE must be defined"
!endif

Unicode true
!if "${ARCH}" == "amd64"
  Target amd64-unicode
  InstallDir "$PROGRAMFILES64\Quarbelt"
!else if "${ARCH}" == "x86"
  Target x86-unicode
  InstallDir "$PROGRAMFILES\Quarbelt"
!else
  !error "ARCH is x86 or amd64, not ${ARCH}"
!endif

!define NEW_ENTRY_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Quarbelt"

Name "Quarbelt 3.0"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The guide's example: .onInit runs tamsel and stops the setup unless the
; previous version is gone (or was never there).
!include "${GUIDE_EXAMPLE}"

!macro QUARBELT_REG_VIEW
  !if "${ARCH}" == "amd64"
    SetRegView 64
  !endif
!macroend

Section "Quarbelt"
  !insertmacro QUARBELT_REG_VIEW
  SetOutPath "$INSTDIR"
  File "/oname=readme.txt" "${__FILEDIR__}/payload/readme-3.0.txt"
  FileOpen $0 "$INSTDIR\quarbelt.exe" w
  FileWrite $0 "Quarbelt 3.0 (stands in for the program)"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${NEW_ENTRY_KEY}" DisplayName "Quarbelt 3.0"
  WriteRegStr HKLM "${NEW_ENTRY_KEY}" DisplayVersion "3.0"
  WriteRegStr HKLM "${NEW_ENTRY_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${NEW_ENTRY_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
SectionEnd

Section "Uninstall"
  !insertmacro QUARBELT_REG_VIEW
  Delete "$INSTDIR\quarbelt.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${NEW_ENTRY_KEY}"
SectionEnd
