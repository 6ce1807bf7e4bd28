#pragma once
// The update download: the installer streamed from the address the version
// check gave into the data folder, its progress, the dialog that shows it,
// and the start of a verified installer, after which the program ends.
#include "app/controls/public_dialog.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AssetPicture;
class CancelToken;
class TextLocalize;
class QVBoxLayout;
class QUrl;

struct DownloadState {
  std::optional<double> progress;
  std::optional<qint64> received;
  std::optional<qint64> total;
  bool isCompleted = false;

  static DownloadState inProgress(double progress, std::optional<qint64> received = std::nullopt,
                                  std::optional<qint64> total = std::nullopt);
  static DownloadState completed();
  // Looks like a download that has not started.
  static DownloadState error();
  bool operator==(const DownloadState&) const = default;
};

// "1.5 MB / 10.0 MB"; "" while the total is unknown.
QString downloadSizeText(const DownloadState& state);

// "install" and the address's extension when that is a dot and 1 to 8
// letters or digits; any other ending gives "install" alone, so an address
// cannot choose where the file goes or what it is called.
QString installerFileName(const QUrl& address);

// What the install asks of the system. The shipped parts are fixed; tests
// replace them to reach every branch.
struct InstallerSystem {
  // The file's embedded signature is trusted and names the expected signer.
  // Linux has no embedded signatures: the shipped check refuses every file;
  // the Windows host installs its own.
  std::function<bool(const QString& path)> verify;
  // Each open board with unsaved changes gets the save question; false when
  // one was cancelled.
  std::function<QCoro::Task<bool>()> askToSaveBoards;
  // Starts the program directly (no shell), with no arguments, without
  // waiting for it; false when it could not be started.
  std::function<bool(const QString& path)> start;
  // Waits for the store's queued writes and ends the program with the code.
  std::function<QCoro::Task<void>(int code)> endProgram;

  static InstallerSystem shipped();
  static InstallerSystem& current();
  // Replaces the current parts; the shipped ones when not given.
  static void overrideForTest(std::optional<InstallerSystem> system);
};

// The Windows host's signature check (trust and signer); none elsewhere.
void setInstallerVerifier(std::function<bool(const QString& path)> verify);

class VersionDownViewModel : public QObject {
  Q_OBJECT
 public:
  explicit VersionDownViewModel(QObject* parent = nullptr);
  ~VersionDownViewModel() override;

  const DownloadState& state() const { return state_; }
  QString downloadUrl() const { return downloadUrl_; }
  void setDownloadUrl(const QString& url) { downloadUrl_ = url; }
  QString installerPath() const { return installerPath_; }
  const std::shared_ptr<CancelToken>& cancelToken() const { return cancelToken_; }

  // The first state, and the download 500 ms later.
  void build();
  // Streams the address into the installer file; the state follows the
  // transfer. Never throws. The transfer outlives the view model: a closed
  // dialog leaves the file to be written.
  void downloadFile(const QString& url);
  void cancelDown();
  // Verifies and starts the downloaded installer, then ends the program.
  QCoro::Task<void> doInstallEXE();

 signals:
  void stateChanged();

 private:
  void setState(DownloadState state);

  DownloadState state_ = DownloadState::inProgress(0);
  QString downloadUrl_;
  QString installerPath_;
  std::shared_ptr<CancelToken> cancelToken_;
  bool built_ = false;
};

// The application's logo in the update dialogs, 80 x 80 design units.
AssetPicture* logoIconWidget(QWidget* parent = nullptr);
QString logoIconPath();

// What the install button says where the program installs no update.
QString noInstallerText(const QString& installerPath);
// Where a finished download lies, shown under the heading once it ends.
QString downloadedToText(const QString& installerPath);

class VersionDownDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  explicit VersionDownDialog(const QString& downloadUrl, QWidget* parent = nullptr);

  VersionDownViewModel* viewModel() const { return model_; }
  AppButton* button() const { return button_; }
  QWidget* progressBar() const { return bar_; }
  TextLocalize* sizeText() const { return size_; }
  // Why "installNew" starts nothing on this system, once it was pressed.
  TextLocalize* notice() const { return notice_; }
  TextLocalize* savedAt() const { return savedAt_; }

 private:
  void showState();

  VersionDownViewModel* model_ = nullptr;
  QWidget* bar_ = nullptr;
  TextLocalize* size_ = nullptr;
  TextLocalize* notice_ = nullptr;
  TextLocalize* savedAt_ = nullptr;
  QVBoxLayout* texts_ = nullptr;
  AppButton* button_ = nullptr;
  QWidget* buttonSlot_ = nullptr;
};
