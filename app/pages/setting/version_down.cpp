/*
 * Downloads an installer into the application data folder, shows the progress in a dialog and,
 * where the program installs its own updates, starts the file and ends the program. The dialog
 * gives the address to its view model, which starts an InstallerTransfer after half a second. The
 * transfer reports through callbacks, the view model turns them into a DownloadState, and
 * stateChanged makes the dialog refresh. A shared cancel token links the cancel button to the
 * transfer. Once the download is complete, doInstallEXE() verifies the file, asks about unsaved
 * boards, starts it and schedules the end, in that order.
 */
#include "app/pages/setting/version_down.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/env.h"
#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/net/cancel_token.h"
#include "app/net/net_file_download.h"
#include "app/net/net_reply_watch.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/setting/setting_widgets.h"
#include "app/pages/setting/store_links.h"
#include "app/store/engine/kesto.h"
#include "app/store/kesto_manager.h"

#include <qcoro/qcorosignal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

// ---- state -------------------------------------------------------------------------------

DownloadState DownloadState::inProgress(double progress, std::optional<qint64> received, std::optional<qint64> total) {
  return {progress, received, total, false};
}
// No sizes are kept, so the size text goes empty once the download is complete.
DownloadState DownloadState::completed() { return {std::nullopt, std::nullopt, std::nullopt, true}; }
// With no progress and no sizes, the dialog falls back to an empty bar and an empty size text.
DownloadState DownloadState::error() { return {}; }

QString downloadSizeText(const DownloadState& state) {
  // Without a known total there is nothing to compare with, so the text stays empty. Otherwise
  // 1572864 of 3145728 bytes reads "1.5 MB / 3.0 MB".
  if (!state.total) return QString();
  const auto mb = [](qint64 bytes) { return QString::number(double(bytes) / 1024 / 1024, 'f', 1); };
  return mb(state.received.value_or(0)) + QStringLiteral(" MB / ") + mb(*state.total) + QStringLiteral(" MB");
}

// Just the extension comes from the address, the rest of the name is fixed: /a/setup.exe gives
// "install.exe", /a/setup gives "install", and /a/pack.tar.gz gives "install.gz" because the last
// dot counts.
QString installerFileName(const QUrl& address) {
  const QString segment = address.path().section(QLatin1Char('/'), -1);
  const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
  // A dot and one to eight ASCII letters or digits; any other extension is dropped, so odd
  // characters from the address do not reach the file name.
  static const QRegularExpression safe(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
  const QString extension = dot < 0 ? QString() : segment.mid(dot);
  return QStringLiteral("install") + (safe.match(extension).hasMatch() ? extension : QString());
}

// ---- the system's parts ------------------------------------------------------------------

namespace versiondown {

// Handed out by reference so that setInstallerVerifier() can replace it; it is empty until then.
std::function<bool(const QString&)>& hostVerifier() {
  static std::function<bool(const QString&)> verify;
  return verify;
}

bool shippedVerify(const QString& path) {
  // Without a verifier from the host the answer is no, so doInstallEXE() ends in the error state
  // and starts nothing.
  if (hostVerifier()) return hostVerifier()(path);
  llog().e(QStringLiteral("installer not started: this system cannot check its signature: ") + path);
  return false;
}

// True when no board is left with changes the user wanted to keep.
QCoro::Task<bool> shippedAskToSaveBoards() {
  const QString questionTag = QStringLiteral("checkNeedSave");
  for (OpenBoard* open : editorBoards().openBoards()) {
    // The board may be destroyed while its question is on screen; the guarded pointer then reads
    // null and the board counts as having nothing left to keep.
    QPointer<OpenBoard> board(open);
    if (!board->record() || !board->record()->isDirty()) continue;
    if (!board->checkNeedSave()) continue;
    // The buttons act after dismissing the question: look once it is gone.
    QPointer<DialogLayer> layer(DialogLayer::instance());
    // Other dialogs may close in the meantime, so a removal under another tag means waiting again.
    // Without a dialog layer there is no wait.
    while (layer) {
      auto removed = qCoro(layer.data(), &DialogLayer::entryRemoved);
      const QString tag = co_await removed;
      if (tag == questionTag) break;
    }
    // "Save" that worked and "Not saved" both leave nothing unsaved; a
    // cancel or a failed save keeps the changes, and the install stops.
    const bool kept = board && !board->isClosed() && board->record() && board->record()->isDirty();
    // The first board that still has changes ends the walk, and the boards after it are not asked
    // about.
    if (kept) co_return false;
  }
  co_return true;
}

// The installer runs as a process of its own and outlives this program. True means that it was
// started, not that it installed anything.
bool shippedStart(const QString& path) {
  // The program itself, no shell and no arguments.
  const bool started = QProcess::startDetached(path, QStringList());
  if (!started) llog().e(QStringLiteral("installer could not be started: ") + path);
  return started;
}

QCoro::Task<void> shippedEnd(int code) {
  // Every box closes after its queued writes have reached the file.
  for (const QString& name : KestoManager::boxNames()) {
    std::shared_ptr<kesto::BoxBaseImpl> box = kesto::Kesto().getBoxWithoutCheckInternal(name);
    if (!box) continue;
    // Caught per box, so one that fails to close keeps neither the remaining boxes from closing
    // nor the program from ending.
    try {
      auto closing = box->close();
      co_await closing;
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("closing %1 before the end: %2").arg(name, QString::fromUtf8(e.what())));
    }
  }
  // Comes after the loop because leaving the event loop earlier would cut off the closes still
  // being awaited.
  QCoreApplication::exit(code);
}

// The installer runs: the program ends 2 s later with code 0.
void armProgramEnd(std::function<QCoro::Task<void>(int)> end) {
  // The function is captured by value, as the caller has returned by the time the timer fires. If
  // it is empty, the program keeps running.
  AppTimer::instance().singleShot(2000, [end] {
    if (!end) return;
    // The task is dropped on purpose: a QCoro task starts at once and runs on after its Task
    // object is gone.
    auto ending = end(0);
    Q_UNUSED(ending);
  });
}

std::optional<InstallerSystem>& overridden() {
  static std::optional<InstallerSystem> system;
  return system;
}

// One transfer into the installer file. It lives until the transfer ends,
// whether or not anyone still listens.
class InstallerTransfer : public QObject {
 public:
  // 262144 bytes, used both for the reply's buffer and for one read, so the installer is not held
  // in memory as a whole.
  static constexpr qint64 kChunk = 256 * 1024;

  InstallerTransfer(QString path, std::shared_ptr<CancelToken> token)
      : path_(std::move(path)), token_(std::move(token)) {}

  // The total is -1 when the size is unknown.
  std::function<void(qint64 written, qint64 total)> onProgress;
  // Called once, when the transfer is over, shortly before the object deletes itself.
  std::function<void(bool ok)> onEnd;

  // Set both callbacks before calling this: a refused address or a token already cancelled ends
  // the transfer, and calls onEnd, before start() returns.
  void start(const QUrl& url) {
    const bool web = url.isValid() && !url.isRelative() &&
                     (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!web || token_->isCancelled()) {
      if (!web) llog().e(QStringLiteral("installer address refused: only http and https are downloaded"));
      end(false);
      return;
    }
    // A client of its own with its defaults: no base, headers or token.
    auto* manager = new QNetworkAccessManager(this);
    reply_ = manager->get(QNetworkRequest(url));
    // Once the buffer is full the reply stops reading from the network until take() has emptied
    // it, so a slow disk slows the download instead of filling memory.
    reply_->setReadBufferSize(kChunk);
    // The largest download of all, still with a cap and an overall deadline:
    // a server that drips or never ends cannot hold the update for ever.
    NetTimeouts limits;
    limits.total = limits_.deadline;
    limits.maxReplyBytes = limits_.maxBytes;
    watch_ = std::make_unique<NetReplyWatch>(reply_, limits, nullptr);
    // Cancelling aborts the reply, which then reports finished, so a cancelled download ends
    // through finish() like a failed one.
    connect(token_.get(), &CancelToken::cancelled, reply_, &QNetworkReply::abort);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { take(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { finish(); });
  }

 private:
  bool statusAccepted() const {
    // A reply without an HTTP status gives 0 and is refused along with redirects and errors.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
  }
  // The expected size: unknown without a length or for a compressed body.
  qint64 total() const {
    // For a compressed body the length counts packed bytes while written_ counts unpacked ones, so
    // the two could not be compared.
    const QByteArray encoding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return -1;
    bool ok = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    // A length of 0 counts as unknown too, which spares the progress calculation a division by
    // zero.
    return ok && length > 0 ? length : -1;
  }
  void stop() {
    // Set before the abort, because abort() can run finish() inside this very call, and finish()
    // must already see the failure.
    failed_ = true;
    reply_->abort();
  }
  bool open() {
    // The file is opened at the first accepted data rather than at the start, so a refused reply
    // leaves an earlier installer of the same name untouched.
    if (file_.isOpen()) return true;
    file_.setFileName(path_);
    opened_ = file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened_) llog().e(QStringLiteral("installer file cannot be written: ") + path_);
    return opened_;
  }
  void take() {
    if (failed_ || finished_) return;
    if (!statusAccepted() || !open()) return stop();
    while (reply_->bytesAvailable() > 0) {
      const QByteArray chunk = reply_->read(kChunk);
      // Tested before writing, so the file does not grow past the cap: with a cap of 1000, 900
      // written and a chunk of 200, the chunk is refused whole.
      if (written_ + chunk.size() > limits_.maxBytes) {
        llog().e(QStringLiteral("installer refused: larger than ") + QString::number(limits_.maxBytes) +
                 QStringLiteral(" bytes"));
        return stop();
      }
      // A short write, as on a full disk, would leave a damaged installer, so it ends the
      // transfer.
      if (file_.write(chunk) != chunk.size()) return stop();
      written_ += chunk.size();
      if (onProgress) onProgress(written_, total());
    }
  }
  void finish() {
    if (finished_) return;
    if (watch_) watch_->stop();
    // Picks up the bytes still buffered when the reply finished. It must come before finished_ is
    // set, since take() does nothing after that.
    take();
    finished_ = true;
    if (watch_ && watch_->abortedFor()) llog().e(QStringLiteral("installer download stopped: ") + watch_->abortText());
    // open() comes last, so a failed reply does not create or truncate the file; for a good reply
    // without a body it still creates one.
    bool ok = !failed_ && reply_->error() == QNetworkReply::NoError && statusAccepted() && open();
    if (file_.isOpen()) {
      // flush() stands first so that it runs whatever ok holds; a write that fails only now still
      // turns the result into a failure.
      ok = file_.flush() && ok;
      // Closed before end(), because Windows does not remove a file that is still open.
      file_.close();
    }
    end(ok);
  }
  void end(bool ok) {
    // Only a file this transfer began is removed.
    if (!ok && opened_) QFile::remove(path_);
    if (onEnd) onEnd(ok);
    // Not a plain delete: this can run inside a signal of the reply, which belongs to this object
    // through its network manager.
    deleteLater();
  }

  QString path_;
  std::shared_ptr<CancelToken> token_;
  NetDownloadLimits limits_ = netDownloadLimits(NetDownloadKind::update);
  QNetworkReply* reply_ = nullptr;
  std::unique_ptr<NetReplyWatch> watch_;
  QFile file_;
  qint64 written_ = 0;
  // Stays true after the file is closed, so end() knows that the file on disk is this transfer's
  // own.
  bool opened_ = false;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace versiondown

using namespace versiondown;

InstallerSystem InstallerSystem::shipped() {
  return {.verify = shippedVerify,
          .askToSaveBoards = shippedAskToSaveBoards,
          .start = shippedStart,
          .endProgram = shippedEnd};
}

InstallerSystem& InstallerSystem::current() {
  static InstallerSystem system = shipped();
  // The override is consulted on each call, so setting or clearing it takes effect at once.
  return overridden() ? *overridden() : system;
}

void InstallerSystem::overrideForTest(std::optional<InstallerSystem> system) { overridden() = std::move(system); }

void setInstallerVerifier(std::function<bool(const QString& path)> verify) { hostVerifier() = std::move(verify); }

// ---- view model --------------------------------------------------------------------------

VersionDownViewModel::VersionDownViewModel(QObject* parent) : QObject(parent), cancelToken_(CancelToken::create()) {}

VersionDownViewModel::~VersionDownViewModel() = default;

void VersionDownViewModel::setState(DownloadState state) {
  // Stored before the signal goes out, because the dialog reads the state back from the model.
  state_ = std::move(state);
  emit stateChanged();
}

void VersionDownViewModel::build() {
  // A second call does nothing, so one view model starts one download.
  if (built_) return;
  built_ = true;
  setState(DownloadState::inProgress(0));
  QPointer<VersionDownViewModel> self(this);
  // The address is read when the timer fires, and the guarded pointer covers a dialog closed
  // within the half second; no download starts then.
  AppTimer::instance().singleShot(500, [self] {
    if (self) self->downloadFile(self->downloadUrl_);
  });
}

void VersionDownViewModel::downloadFile(const QString& url) {
  const QUrl address(url);
  // Set before the transfer starts, so that installerPath() is valid when the completed state
  // arrives.
  installerPath_ = QDir(fileTool().appDataSaveDirectoryPath()).filePath(installerFileName(address));
  llog().d(QString::fromUtf8("exe下载地址：") + installerPath_);
  auto* transfer = new InstallerTransfer(installerPath_, cancelToken_);
  QPointer<VersionDownViewModel> self(this);
  transfer->onProgress = [self](qint64 written, qint64 total) {
    // With an unknown total no progress is published and the bar stays at 0 until the end.
    // Otherwise 262144 of 1048576 bytes gives 0.25.
    if (!self || total < 0) return;
    self->setState(DownloadState::inProgress(double(written) / double(total), written, total));
  };
  transfer->onEnd = [self](bool ok) {
    if (self) self->setState(ok ? DownloadState::completed() : DownloadState::error());
  };
  // Started last, since it may call onEnd straight away.
  transfer->start(address);
}

// Works before the transfer has started too, as start() tests the same token. The error state
// follows from the transfer's end, not from here.
void VersionDownViewModel::cancelDown() { cancelToken_->cancel(); }

QCoro::Task<void> VersionDownViewModel::doInstallEXE() {
  // The system functions and the path are copied into the coroutine, because the view model may be
  // gone after the wait below.
  const InstallerSystem system = InstallerSystem::current();
  const QString path = installerPath_;
  QPointer<VersionDownViewModel> self(this);
  // The tests run from left to right, so the verifier sees just an existing file; a missing
  // verifier counts as a refusal.
  const bool trusted = !path.isEmpty() && QFileInfo(path).isFile() && system.verify && system.verify(path);
  if (!trusted) {
    setState(DownloadState::error());
    co_return;
  }
  if (system.askToSaveBoards) {
    auto asking = system.askToSaveBoards();
    const bool go = co_await asking;
    // The state stays completed, so the install button remains and can be tapped again after
    // saving.
    if (!go) co_return;
  }
  const bool started = system.start && system.start(path);
  if (!started) {
    // The program stays: only a running installer takes over.
    if (self) self->setState(DownloadState::error());
    co_return;
  }
  // Reached only once the installer has started; the delayed end does not depend on the view
  // model.
  armProgramEnd(system.endProgram);
}

// ---- widgets -----------------------------------------------------------------------------

QString logoIconPath() {
  return kIsVellumo ? QStringLiteral("assets/images/logo_icon@2x.png")
                    : QStringLiteral("assets/zantro/images/logo_icon@2x.png");
}

AssetPicture* logoIconWidget(QWidget* parent) {
  auto* logo = new AssetPicture(logoIconPath(), QSizeF(80, 80), parent);
  logo->setObjectName(QStringLiteral("logoIcon"));
  return logo;
}

namespace {

// A light grey track with the theme colour's bar over its filled part.
class DownloadBar : public QWidget {
 public:
  DownloadBar() {
    setObjectName(QStringLiteral("downloadBar"));
    setFixedSize(uiRatio(QSizeF(320, 5)).toSize());
    setProperty("progress", 0.0);
  }
  void setFraction(double f) {
    // Kept as a dynamic property that paintEvent() reads back; values outside 0 to 1 are clamped,
    // so the bar cannot overrun its track.
    setProperty("progress", std::clamp(f, 0.0, 1.0));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Half the height as radius gives round ends.
    const double r = height() / 2.0;
    p.setBrush(kColorGreyEBEBEB);
    p.drawRoundedRect(rect(), r, r);
    // On a bar 320 pixels wide, a fraction of 0.25 fills 80; at 0 just the track is drawn.
    const double w = width() * property("progress").toDouble();
    if (w <= 0) return;
    p.setBrush(kThemeColor);
    p.drawRoundedRect(QRectF(0, 0, w, height()), r, r);
  }
};

QWidget* downBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("downBody"));
  return body;
}

}  // namespace

QString noInstallerText(const QString& installerPath) {
  return QStringLiteral(
             "This system installs no update from the program. The download is kept at %1: install "
             "it with your system's package tools, then start the program again.")
      .arg(QDir::toNativeSeparators(installerPath));
}

QString downloadedToText(const QString& installerPath) {
  return QStringLiteral("Downloaded to %1").arg(QDir::toNativeSeparators(installerPath));
}

VersionDownDialog::VersionDownDialog(const QString& downloadUrl, QWidget* parent)
    : PublicDialogWidget(downBody(), QStringLiteral("setting_CheckVersion"),
                         {.bgColor = Qt::white, .height = 350, .onTapClose = dismissTopDialog, .width = 550}, parent) {
  setObjectName(QStringLiteral("versionDownDialog"));
  model_ = new VersionDownViewModel(this);
  // Must come before build(), which schedules the download of this address.
  model_->setDownloadUrl(downloadUrl);

  auto* column = new QVBoxLayout(bodyBox()->findChild<QWidget*>(QStringLiteral("downBody")));
  column->setContentsMargins(qRound(uiRatio(40)), qRound(uiRatio(40)), qRound(uiRatio(40)), qRound(uiRatio(30)));
  auto* row = new QHBoxLayout;
  row->setSpacing(qRound(uiRatio(20)));
  row->addWidget(logoIconWidget(), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(qRound(uiRatio(14)));
  auto* heading = new TextLocalize(QStringLiteral("downLoadInstall"), {.color = kThemeColor, .fontSize = 20});
  heading->setObjectName(QStringLiteral("downHeading"));
  texts->addWidget(heading);
  auto* bar = new DownloadBar;
  bar_ = bar;
  texts->addWidget(bar_);
  size_ = new TextLocalize(QString(), {.color = kColorGreyAEAEAE, .fontSize = 14});
  size_->setObjectName(QStringLiteral("downSize"));
  texts->addWidget(size_);
  texts_ = texts;
  // The stretch stays the last item of the column; showNoInstaller relies on that when it inserts
  // its notice.
  texts->addStretch(1);
  row->addLayout(texts, 1);
  column->addLayout(row, 1);
  // A lasting holder for the button, so showState() can swap the button without touching the rest
  // of the layout.
  buttonSlot_ = new QWidget;
  buttonSlot_->setObjectName(QStringLiteral("downButtonSlot"));
  auto* slotRow = new QHBoxLayout(buttonSlot_);
  slotRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(buttonSlot_);

  // Connected before build(), which already sends the first state.
  connect(model_, &VersionDownViewModel::stateChanged, this, &VersionDownDialog::showState);
  model_->build();
  showState();
}

void VersionDownDialog::showState() {
  const DownloadState& s = model_->state();
  static_cast<DownloadBar*>(bar_)->setFraction(s.progress.value_or(0));
  bar_->setVisible(!s.isCompleted);
  size_->setText(downloadSizeText(s));
  // Made once; the pointer test keeps later refreshes from adding the line again.
  if (s.isCompleted && !savedAt_) {
    // The heading keeps its words; the user is told where the file went.
    const QString text = downloadedToText(model_->installerPath());
    savedAt_ = new TextLocalize(text, {.color = kBlackColor, .fontSize = 14, .maxLines = 3, .notTranslate = text});
    savedAt_->setObjectName(QStringLiteral("downSavedAt"));
    texts_->insertWidget(texts_->indexOf(size_) + 1, savedAt_);
    savedAt_->show();
  }
  const bool install = s.isCompleted;
  // Progress can arrive with each chunk, so a button of the right kind is kept; replacing it each
  // time could lose a press in progress.
  if (button_ && button_->property("install").toBool() == install) return;
  if (button_) {
    // It may be the button whose tap changed the state.
    button_->hide();
    button_->deleteLater();
  }
  AppButtonArgs b;
  b.title = install ? QStringLiteral("installNew") : QStringLiteral("button_cancel");
  b.width = 150;
  b.height = 50;
  b.bgColor = install ? kThemeColor : kColorGreyEBEBEB;
  b.titleColor = install ? kWhiteColor : kBlackColor;
  // Guarded pointers, since the tap handler may outlive the dialog or its model.
  QPointer<VersionDownViewModel> model(model_);
  QPointer<VersionDownDialog> self(this);
  auto showNoInstaller = [self, model] {
    if (!self || !model) return;
    if (self->notice_) return;
    const QString text = noInstallerText(model->installerPath());
    self->notice_ = new TextLocalize(text, {.color = kBlackColor, .fontSize = 14, .maxLines = 4, .notTranslate = text});
    self->notice_->setObjectName(QStringLiteral("downNotice"));
    // One before the end puts the notice above the closing stretch.
    self->texts_->insertWidget(self->texts_->count() - 1, self->notice_);
    llog().w(text);
  };
  // The order of the tests matters: cancel comes first, then systems that install nothing, then
  // the Mac store, then the Windows store. What remains is a Windows build outside the store,
  // which runs the downloaded installer.
  b.onTap = [model, install, showNoInstaller] {
    if (!model) return;
    if (!install) return model->cancelDown();
    if (!StoreFlags::installsUpdates()) return showNoInstaller();
    if (!StoreFlags::isWindows()) return openAppStore();
    if (StoreFlags::isWinStore()) return openWinStore();
    auto installing = model->doInstallEXE();
    Q_UNUSED(installing);
  };
  button_ = appButton(b);
  button_->setObjectName(QStringLiteral("downButton"));
  // Remembers which kind of button this is for the comparison at the next refresh.
  button_->setProperty("install", install);
  buttonSlot_->layout()->addWidget(button_);
  buttonSlot_->layout()->setAlignment(button_, Qt::AlignHCenter);
}
