; Which of the two builds the installer lays out. A program binds the card
; library api_lec.dll when it starts, and Windows will not load a library of
; the other architecture into it: the program then does not start at all.
; The program also expects the library in its own folder (its file check
; reports it missing elsewhere). So the installer finds the workstation's
; card library, reads its machine type and picks the build of that type:
;   1. api_lec.dll in the program folder being replaced, put there by the
;      workstation's administrator (not the demo's stand-in, not a copy this
;      installer made);
;   2. else api_lec.dll on the search path, where the card library's own
;      installer puts it: as a 32-bit program sees it (System32 is then
;      SysWOW64), then as a 64-bit program sees it. It is copied into the
;      program folder, and copied again by every later install, so that the
;      program never runs an older copy than the workstation's;
;   3. else the copy made by an earlier install, when its source is gone;
;   4. none: the 32-bit build, with the demo's 32-bit stand-in.
; Needs LogicLib.nsh and x64.nsh, PRODUCT_KEY, and the registry view set.

Var CardLibrary      ; the card library found, or ""
Var CardLibraryCopy  ; 1 when it is to be copied into the program folder
Var CardLibraryView  ; 64 when found with the 64-bit view of System32
Var ProgramBits      ; 32 or 64
Var ProgramChoice    ; the details list's line: which build, and why (the
                     ; next line names the library)

; $0: a file. Out $1: 32 (i386), 64 (x86-64), or "" (unreadable, not a
; Windows binary, another machine). Uses $2 to $6.
Function MachineOfFile
  StrCpy $1 ""
  ClearErrors
  FileOpen $2 $0 r
  IfErrors done
  ; e_lfanew: where the PE header starts, little-endian, at 0x3C.
  FileSeek $2 0x3C SET
  FileReadByte $2 $3
  FileReadByte $2 $4
  FileReadByte $2 $5
  FileReadByte $2 $6
  IfErrors close
  IntOp $4 $4 << 8
  IntOp $5 $5 << 16
  IntOp $6 $6 << 24
  IntOp $3 $3 | $4
  IntOp $3 $3 | $5
  IntOp $3 $3 | $6
  FileSeek $2 $3 SET
  ; "PE\0\0", then the machine.
  FileReadByte $2 $3
  FileReadByte $2 $4
  FileReadByte $2 $5
  FileReadByte $2 $6
  IfErrors close
  ${If} $3 != 80
  ${OrIf} $4 != 69
  ${OrIf} $5 != 0
  ${OrIf} $6 != 0
    Goto close
  ${EndIf}
  FileReadByte $2 $3
  FileReadByte $2 $4
  IfErrors close
  IntOp $4 $4 << 8
  IntOp $3 $3 | $4
  ${If} $3 = 0x014C
    StrCpy $1 32
  ${ElseIf} $3 = 0x8664
    StrCpy $1 64
  ${EndIf}
close:
  FileClose $2
done:
FunctionEnd

; Out: $CardLibrary, $CardLibraryCopy, $CardLibraryView and $1, the
; library's machine type as MachineOfFile gives it, read in the view of the
; file system it was found in.
Function FindCardLibrary
  StrCpy $CardLibrary ""
  StrCpy $CardLibraryCopy 0
  StrCpy $CardLibraryView 32
  StrCpy $1 ""
  ReadRegDWORD $0 HKLM "${PRODUCT_KEY}" "Demo"
  ReadRegStr $7 HKLM "${PRODUCT_KEY}" "CardLibrarySource"
  ${If} $0 != 1
  ${AndIf} $7 == ""
  ${AndIf} $INSTDIR != ""
  ${AndIf} ${FileExists} "$INSTDIR\api_lec.dll"
    StrCpy $CardLibrary "$INSTDIR\api_lec.dll"
    StrCpy $0 $CardLibrary
    Call MachineOfFile
    Return
  ${EndIf}
  SearchPath $CardLibrary "api_lec.dll"
  ${If} $CardLibrary != ""
    StrCpy $0 $CardLibrary
    Call MachineOfFile
    ; This installer is a 32-bit program: its System32 is SysWOW64.
    ${If} ${RunningX64}
      StrLen $2 "$SYSDIR\"
      StrCpy $3 $CardLibrary $2
      ${If} $3 == "$SYSDIR\"
        StrCpy $3 $CardLibrary "" $2
        StrCpy $CardLibrary "$WINDIR\SysWOW64\$3"
      ${EndIf}
    ${EndIf}
  ${ElseIf} ${RunningX64}
    ${DisableX64FSRedirection}
    SearchPath $CardLibrary "api_lec.dll"
    ${If} $CardLibrary != ""
      StrCpy $CardLibraryView 64
      StrCpy $0 $CardLibrary
      Call MachineOfFile
    ${EndIf}
    ${EnableX64FSRedirection}
  ${EndIf}
  ${If} $CardLibrary != ""
    StrCpy $CardLibraryCopy 1
  ${ElseIf} $7 != ""
  ${AndIf} ${FileExists} "$INSTDIR\api_lec.dll"
    StrCpy $CardLibrary "$INSTDIR\api_lec.dll"
    StrCpy $0 $CardLibrary
    Call MachineOfFile
  ${EndIf}
FunctionEnd

; Copies the library found on the search path into the program folder
; and remembers where from; forgets it when there is nothing to copy.
Function CopyCardLibrary
  ${If} $CardLibrary == "$INSTDIR\api_lec.dll"  ; the folder is on PATH
    StrCpy $CardLibraryCopy 0
  ${EndIf}
  ${If} $CardLibraryCopy != 1
    ; The copy an earlier install made stays only when its source is gone
    ; (step 3); the demo or the administrator's own library replace it.
    ${If} $CardLibrary != "$INSTDIR\api_lec.dll"
      DeleteRegValue HKLM "${PRODUCT_KEY}" "CardLibrarySource"
    ${EndIf}
    Return
  ${EndIf}
  ${If} $CardLibraryView == 64
    ${DisableX64FSRedirection}
  ${EndIf}
  ClearErrors
  CopyFiles /SILENT "$CardLibrary" "$INSTDIR\api_lec.dll"
  ${If} $CardLibraryView == 64
    ${EnableX64FSRedirection}
  ${EndIf}
  ${If} ${Errors}
    DetailPrint "La bibliothèque de lecture $CardLibrary n'a pas pu être copiée dans $INSTDIR."
    MessageBox MB_OK|MB_ICONEXCLAMATION "La bibliothèque de lecture $CardLibrary n'a pas pu être copiée dans le dossier de ${PRODUCT}.$\r$\nCopiez-la dans $INSTDIR avant de lancer ${PRODUCT}." /SD IDOK
  ${Else}
    DetailPrint "Bibliothèque de lecture copiée dans le dossier du programme"
    WriteRegStr HKLM "${PRODUCT_KEY}" "CardLibrarySource" "$CardLibrary"
  ${EndIf}
FunctionEnd

Function ChooseProgramBuild
  Call FindCardLibrary
  StrCpy $ProgramBits 32
  ${If} $CardLibrary == ""
    StrCpy $ProgramChoice "Programme 32 bits : aucune bibliothèque de lecture installée (démonstration)"
  ${ElseIf} $1 == 64
  ${AndIf} ${RunningX64}
    StrCpy $ProgramBits 64
    StrCpy $ProgramChoice "Programme 64 bits : bibliothèque de lecture en 64 bits"
  ${ElseIf} $1 == 64
    StrCpy $ProgramChoice "Programme 32 bits : bibliothèque 64 bits inutilisable sous Windows 32 bits"
  ${ElseIf} $1 == 32
    StrCpy $ProgramChoice "Programme 32 bits : bibliothèque de lecture en 32 bits"
  ${Else}
    StrCpy $ProgramChoice "Programme 32 bits : type de la bibliothèque de lecture non reconnu"
  ${EndIf}
FunctionEnd
