; The Windows installer of Velnara: velna-setup-VERSION.exe, also what the
; update server offers as velna-last.exe.
;
;   makensis -DVERSION=... -DVERSION_QUAD=... -DPRODUCT=... -DCOMPANY=... -DSOFTWARE=...
;            -DDATABASE_FILE=... -DSTAGE32=<folder> -DSTAGE64=<folder> -DOUTFILE=<exe> velnara.nsi
;   (packaging/windows/CMakeLists.txt gives them from the build's settings)
;
; Each stage holds program\ (the programs, their DLLs and Qt plugins, the
; logo) and demo\ (the stand-in card library), STAGE32 of the 32-bit build,
; STAGE64 of the 64-bit one. A program binds the card library api_lec.dll
; when it starts, and a program of one architecture cannot load a library of
; the other: the installer lays out the build that matches the card library
; it finds (CardLibrary.nsh), the 32-bit one when there is none (demo).
; On the workstation:
;   Program Files (x86)\Trelvo\Velnara   the 32-bit program, desinstaller.exe
;   Program Files\Trelvo\Velnara         or the 64-bit one (an existing
;                                        install keeps its folder)
;   ProgramData\Trelvo\velna         the configuration database, writable by
;                                    the workstation's users (velnara-setup)
;   ProgramData\santesocial\api_lec  the card library's folder: api_lec.ini
;                                    created only when absent
; Exit codes: 2 the data folder could not be laid out, 3 Velnara stayed
; open, 4 Velnara came from the MSI package (velnara.wxs), which refuses
; this installer's install likewise.
; Command line: /S silent; /D=FOLDER the program folder; /DEMO=1 or /DEMO=0
; chooses the demo component (by default it is chosen only when no card
; library is found on the system's search path).

Unicode true
; A 32-bit installer: it runs on 32-bit and 64-bit Windows alike.
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh

!ifndef PRODUCT | COMPANY | SOFTWARE | DATABASE_FILE | STAGE32 | STAGE64 | PICTURES | MSI_UPGRADE_CODE
  !error "PRODUCT, COMPANY, SOFTWARE, DATABASE_FILE, STAGE32, STAGE64, PICTURES and MSI_UPGRADE_CODE come from the build (-D)"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PRODUCT_KEY "Software\${COMPANY}\${PRODUCT}"
!define UNINSTALLER "desinstaller.exe"
; The program's single-instance mutex: an update starts while the program
; that launched it is still closing.
!define RUNNING_MUTEX "${PRODUCT}"
!include "${__FILEDIR__}\CardLibrary.nsh"

; The size of each build's files, for the components page.
!define /file PROGRAM32_KIB "${STAGE32}\program-kib.txt"
!define /file PROGRAM64_KIB "${STAGE64}\program-kib.txt"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; No InstallDir: .onInit chooses the folder once it knows which build it
; lays out (an earlier install's folder, else Program Files of that build).
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"

!define MUI_ICON "${STAGE64}\velnara.ico"
!define MUI_UNICON "${STAGE64}\velnara.ico"
!define MUI_ABORTWARNING
; Our own pictures (make-installer-pictures), not NSIS's.
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${PICTURES}\header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${PICTURES}\header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURES}\side.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURES}\side.bmp"
; The details list stays on screen until Suivant: it says which build was
; installed and why.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\velnara.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer ${PRODUCT}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

VIAddVersionKey /LANG=${LANG_FRENCH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileDescription" "Installation de ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_FRENCH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_FRENCH} "LegalCopyright" "${COMPANY}"

Var CommonData
Var DatabaseExisted

Section "${PRODUCT}" SecProgram
  SectionIn RO
  DetailPrint "$ProgramChoice"
  ${If} $CardLibrary != ""
    DetailPrint "Bibliothèque de lecture : $CardLibrary"
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; The files of an earlier install go first, of either build: the DLLs of
  ; the two builds differ, and a folder keeps its place when the
  ; workstation's card library changes architecture.
  !include "${STAGE32}\uninstall-files.nsh"
  !include "${STAGE64}\uninstall-files.nsh"
  SetOutPath "$INSTDIR"
  ${If} $ProgramBits == 64
    File /r "${STAGE64}\program\*.*"
  ${Else}
    File /r "${STAGE32}\program\*.*"
  ${EndIf}
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${PRODUCT_KEY}" "InstallDir" "$INSTDIR"
  WriteRegDWORD HKLM "${PRODUCT_KEY}" "Bits" $ProgramBits
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velnara.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\velnara.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Désinstaller ${PRODUCT}.lnk" "$INSTDIR\${UNINSTALLER}"
SectionEnd

Section /o "Carte de démonstration (lecteur simulé)" SecDemo
  SetOutPath "$INSTDIR"
  ${If} $ProgramBits == 64
    File "${STAGE64}\demo\api_lec.dll"
  ${Else}
    File "${STAGE32}\demo\api_lec.dll"
  ${EndIf}
SectionEnd

; The data folders, after the programs: velnara-setup lays out what is
; missing and keeps what exists (the database, api_lec.ini).
Section "-Données"
  SetShellVarContext all
  StrCpy $CommonData "$APPDATA"
  StrCpy $DatabaseExisted 0
  ${If} ${FileExists} "$CommonData\${COMPANY}\${SOFTWARE}\${DATABASE_FILE}"
    StrCpy $DatabaseExisted 1
  ${EndIf}

  ; The uninstaller removes the demo's files only when it was installed; a
  ; stand-in left from an earlier demo would hide the vendor's library.
  StrCpy $1 ""
  ${If} ${SectionIsSelected} ${SecDemo}
    StrCpy $1 " --demo"
    WriteRegDWORD HKLM "${PRODUCT_KEY}" "Demo" 1
    DeleteRegValue HKLM "${PRODUCT_KEY}" "CardLibrarySource"
  ${Else}
    ReadRegDWORD $2 HKLM "${PRODUCT_KEY}" "Demo"
    ${If} $2 == 1
      Delete "$INSTDIR\api_lec.dll"
    ${EndIf}
    WriteRegDWORD HKLM "${PRODUCT_KEY}" "Demo" 0
    Call CopyCardLibrary
    ${If} $CardLibrary == ""
      ; The program binds the card library when it starts: without one it
      ; cannot start at all, and Windows would say so in English only.
      DetailPrint "Aucune bibliothèque de lecture api_lec.dll : ${PRODUCT} ne démarrera pas sans elle."
      MessageBox MB_OK|MB_ICONEXCLAMATION "Aucune bibliothèque de lecture (api_lec.dll) n'a été trouvée, ni dans $INSTDIR ni dans les dossiers système.$\r$\n$\r$\nInstallez la bibliothèque de lecture de votre fournisseur avant de lancer ${PRODUCT} : sans elle, ${PRODUCT} ne peut pas démarrer. Pour essayer ${PRODUCT} sans lecteur, installez la carte de démonstration." /SD IDOK
    ${EndIf}
  ${EndIf}
  DetailPrint "Dossier de données : $CommonData\${COMPANY}\${SOFTWARE}"
  nsExec::ExecToLog '"$INSTDIR\velnara-setup.exe" --common-data "$CommonData" --program-dir "$INSTDIR"$1'
  Pop $0
  ${If} $0 != 0
    DetailPrint "velnara-setup : code $0"
    MessageBox MB_OK|MB_ICONSTOP "Le dossier de données de ${PRODUCT} n'a pas pu être préparé (code $0).$\r$\nLe détail de l'installation indique la cause." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; A kept database records the sizes of the files just installed.
  ${If} $DatabaseExisted == 1
    nsExec::ExecToLog '"$INSTDIR\velnara-setup.exe" --common-data "$CommonData" --program-dir "$INSTDIR" --refresh-sizes'
    Pop $0
    ${If} $0 != 0
      DetailPrint "velnara-setup --refresh-sizes : code $0"
      MessageBox MB_OK|MB_ICONEXCLAMATION "Les tailles des fichiers de ${PRODUCT} n'ont pas pu être enregistrées (code $0)." /SD IDOK
    ${EndIf}
  ${EndIf}

  ; velnara-setup gave the workstation's users (S-1-5-32-545) the right to
  ; change the data folder (the database, the certificate, the downloaded
  ; update) and api_lec.ini when it made it (the reader page writes it).
SectionEnd

; Waits up to 30 s for a running Velnara to close (the program closes itself
; after starting its update), then asks.
Function WaitForProgramToClose
  StrCpy $R9 0
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .R8'
    ${If} $R8 = 0
      Return
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R8)'
    IntOp $R9 $R9 + 1
    ${If} $R9 >= 60
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} est ouvert.$\r$\nFermez-le, puis cliquez sur Réessayer." /SD IDCANCEL IDRETRY retry
      SetErrorLevel 3
      Quit
      retry:
      StrCpy $R9 0
    ${EndIf}
    Sleep 500
  ${Loop}
FunctionEnd

; A workstation whose Velnara came from the MSI package belongs to the
; deployment tool that assigned it: this installer would lay a second copy
; over it, with a second entry in Programs and Features.
Function RefuseOverThePackage
  System::Call 'msi::MsiEnumRelatedProductsW(w "{${MSI_UPGRADE_CODE}}", i 0, i 0, w .r0) i .r1'
  ${If} $1 == 0
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} a été installé sur ce poste par le paquet MSI (produit $0), que gère votre service informatique.$\r$\nLa mise à jour passe par ce paquet : demandez-la à votre service informatique." /SD IDOK
    SetErrorLevel 4
    Quit
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  Call RefuseOverThePackage
  ${If} $INSTDIR == ""  ; no /D=
    ReadRegStr $INSTDIR HKLM "${PRODUCT_KEY}" "InstallDir"
  ${EndIf}
  Call ChooseProgramBuild
  ${If} $ProgramBits == 64
    SectionSetSize ${SecProgram} ${PROGRAM64_KIB}
  ${Else}
    SectionSetSize ${SecProgram} ${PROGRAM32_KIB}
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $ProgramBits == 64
      StrCpy $INSTDIR "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES32\${COMPANY}\${PRODUCT}"
    ${EndIf}
  ${EndIf}
  ; The demo is chosen by /DEMO=, else kept when installed before, else
  ; offered only where no card library is installed: the stand-in next to
  ; the program would take the place of the vendor's.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DEMO=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == 1
      !insertmacro SelectSection ${SecDemo}
    ${EndIf}
  ${Else}
    ReadRegDWORD $R2 HKLM "${PRODUCT_KEY}" "Demo"
    ${If} $R2 == 1
    ${OrIf} $CardLibrary == ""
      !insertmacro SelectSection ${SecDemo}
    ${EndIf}
  ${EndIf}
  Call WaitForProgramToClose
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Désinstaller ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  ; Nothing of the last patient stays on the workstation: the certificate
  ; (names, social-security number, birth dates), and a downloaded update;
  ; nor the demo's scenario, card and call log when this program put them
  ; there. The database, and the card library's folder and api_lec.ini,
  ; which belong to its vendor, stay.
  StrCpy $1 ""
  ReadRegDWORD $0 HKLM "${PRODUCT_KEY}" "Demo"
  ${If} $0 == 1
    StrCpy $1 " --demo"
    Delete "$INSTDIR\api_lec.dll"
  ${EndIf}
  nsExec::ExecToLog '"$INSTDIR\velnara-setup.exe" --common-data "$APPDATA" --remove$1'
  Pop $0
  ${If} $0 != 0
    DetailPrint "velnara-setup --remove : code $0"
  ${EndIf}
  ; The copy of the workstation's card library, when this installer made it.
  ReadRegStr $0 HKLM "${PRODUCT_KEY}" "CardLibrarySource"
  ${If} $0 != ""
    Delete "$INSTDIR\api_lec.dll"
  ${EndIf}

  ; The files this installer put there, by name (the folder may have been
  ; chosen by hand and hold other things); the data folder and its
  ; database stay.
  !include "${STAGE32}\uninstall-files.nsh"
  !include "${STAGE64}\uninstall-files.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${PRODUCT_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${COMPANY}"
SectionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd
