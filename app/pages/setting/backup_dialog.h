#pragma once
// The backup and restore dialog over the settings dialog: a backup tile
// and a restore tile, each starting its flow, and the two success boxes.
#include "app/controls/public_dialog.h"
#include "app/pages/setting/backup_provider.h"

#include <functional>
#include <optional>

// The file dialogs of the two flows, replaceable by tests: a path to
// write the backup to (suggested name, no type filter) and one file to
// restore; none when the user cancels.
struct BackupFilePicker {
  std::function<std::optional<QString>(const QString& suggestedName)> savePath;
  std::function<std::optional<QString>()> openPath;
};
BackupFilePicker systemBackupFilePicker();

struct BackupDialogContext {
  BackupFilePicker picker = systemBackupFilePicker();
  BackupSources sources;
  // Reloads the home page's local list after a restore (the installed
  // library's when not given).
  std::function<void()> reloadLocalTemplates;
  // Opens a folder in the system's file manager.
  std::function<void(const QString& folder)> openFolder;
};

class BackupDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  // Sizes in design units.
  BackupDialog(double width, double height, BackupDialogContext context, QWidget* parent = nullptr);
  QWidget* backupTile() const { return backupTile_; }
  QWidget* restoreTile() const { return restoreTile_; }
  // True while a flow runs.
  bool busy() const { return busy_; }

 signals:
  // A flow ended (after its box or toast showed).
  void flowEnded();

 private:
  QCoro::Task<void> runBackup();
  QCoro::Task<void> runRestore();

  BackupDialogContext context_;
  QWidget* backupTile_ = nullptr;
  QWidget* restoreTile_ = nullptr;
  bool busy_ = false;
};

// The boxes that end the flows: the folder of the new file with a button
// that shows it; the restore's, whose button closes it, the backup dialog
// and the settings dialog.
QWidget* backupSuccessDialog(const QString& folder, std::function<void(const QString&)> openFolder = {});
// Under the restore's headline: the entries it left out and the templates
// that lost their spreadsheet binding, each with how many; "" when it
// restored everything (the headline is then "recover_success", else
// "recover_partly").
QString restoreReportDetail(const RestoreReport& report);
QWidget* recoverSuccessDialog(const RestoreReport& report = {});

// The pictures of the tiles and boxes, by brand.
QString backupTilePicture();
QString restoreTilePicture();
QString backupSuccessPicture();
