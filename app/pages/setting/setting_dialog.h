#pragma once
// The settings screen: about, interface language, shortcut list, cache
// size with its clean-up, backup and restore, version check.
#include "app/controls/public_dialog.h"

#include <QPointer>
#include <functional>

class AppLang;
class CacheSizeProvider;
class FileTool;
class PackageDataViewModel;
class TextLocalize;
class QVBoxLayout;

class SettingDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  struct Context {
    AppLang* appLang = nullptr;
    PackageDataViewModel* package = nullptr;
    // The manual version check and the backup and restore dialog; when not
    // given, the check against the run's service and the dialog over the
    // run's own store and folders.
    std::function<void()> checkVersion;
    std::function<QWidget*()> makeBackupDialog;
    const FileTool* fileTool = nullptr;  // the application's when not given
  };

  explicit SettingDialog(Context context, QWidget* parent = nullptr);
  ~SettingDialog() override;

  // The six rows, top to bottom (rebuilt with the body).
  QList<QWidget*> rows() const;
  CacheSizeProvider* cacheSize() const { return cache_; }

  // Shows a new settings dialog on the dialog layer; returns its tag.
  static QString show(Context context);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void queueRebuild();
  void buildBody();
  void openLanguageList(QWidget* anchor);
  void cleanCache();
  void showCacheSize();

  Context context_;
  QWidget* panel_ = nullptr;
  QVBoxLayout* panelColumn_ = nullptr;
  CacheSizeProvider* cache_ = nullptr;
  QPointer<TextLocalize> cacheText_;
  bool rebuildQueued_ = false;
};
