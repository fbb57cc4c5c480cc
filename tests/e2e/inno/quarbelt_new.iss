; The new version of Quarbelt, whose setup removes the previous one with
; tamsel exactly as docs/integration.md shows it: GUIDE_EXAMPLE is the
; guide's Inno Setup example, taken out of the Markdown when the tests run
; (make_setups.sh), and this file is only the rest of a setup around it.
; It installs over the same folder as the old version and registers as
; Inno does, under "Uninstall\Quarbelt_is1", a name tamsel does not look at.
;
;   ISCC /DGUIDE_EXAMPLE=PATH /DPAYLOAD=FOLDER /O<out> /F<name> quarbelt_new.iss
;
; The example takes "tamsel.exe" from the source folder, PAYLOAD; it holds
; readme-3.0.txt too and the stand-in program quarbelt-3.0.txt.

#ifndef GUIDE_EXAMPLE
  #error GUIDE_EXAMPLE must be defined
#endif
#ifndef PAYLOAD
  #error PAYLOAD must be defined
#endif

[Setup]
AppId=Quarbelt
AppName=Quarbelt
AppVersion=3.0
UninstallDisplayName=Quarbelt 3.0
DefaultDirName={autopf}\Quarbelt
SourceDir={#PAYLOAD}
DisableDirPage=yes
DisableProgramGroupPage=yes
Compression=lzma2
SolidCompression=yes

[Languages]
Name: "english"; MessagesFile: "compiler:Default.isl"
Name: "german"; MessagesFile: "compiler:Languages\German.isl"

[Files]
Source: "readme-3.0.txt"; DestDir: "{app}"; DestName: "readme.txt"
Source: "quarbelt-3.0.txt"; DestDir: "{app}"; DestName: "quarbelt.exe"

; The guide's example: PrepareToInstall runs tamsel and stops the setup
; unless the previous version is gone (or was never there).
#include GUIDE_EXAMPLE
