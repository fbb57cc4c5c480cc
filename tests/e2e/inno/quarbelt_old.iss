; A previous version of Quarbelt, as its setup was made with Inno Setup: it
; installs the same files as the NSIS-made 2.4 (tests/e2e/nsis) and the
; autostart shortcut, and Inno's own uninstaller unins000.exe. It writes no
; Uninstall entry of Inno's own ("<AppId>_is1"): it registers as
; "ST5UNST #ENTRY" instead, with [Registry] entries that its uninstaller
; deletes, the interactive command as UninstallString and the same with
; /VERYSILENT /SUPPRESSMSGBOXES as QuietUninstallString.
;
; Its uninstaller does what every Inno Setup uninstaller does: unins000.exe
; copies itself to the temporary folder, starts the copy (the second phase)
; and ends; the copy removes the files, and asks Windows to delete itself at
; the next restart. The second phase pauses a few seconds before it removes
; anything, so that a wait which ends with the first process is caught with
; the files still there.
;
;   ISCC /DENTRY=N /DPAYLOAD=FOLDER /O<out> /F<name> quarbelt_old.iss
;
; PAYLOAD holds readme-2.4.txt (tests/e2e/nsis/payload) and the stand-in
; programs quarbelt-2.4.txt.

#ifndef ENTRY
  #error ENTRY must be defined
#endif
#ifndef PAYLOAD
  #error PAYLOAD must be defined
#endif
#define EntryKey "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\ST5UNST #" + ENTRY

[Setup]
AppId=QuarbeltLegacy
AppName=Quarbelt
AppVersion=2.4
DefaultDirName={autopf}\Quarbelt
PrivilegesRequired=admin
CreateUninstallRegKey=no
DisableDirPage=yes
DisableProgramGroupPage=yes
DisableReadyPage=yes
DisableFinishedPage=yes
SetupLogging=yes
Compression=lzma2
SolidCompression=yes

[Files]
Source: "{#PAYLOAD}\readme-2.4.txt"; DestDir: "{app}"; DestName: "readme.txt"
Source: "{#PAYLOAD}\quarbelt-2.4.txt"; DestDir: "{app}"; DestName: "quarbelt.exe"
Source: "{#PAYLOAD}\legacy.dat"; DestDir: "{app}\plugins"

[Dirs]
Name: "{win}\Start Menu\Programs\Startup"; Flags: uninsneveruninstall

[Icons]
; The old versions left the shortcut behind: tamsel deletes it.
Name: "{win}\Start Menu\Programs\Startup\Quarbelt Autostart"; Filename: "{app}\quarbelt.exe"; Flags: uninsneveruninstall

[Registry]
Root: HKLM; Subkey: "{#EntryKey}"; ValueType: string; ValueName: "DisplayName"; ValueData: "Quarbelt 2.4 (Inno)"; Flags: uninsdeletekey
Root: HKLM; Subkey: "{#EntryKey}"; ValueType: string; ValueName: "DisplayVersion"; ValueData: "2.4"
Root: HKLM; Subkey: "{#EntryKey}"; ValueType: string; ValueName: "UninstallString"; ValueData: """{uninstallexe}"""
Root: HKLM; Subkey: "{#EntryKey}"; ValueType: string; ValueName: "QuietUninstallString"; ValueData: """{uninstallexe}"" /VERYSILENT /SUPPRESSMSGBOXES"

[Code]
procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  { The second phase runs this; a wait that ended with the first process
    would find everything still in place. }
  if CurUninstallStep = usUninstall then
    Sleep(4000);
end;
