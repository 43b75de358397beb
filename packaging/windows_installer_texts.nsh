; The installer's own words, in each language the project speaks; NSIS's
; Modern UI brings the words of its pages. The shortcut's description is the
; desktop entry's Comment, defined before this file is included
; (windows_languages.cmake writes both into the installer script).
; $(^Name) is the program's name.

!define DROVANE_ALREADY_INSTALLED_en "$(^Name) is already installed.$\n$\nDo you want to uninstall the old version before installing the new one?"
!define DROVANE_ALREADY_INSTALLED_ar "$(^Name) مثبّت بالفعل.$\n$\nهل تريد إزالة الإصدار القديم قبل تثبيت الإصدار الجديد؟"
!define DROVANE_ALREADY_INSTALLED_de "$(^Name) ist bereits installiert.$\n$\nSoll die alte Version vor der Installation der neuen deinstalliert werden?"
!define DROVANE_ALREADY_INSTALLED_es "$(^Name) ya está instalado.$\n$\n¿Desea desinstalar la versión anterior antes de instalar la nueva?"
!define DROVANE_ALREADY_INSTALLED_fr "$(^Name) est déjà installé.$\n$\nVoulez-vous désinstaller l'ancienne version avant d'installer la nouvelle ?"
!define DROVANE_ALREADY_INSTALLED_it "$(^Name) è già installato.$\n$\nDisinstallare la versione precedente prima di installare quella nuova?"
!define DROVANE_ALREADY_INSTALLED_ja "$(^Name) は既にインストールされています。$\n$\n新しいバージョンをインストールする前に、古いバージョンをアンインストールしますか？"
!define DROVANE_ALREADY_INSTALLED_ko "$(^Name) 프로그램이 이미 설치되어 있습니다.$\n$\n새 버전을 설치하기 전에 이전 버전을 제거하시겠습니까?"
!define DROVANE_ALREADY_INSTALLED_pl "$(^Name) jest już zainstalowany.$\n$\nCzy odinstalować starą wersję przed zainstalowaniem nowej?"
!define DROVANE_ALREADY_INSTALLED_pt_BR "O $(^Name) já está instalado.$\n$\nDeseja desinstalar a versão antiga antes de instalar a nova?"
!define DROVANE_ALREADY_INSTALLED_ru "$(^Name) уже установлен.$\n$\nУдалить старую версию перед установкой новой?"
!define DROVANE_ALREADY_INSTALLED_tr "$(^Name) zaten kurulu.$\n$\nYeni sürüm kurulmadan önce eski sürüm kaldırılsın mı?"
!define DROVANE_ALREADY_INSTALLED_uk "$(^Name) уже встановлено.$\n$\nВидалити стару версію перед установленням нової?"
!define DROVANE_ALREADY_INSTALLED_zh_CN "$(^Name) 已经安装。$\n$\n是否先卸载旧版本，再安装新版本？"

!define DROVANE_UNINSTALL_FAILED_en "Uninstall failed."
!define DROVANE_UNINSTALL_FAILED_ar "تعذّرت إزالة التثبيت."
!define DROVANE_UNINSTALL_FAILED_de "Die Deinstallation ist fehlgeschlagen."
!define DROVANE_UNINSTALL_FAILED_es "No se pudo desinstalar."
!define DROVANE_UNINSTALL_FAILED_fr "La désinstallation a échoué."
!define DROVANE_UNINSTALL_FAILED_it "Disinstallazione non riuscita."
!define DROVANE_UNINSTALL_FAILED_ja "アンインストールに失敗しました。"
!define DROVANE_UNINSTALL_FAILED_ko "제거하지 못했습니다."
!define DROVANE_UNINSTALL_FAILED_pl "Odinstalowanie nie powiodło się."
!define DROVANE_UNINSTALL_FAILED_pt_BR "Falha na desinstalação."
!define DROVANE_UNINSTALL_FAILED_ru "Не удалось удалить программу."
!define DROVANE_UNINSTALL_FAILED_tr "Kaldırma başarısız oldu."
!define DROVANE_UNINSTALL_FAILED_uk "Не вдалося видалити програму."
!define DROVANE_UNINSTALL_FAILED_zh_CN "卸载失败。"

; NSIS's language NSIS_NAME gets the words whose names above end in LANGUAGE.
!macro DROVANE_TEXTS NSIS_NAME LANGUAGE
  LangString DROVANE_ALREADY_INSTALLED ${LANG_${NSIS_NAME}} "${DROVANE_ALREADY_INSTALLED_${LANGUAGE}}"
  LangString DROVANE_UNINSTALL_FAILED ${LANG_${NSIS_NAME}} "${DROVANE_UNINSTALL_FAILED_${LANGUAGE}}"
  LangString DROVANE_DESCRIPTION ${LANG_${NSIS_NAME}} "${DROVANE_DESCRIPTION_${LANGUAGE}}"
!macroend
