/*
 * Answers what the library asks from the parts handed in, with a fallback where a part is null or
 * a folder is not set. It also narrows the broad change signals of the user and the printer
 * choice: the last token and device name are remembered, and a signal is passed on when the value
 * differs.
 */
#include "app/pages/library/library_services.h"

#include "app/core/file_tool.h"
#include "app/l10n/app_lang.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/print/printer_models.h"
#include "app/store/kesto_manager.h"

LibraryServices::LibraryServices(LibraryParts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  if (parts_.lang) connect(parts_.lang, &AppLang::changed, this, &LibraryServices::langChanged);
  // Both values are taken at construction, so the first signal is compared with what was already
  // there and does not count as a change.
  lastToken_ = accessToken();
  lastDevice_ = deviceName();
  // Only a real change of token or model counts: the lists rebuild on it.
  if (parts_.user)
    connect(parts_.user, &UserInfoViewModel::changed, this, [this] {
      const QString token = accessToken();
      if (token == lastToken_) return;
      // Stored before the signal goes out, so a listener that causes another change signal with
      // the same token starts no loop.
      lastToken_ = token;
      emit userChanged();
    });
  if (parts_.printer)
    connect(parts_.printer, &print::SelectPrinterViewModel::changed, this, [this] {
      const QString device = deviceName();
      if (device == lastDevice_) return;
      lastDevice_ = device;
      emit printerChanged();
    });
}

EditGlobalScope& LibraryServices::edit() const { return parts_.edit ? *parts_.edit : EditGlobalScope::instance(); }

// Needs an editing scope whose storage already has its kesto set.
KestoManager& LibraryServices::kesto() const { return *edit().storage().kesto; }

QString LibraryServices::templateDir() const {
  const QString dir = edit().storage().templateDir;
  // An empty folder in the storage means the program's default one.
  return dir.isEmpty() ? fileTool().templateDirPath() : dir;
}

QString LibraryServices::historyDir() const {
  const QString dir = edit().storage().historyDir;
  return dir.isEmpty() ? fileTool().templateHistoryDirPath() : dir;
}

QString LibraryServices::accessToken() const { return parts_.user ? parts_.user->model().accessToken : QString(); }
qint64 LibraryServices::userId() const { return parts_.user ? parts_.user->model().id : 0; }
QString LibraryServices::deviceName() const {
  return parts_.printer ? parts_.printer->getState().deviceName : QString();
}
