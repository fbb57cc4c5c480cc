; A previous version of Quarbelt, as its setup was made with NSIS: it
; installs a few files and the autostart shortcut, writes an uninstaller and
; registers it as "ST5UNST #ENTRY" in the machine's Uninstall key, with the
; interactive command as UninstallString and the same with /S as
; QuietUninstallString. Its uninstaller, like every NSIS uninstaller, copies
; itself to %TEMP%, starts the copy and ends at once; the copy pauses a few
; seconds before it removes anything, so that a wait which ends with the
; first process is caught with the files still there.
;
;   makensis -DARCH=x86|amd64 -DENTRY=N -DOUTFILE=PATH [-DFAILING] [-DNO_QUIET] [-DREBOOTOK] [-DTRAY=EXE]
;            [-DOPENS=notepad|shell] [-DHELPER=EXE] [-DCOMMON_STARTUP] quarbelt_old.nsi
;
; FAILING: the uninstall fails and keeps the files and the entry.
; NO_QUIET: no QuietUninstallString is registered.
; TRAY: the program EXE is installed as qbtray.exe beside its data file
; qbtray.dat, both removed by the uninstall (the tests start it from
; there, as Windows starts a tray program at logon).
; REBOOTOK: the uninstall deletes with /REBOOTOK, as well-behaved
; uninstallers do: a file in use (and then its folder) is deleted at the
; next restart of Windows instead, and the uninstall still succeeds.
; OPENS: once everything is removed, the uninstall opens something for the
; user and ends: "notepad" its farewell note in Notepad, "shell" the Windows
; shell (explorer.exe) started again, as the uninstaller of a shell
; extension does. Both are started by the uninstaller and outlive it.
; HELPER: once everything is removed, the uninstall copies the program EXE
; (tests/e2e/lingering_helper.cpp) to %TEMP% and starts it: it runs on for
; a few seconds after the uninstaller has ended, without a window, and
; then writes %TEMP%\quarbelt-cleanup.done.
; COMMON_STARTUP: the autostart shortcut is made in the per-machine Startup
; folder of today's Windows (all users' $SMSTARTUP, under ProgramData)
; instead of the one under the Windows directory.
; The old version's uninstaller leaves the autostart shortcut behind (that
; is what tamsel deletes).

!ifndef ARCH | ENTRY | OUTFILE
  !error "ARCH, ENTRY and OUTFILE must be defined"
!endif

Unicode true
!if "${ARCH}" == "amd64"
  Target amd64-unicode
!else if "${ARCH}" == "x86"
  Target x86-unicode
!else
  !error "ARCH is x86 or amd64, not ${ARCH}"
!endif

!include LogicLib.nsh

!define ENTRY_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ST5UNST #${ENTRY}"

Name "Quarbelt 2.4"
OutFile "${OUTFILE}"
!if "${ARCH}" == "amd64"
  InstallDir "$PROGRAMFILES64\Quarbelt"
!else
  InstallDir "$PROGRAMFILES\Quarbelt"
!endif
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; tamsel reads the view of the registry of its own build: the 64-bit one
; for the 64-bit build. A 32-bit Wine has only one.
!macro QUARBELT_REG_VIEW
  !if "${ARCH}" == "amd64"
    SetRegView 64
  !endif
!macroend

Function .onInit
  !insertmacro QUARBELT_REG_VIEW
FunctionEnd

Section "Quarbelt"
  SetOutPath "$INSTDIR"
  File "/oname=readme.txt" "${__FILEDIR__}/payload/readme-2.4.txt"
  FileOpen $0 "$INSTDIR\quarbelt.exe" w
  FileWrite $0 "Quarbelt 2.4 (stands in for the program)"
  FileClose $0
  CreateDirectory "$INSTDIR\plugins"
  FileOpen $0 "$INSTDIR\plugins\legacy.dat" w
  FileWrite $0 "2.4"
  FileClose $0
  !ifdef TRAY
    File "/oname=qbtray.exe" "${TRAY}"
    FileOpen $0 "$INSTDIR\qbtray.dat" w
    FileWrite $0 "the tray program's data"
    FileClose $0
  !endif

  !ifdef COMMON_STARTUP
    SetShellVarContext all
    CreateDirectory "$SMSTARTUP"
    CreateShortcut "$SMSTARTUP\Quarbelt Autostart.lnk" "$INSTDIR\quarbelt.exe"
    SetShellVarContext current
  !else
    CreateDirectory "$WINDIR\Start Menu\Programs\Startup"
    CreateShortcut "$WINDIR\Start Menu\Programs\Startup\Quarbelt Autostart.lnk" "$INSTDIR\quarbelt.exe"
  !endif

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${ENTRY_KEY}" DisplayName "Quarbelt 2.4"
  WriteRegStr HKLM "${ENTRY_KEY}" DisplayVersion "2.4"
  WriteRegStr HKLM "${ENTRY_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  !ifndef NO_QUIET
    WriteRegStr HKLM "${ENTRY_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  !endif
SectionEnd

Function un.onInit
  !insertmacro QUARBELT_REG_VIEW
FunctionEnd

Section "Uninstall"
  ; The copy in %TEMP% runs this; a wait that ended with the first
  ; process would find everything still in place.
  Sleep 4000
  !ifdef FAILING
    DetailPrint "Quarbelt 2.4 could not be removed."
    SetErrorLevel 2
    Abort "Quarbelt 2.4 could not be removed."
  !else
    !ifdef REBOOTOK
      !define REBOOTOK_FLAG /REBOOTOK
    !else
      !define REBOOTOK_FLAG ""
    !endif
    Delete ${REBOOTOK_FLAG} "$INSTDIR\quarbelt.exe"
    Delete ${REBOOTOK_FLAG} "$INSTDIR\readme.txt"
    !ifdef TRAY
      Delete ${REBOOTOK_FLAG} "$INSTDIR\qbtray.exe"
      Delete ${REBOOTOK_FLAG} "$INSTDIR\qbtray.dat"
    !endif
    Delete ${REBOOTOK_FLAG} "$INSTDIR\plugins\legacy.dat"
    RMDir ${REBOOTOK_FLAG} "$INSTDIR\plugins"
    Delete ${REBOOTOK_FLAG} "$INSTDIR\uninstall.exe"
    RMDir ${REBOOTOK_FLAG} "$INSTDIR"
    DeleteRegKey HKLM "${ENTRY_KEY}"
    !ifdef OPENS
      !if "${OPENS}" == "notepad"
        FileOpen $0 "$TEMP\Quarbelt farewell.txt" w
        FileWrite $0 "Quarbelt 2.4 has been removed. Thank you for using it."
        FileClose $0
        Exec '"$WINDIR\notepad.exe" "$TEMP\Quarbelt farewell.txt"'
      !else if "${OPENS}" == "shell"
        Exec '"$WINDIR\explorer.exe"'
      !else
        !error "OPENS is notepad or shell, not ${OPENS}"
      !endif
    !endif
    !ifdef HELPER
      File "/oname=$TEMP\quarbelt-cleanup.exe" "${HELPER}"
      Exec '"$TEMP\quarbelt-cleanup.exe" 8000 "$TEMP\quarbelt-cleanup.done"'
    !endif
    ; Closes by itself once done: the question on the confirmation page is
    ; the only one a person answers.
    SetAutoClose true
  !endif
SectionEnd
