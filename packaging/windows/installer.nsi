; The Windows installer of the suite, built by makensis from the
; folder that `cmake --install` lays out:
;   makensis -DVERSION=<version> -DFOLDER=<installed folder> -DOUTFILE=<setup.exe> installer.nsi
; It installs for the whole computer into a folder its users can write to
; (C:\school-monitoring unless the administrator picks another): the data
; folder basa\copi stays beside the programs, and Program Files is
; read-only for ordinary users. The local Users group may modify basa\copi,
; so every teacher on the computer can record. The uninstaller removes the
; programs and keeps basa\copi with the school's records.
; A 64-bit installer, as the programs are: it needs no 32-bit subsystem.
Target amd64-unicode
!include "MUI2.nsh"

!define PRODUCT "Школьный мониторинг знаний"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\school-monitoring"

; The name as the installer's sentences take it: "Установка программы «…»".
Name "программы «${PRODUCT}»"
OutFile "${OUTFILE}"
BrandingText " "
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!define MUI_ICON "../icons/school-monitor.ico"
!define MUI_UNICON "../icons/school-monitor.ico"
!define MUI_FINISHPAGE_TITLE "Установка завершена"
!define MUI_FINISHPAGE_TEXT "Программы установлены в папку $INSTDIR. Они в меню «Пуск», в папке «${PRODUCT}», вместе с руководством."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программы и их папка данных basa\copi будут установлены в эту папку. Выберите папку, в которую могут записывать все пользователи компьютера, а не Program Files: там папка данных была бы открыта только для чтения."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка: ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "School monitoring developers"

Function .onInit
    ; Unless /D= names the folder: that of an earlier installation, else
    ; school-monitoring on the system drive.
    ${If} $INSTDIR != ""
        Return
    ${EndIf}
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $INSTDIR == ""
        ReadEnvStr $0 SYSTEMDRIVE
        ${If} $0 == ""
            StrCpy $0 "C:"
        ${EndIf}
        StrCpy $INSTDIR "$0\school-monitoring"
    ${EndIf}
FunctionEnd

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}\*"
    CreateDirectory "$INSTDIR\basa\copi"
    ; Users (S-1-5-32-545, named so in every language of Windows) may
    ; create, change and replace the data files; inherited by what is made
    ; in the folder later.
    nsExec::ExecToLog 'icacls "$INSTDIR\basa\copi" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0
    ${If} $0 != 0
        DetailPrint "icacls: $0"
        MessageBox MB_ICONEXCLAMATION|MB_OK "Не удалось открыть папку данных для записи всем пользователям:$\r$\n$INSTDIR\basa\copi$\r$\nДайте группе «Пользователи» право изменения этой папки."
    ${EndIf}

    ; Each program's shortcut shows the icon the program carries.
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Списки классов.lnk" "$INSTDIR\roster.exe" "" "$INSTDIR\roster.exe" 0 SW_SHOWNORMAL "" "Запись списков учащихся класса на учебный год"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Успеваемость и посещаемость.lnk" "$INSTDIR\gradebook.exe" "" "$INSTDIR\gradebook.exe" 0 SW_SHOWNORMAL "" "Запись оценок и пропусков за четверть или полугодие"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Мониторинг знаний учащихся.lnk" "$INSTDIR\monitor.exe" "" "$INSTDIR\monitor.exe" 0 SW_SHOWNORMAL "" "Отчёты по классу и по учителю, итоги четверти по школе"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Руководство.lnk" "$INSTDIR\README.txt" "" "" 0 SW_SHOWNORMAL "" "Руководство пользователя"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Удалить программы.lnk" "$INSTDIR\uninstall.exe" "" "" 0 SW_SHOWNORMAL "" "Удаление программ; данные в basa\copi остаются"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "School monitoring developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; What the installer put there, by name; basa\copi and the records in it
; stay, and so does the folder that holds them.
Section "Uninstall"
    SetShellVarContext all
    Delete "$INSTDIR\roster.exe"
    Delete "$INSTDIR\gradebook.exe"
    Delete "$INSTDIR\monitor.exe"
    Delete "$INSTDIR\schoolserver.exe"
    Delete "$INSTDIR\Qt6*.dll"
    Delete "$INSTDIR\libstdc++-6.dll"
    Delete "$INSTDIR\libgcc_s_seh-1.dll"
    Delete "$INSTDIR\libwinpthread-1.dll"
    Delete "$INSTDIR\libpq.dll"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    RMDir /r "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
