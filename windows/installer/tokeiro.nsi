; SPDX-FileCopyrightText: 2026 The Tokeiro developers
; SPDX-License-Identifier: MIT
; The Windows installer of Tokeiro, built by scripts/package-windows:
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DOUTFILE=PATH -DLICENSE_FILE=TXT tokeiro.nsi
; FILES holds files.nsh and unfiles.nsh, the File and Delete lines of the
; deployed folder, written by the same script, so that the uninstaller removes
; exactly what was installed and nothing the user put beside it (licenses/,
; the notices of the folder's parts, among them). LICENSE_FILE is our licence,
; which the first page shows.
;
; Switches: /S silent, /LOGON (with /S or without) registers the logon task,
; /D=DIR the install folder (last on the command line, as NSIS wants it).

Unicode true
; 64-bit: the program is, and a 64-bit installer sees the 64-bit Program Files
; and registry without redirection.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include x64.nsh
!include StrFunc.nsh
${Using:StrFunc} StrRep

!ifndef VERSION | FILES | OUTFILE | LICENSE_FILE
  !error "VERSION, FILES, OUTFILE and LICENSE_FILE must be defined"
!endif

!define PRODUCT Tokeiro
!define EXE tokeiro.exe
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define TASK ${PRODUCT}

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; Program Files, HKLM and a task with the highest run level need an
; administrator.
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright (c) 2026 The Tokeiro developers"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
; MIT asks for no consent: the page informs, with a Next button.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} は MIT ライセンスで配布されています。同梱のライブラリのライセンスは licenses フォルダにあります。"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Japanese"

LangString TextNeeds64Bit 1041 "${PRODUCT} は 64 ビット版の Windows で動作します。"
LangString TextTaskFailed 1041 "ログオン時に起動するタスクを登録できませんでした (schtasks の終了コード $0)。"

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "${FILES}\files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; For every user of the machine, as the folder in Program Files is.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; SetSystemTime needs SeSystemtimePrivilege, which a program started from the
; Run key or the Startup folder never has: it runs with the filtered token.
; A task at logon with the highest run level starts it elevated, for the
; user who installs, without a prompt. Defined as XML: the short form of
; schtasks would stop the resident program after 72 hours and not start it on
; battery power.
Section /o "ログオン時に起動" SecLogon
  InitPluginsDir
  StrCpy $R9 "$PLUGINSDIR\logon-task.xml"
  Call WriteLogonTaskXml
  nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Create /TN "${TASK}" /XML "$R9" /F'
  Pop $0
  ; The uninstaller deletes the task whatever this says; the value tells
  ; whoever looks what schtasks answered ("error" when it could not start).
  WriteRegStr HKLM "${UNINSTALL_KEY}" "LogonTaskResult" "$0"
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(TextTaskFailed)" /SD IDOK
  ${EndIf}
SectionEnd

; A reinstall without the choice takes back the task an earlier one made.
Section "-NoLogonTask"
  ${IfNot} ${SectionIsSelected} ${SecLogon}
    nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK}" /F'
    Pop $0
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "LogonTaskResult"
  ${EndIf}
SectionEnd

; The task definition for the installing user into the file $R9, UTF-16 as
; schtasks reads it.
Function WriteLogonTaskXml
  ; DOMAIN\user (NameSamCompatible); the plain name where that fails.
  System::Call 'secur32::GetUserNameExW(i 2, w .r1, *i ${NSIS_MAX_STRLEN}) i .r0'
  ${If} $0 == 0
    ReadEnvStr $1 USERNAME
  ${EndIf}
  ${StrRep} $1 $1 "&" "&amp;"
  ${StrRep} $2 "$INSTDIR\${EXE}" "&" "&amp;"
  FileOpen $3 "$R9" w
  FileWriteWord $3 0xFEFF
  FileWriteUTF16LE $3 '<?xml version="1.0" encoding="UTF-16"?>$\r$\n'
  FileWriteUTF16LE $3 '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">$\r$\n'
  FileWriteUTF16LE $3 '  <RegistrationInfo><Description>${PRODUCT}</Description></RegistrationInfo>$\r$\n'
  FileWriteUTF16LE $3 '  <Triggers><LogonTrigger><Enabled>true</Enabled><UserId>$1</UserId></LogonTrigger></Triggers>$\r$\n'
  FileWriteUTF16LE $3 '  <Principals><Principal id="Author"><UserId>$1</UserId><LogonType>InteractiveToken</LogonType>'
  FileWriteUTF16LE $3 '<RunLevel>HighestAvailable</RunLevel></Principal></Principals>$\r$\n'
  FileWriteUTF16LE $3 '  <Settings><MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>'
  FileWriteUTF16LE $3 '<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>'
  FileWriteUTF16LE $3 '<StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>'
  FileWriteUTF16LE $3 '<ExecutionTimeLimit>PT0S</ExecutionTimeLimit></Settings>$\r$\n'
  FileWriteUTF16LE $3 '  <Actions Context="Author"><Exec><Command>"$2"</Command></Exec></Actions>$\r$\n'
  FileWriteUTF16LE $3 '</Task>$\r$\n'
  FileClose $3
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "プログラムとスタート メニューのショートカット。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecLogon} "ログオンのたびに管理者の権限で起動し、時刻を設定できるようにします。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(TextNeeds64Bit)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LOGON" $R1
  ${IfNot} ${Errors}
    SectionGetFlags ${SecLogon} $R2
    IntOp $R2 $R2 | ${SF_SELECTED}
    SectionSetFlags ${SecLogon} $R2
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The settings in %APPDATA%\Tokeiro stay: a later install finds them.
Section "Uninstall"
  nsExec::ExecToLog '"$SYSDIR\schtasks.exe" /Delete /TN "${TASK}" /F'
  Pop $0

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  !include "${FILES}\unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: settings the program wrote into its own folder (when it
  ; could) stay with it.
  RMDir "$INSTDIR"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
