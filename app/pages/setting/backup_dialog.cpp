/*
 * Runs the backup and restore flows from two clickable tiles. A click starts a coroutine that asks
 * the picker for a path, shows a loading notice, awaits the work in the backup provider, takes the
 * notice away and ends in a result box or an error toast. The busy flag is shared by both tiles,
 * so one flow keeps the other from starting. The dialog may be destroyed while a flow waits, so
 * each flow copies what it needs beforehand and checks a guarded pointer before it touches members
 * again.
 */
#include "app/pages/setting/backup_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/file_dialog_folder.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/env.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_data.h"
#include "app/pages/setting/setting_widgets.h"
#include "platform/pictures/picture_file.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr double kBackupTileSide = 420;
// At the shared width of 250, a picture whose height is 0.8 of its width fills this slot exactly
// (250 x 0.8 = 200); flatter ones sit on its lower edge.
constexpr double kBackupPictureSlot = 200;
// Both tiles' pictures are drawn on canvases of one size, so they are
// shown at one width: at two widths the pair looks mismatched.
constexpr double kBackupPictureWidth = 250;

// A white square tile: picture, title and the text centred below it; a
// click anywhere on it starts its flow.
class BackupTile : public QWidget {
 public:
  BackupTile(const QString& picture, const QString& title, const QString& text, std::function<void()> onTap)
      : onTap_(std::move(onTap)) {
    setFixedSize(qRound(uiRatio(kBackupTileSide)), qRound(uiRatio(kBackupTileSide)));
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    // Top and bottom insets and gaps kept small: the text below the title
    // takes up to six lines in the longer languages.
    col->setContentsMargins(qRound(uiRatio(30)), qRound(uiRatio(20)), qRound(uiRatio(30)), qRound(uiRatio(20)));
    col->setSpacing(qRound(uiRatio(8)));
    // The picture is read here only for its proportions; the widget below gets the path and loads
    // it separately.
    const QImage probe = platform::readPictureFile(QStringLiteral(":/") + picture);
    // A 500 x 400 picture gives 0.8 and is shown 250 x 200. One that cannot be read, or has no
    // width, counts as square, which also avoids a division by zero.
    const double ratio = probe.isNull() || probe.width() == 0 ? 1.0 : double(probe.height()) / probe.width();
    auto* image = new AssetPicture(picture, QSizeF(kBackupPictureWidth, kBackupPictureWidth * ratio));
    image->setObjectName(QStringLiteral("tilePicture"));
    // Pictures of different heights sit on one line in a slot of one
    // height, so both tiles' titles and texts line up.
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("tilePictureSlot"));
    slot->setFixedHeight(qRound(uiRatio(kBackupPictureSlot)));
    auto* slotColumn = new QVBoxLayout(slot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    slotColumn->addWidget(image, 0, Qt::AlignHCenter | Qt::AlignBottom);
    col->addWidget(slot);
    auto* heading = new TextLocalize(title, {.fontSize = 22, .textAlign = Qt::AlignHCenter | Qt::AlignVCenter});
    heading->setObjectName(QStringLiteral("tileTitle"));
    col->addWidget(heading);
    auto* body = new TextLocalize(text, {.color = QColor(0x66, 0x66, 0x66),
                                         .fontSize = 14,
                                         .maxLines = 6,
                                         .textAlign = Qt::AlignHCenter | Qt::AlignTop});
    body->setObjectName(QStringLiteral("tileText"));
    // The text takes all the height left over and is aligned to the top, so short and long texts
    // begin on the same line in both tiles.
    col->addWidget(body, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), uiRatio(8), uiRatio(8));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The tap counts on release and only inside the tile, so a press can be called off by dragging
    // away before letting go.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// The success boxes: 300 x 300, white, no title bar.
QWidget* backupResultBox(const QString& message, const QString& detail, std::function<void()> onButton) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("backupResult"));
  box->setFixedSize(qRound(uiRatio(300)), qRound(uiRatio(300)));
  // A plain widget paints no background of its own; this flag makes it fill itself with the
  // palette's Window colour set below.
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Window, Qt::white);
  box->setPalette(pal);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(qRound(uiRatio(20)), qRound(uiRatio(30)), qRound(uiRatio(20)), qRound(uiRatio(30)));
  col->setSpacing(qRound(uiRatio(12)));
  col->addWidget(new AssetPicture(backupSuccessPicture(), QSizeF(70, 70)), 0, Qt::AlignHCenter);
  auto* text = new TextLocalize(message, {.fontSize = 16, .textAlign = Qt::AlignHCenter | Qt::AlignVCenter});
  text->setObjectName(QStringLiteral("resultMessage"));
  col->addWidget(text);
  if (!detail.isEmpty()) {
    auto* path = new QLabel(detail);
    path->setObjectName(QStringLiteral("resultFolder"));
    // Folder and template names are arbitrary text; without this the label would guess the format
    // and could render one as markup.
    path->setTextFormat(Qt::PlainText);
    path->setWordWrap(true);
    path->setAlignment(Qt::AlignHCenter);
    col->addWidget(path);
  }
  col->addStretch();
  AppButtonArgs b;
  b.title = QStringLiteral("button_checkFile");
  b.width = 100;
  b.height = 30;
  b.onTap = std::move(onButton);
  AppButton* button = appButton(b);
  button->setObjectName(QStringLiteral("checkFile"));
  // Room for the longest translations beside the button's rounded ends.
  const int room = button->titleView()->sizeHint().width() + qRound(uiRatio(28));
  // The button only ever grows from its width of 100, and at most to 260, which is the box's 300
  // less its two side margins of 20.
  if (room > button->width()) button->setFixedWidth(std::min(room, qRound(uiRatio(260))));
  col->addWidget(button, 0, Qt::AlignHCenter);
  return box;
}

// The body starts empty because it must exist before the base class is constructed, while the
// tiles' callbacks need the dialog itself. The constructor finds it by name and fills it.
QWidget* backupDialogBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("backupBody"));
  return body;
}

// Takes over the content. With no dialog layer nothing would own it, so it is deleted here and the
// result is an empty string.
QString backupShowDialog(QWidget* content, bool clickOutsideCloses) {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) {
    delete content;
    return {};
  }
  LayerDialogOptions o;
  o.clickMaskDismiss = clickOutsideCloses;
  return layer->showDialog(content, o);
}

}  // namespace

QString backupTilePicture() {
  return kIsVellumo ? QStringLiteral("assets/images/backup@2x.png")
                    : QStringLiteral("assets/zantro/images/backup@2x.png");
}
QString restoreTilePicture() {
  return kIsVellumo ? QStringLiteral("assets/images/recover@2x.png")
                    : QStringLiteral("assets/zantro/images/recover@2x.png");
}
QString backupSuccessPicture() {
  return kIsVellumo ? QStringLiteral("assets/icons/success@2x.png")
                    : QStringLiteral("assets/zantro/icons/success@2x.png");
}

// Both functions turn the empty string that Qt's file dialogs return on cancel into no value, and
// remember a folder only for a real choice, so cancelling leaves the remembered one alone.
BackupFilePicker systemBackupFilePicker() {
  BackupFilePicker p;
  p.savePath = [](const QString& suggested) -> std::optional<QString> {
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                      QDir(fileDialogFolder()).filePath(suggested));
    if (path.isEmpty()) return std::nullopt;
    rememberFileDialogChoice(path);
    return path;
  };
  p.openPath = []() -> std::optional<QString> {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), fileDialogFolder());
    if (path.isEmpty()) return std::nullopt;
    rememberFileDialogChoice(path);
    return path;
  };
  return p;
}

QWidget* backupSuccessDialog(const QString& folder, std::function<void(const QString&)> openFolder) {
  // The callback runs long after this function has returned, so it holds its own copies of the
  // folder and the opener. It opens the folder and does not dismiss the box.
  QWidget* box = backupResultBox(QStringLiteral("backup_success"), folder, [folder, openFolder] {
    if (openFolder)
      openFolder(folder);
    else
      UrlTool::openExplorer(folder);
  });
  backupShowDialog(box, true);
  return box;
}

// Builds one block per kind of loss, with a blank line between them. Six skipped entries a to f
// give the message with "6", then "a, b, c, d, … (+2)" on the next line.
QString restoreReportDetail(const RestoreReport& report) {
  // The box is small: a few names, then how many more.
  const auto names = [](const QStringList& all) {
    constexpr qsizetype kShown = 4;
    QString line = QStringList(all.mid(0, kShown)).join(QStringLiteral(", "));
    if (all.size() > kShown) line += QStringLiteral(", … (+%1)").arg(all.size() - kShown);
    return line;
  };
  QStringList parts;
  // The names are filled in last, so a "%1" inside a template's name is not taken for a place
  // marker.
  if (!report.skipped.isEmpty())
    parts << QStringLiteral("%1 %2\n%3")
                 .arg(controlsMessage(QStringLiteral("recover_skipped")))
                 .arg(report.skipped.size())
                 .arg(names(report.skipped));
  if (!report.lostBinding.isEmpty())
    parts << QStringLiteral("%1 %2\n%3")
                 .arg(controlsMessage(QStringLiteral("recover_unbound")))
                 .arg(report.lostBinding.size())
                 .arg(names(report.lostBinding));
  return parts.join(QStringLiteral("\n\n"));
}

// An empty detail decides the headline as well, so the full-success message appears only when the
// report lists neither skipped entries nor lost bindings.
QWidget* recoverSuccessDialog(const RestoreReport& report) {
  const QString detail = restoreReportDetail(report);
  const QString headline = detail.isEmpty() ? QStringLiteral("recover_success") : QStringLiteral("recover_partly");
  // The button's count of three relies on the order in which the dialogs were stacked; opening the
  // backup dialog from elsewhere would need another count.
  QWidget* box = backupResultBox(headline, detail, [] {
    // This box, the backup dialog and the settings dialog under them.
    for (int i = 0; i < 3; ++i) dismissTopDialog();
  });
  backupShowDialog(box, true);
  return box;
}

BackupDialog::BackupDialog(double width, double height, BackupDialogContext context, QWidget* parent)
    : PublicDialogWidget(
          backupDialogBody(), QStringLiteral("setting_BackupRecovery"),
          [&] {
            PublicDialogArgs a;
            a.width = width;
            a.height = height;
            a.bgColor = QColor(0xF5, 0xF5, 0xF5);
            return a;
          }(),
          parent),
      context_(std::move(context)) {
  setObjectName(QStringLiteral("backupDialog"));
  // The tiles go into the widget made by backupDialogBody(), found by its object name; a changed
  // name there would leave this layout without its parent.
  auto* row = new QHBoxLayout(bodyBox()->findChild<QWidget*>(QStringLiteral("backupBody")));
  row->setContentsMargins(0, 0, 0, 0);
  backupTile_ = new BackupTile(backupTilePicture(), QStringLiteral("backup"), QStringLiteral("backup_text"), [this] {
    if (busy_) return;
    // The coroutine starts at once and goes on after this handle is destroyed at the end of the
    // callback. Nobody awaits it, so it reports its own failures.
    auto flow = runBackup();
    Q_UNUSED(flow);
  });
  backupTile_->setObjectName(QStringLiteral("backupTile"));
  restoreTile_ = new BackupTile(restoreTilePicture(), QStringLiteral("recove"), QStringLiteral("recover_text"), [this] {
    if (busy_) return;
    auto flow = runRestore();
    Q_UNUSED(flow);
  });
  restoreTile_->setObjectName(QStringLiteral("restoreTile"));
  // Three equal stretches share the spare width, leaving the same gap left of, between and right
  // of the tiles.
  row->addStretch(1);
  row->addWidget(backupTile_);
  row->addStretch(1);
  row->addWidget(restoreTile_);
  row->addStretch(1);
}

QCoro::Task<void> BackupDialog::runBackup() {
  if (!context_.picker.savePath) co_return;
  // The suggested name ends in "zip", the only extension runRestore() accepts.
  const std::optional<QString> path = context_.picker.savePath(QStringLiteral("backup.zip"));
  if (!path) co_return;
  // Becomes null if the dialog is destroyed during the await, where a bare "this" would dangle.
  QPointer<BackupDialog> self(this);
  // Raised only after a path was chosen, so the early returns above need not reset it.
  busy_ = true;
  showLoadingLocalize(QStringLiteral("tips_saving"));
  // Copies in the coroutine's frame: after the await the dialog, and context_ with it, may be
  // gone.
  const BackupSources sources = context_.sources;
  const std::function<void(const QString&)> openFolder = context_.openFolder;
  auto written = backup(*path, sources);
  const BackupResult<void> ok = co_await written;
  // Dismissed by its tag, not as the topmost dialog, and before the check of self, so the notice
  // goes away even when the dialog has already been closed.
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!ok) llog().e(QStringLiteral("backup failed: %1").arg(failureText(ok.failure())));
  // A failed backup is never shown as a success.
  if (ok)
    backupSuccessDialog(QFileInfo(*path).absolutePath(), openFolder);
  else
    showToastLocalize(QStringLiteral("backup_file_error"));
  // The box or toast above needs no member of the dialog; everything after this line does.
  if (!self) co_return;
  // Cleared before the signal, so a receiver already sees busy() as false. A cancelled file choice
  // sends no signal at all.
  busy_ = false;
  emit flowEnded();
}

QCoro::Task<void> BackupDialog::runRestore() {
  if (!context_.picker.openPath) co_return;
  const std::optional<QString> path = context_.picker.openPath();
  if (!path) {
    // Unlike runBackup(), where a cancelled choice leaves the dialogs as they are, cancelling here
    // also closes the topmost one.
    dismissTopDialog();
    co_return;
  }
  QPointer<BackupDialog> self(this);
  busy_ = true;
  showLoadingLocalize(QStringLiteral("recover_loding"));
  const QString name = QFileInfo(*path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the part after the last dot counts: "a.b.zip" gives "zip". A name without a dot is taken
  // whole, so "notes" is refused as "notes".
  const QString extension = dot < 0 ? name : name.mid(dot + 1);
  // Stays empty both for a wrong extension and for a failed restore, so the two end in the same
  // toast; only the failed restore is logged.
  std::optional<RestoreReport> report;
  if (extension == QLatin1String("zip")) {
    const BackupSources sources = context_.sources;
    // The translated word becomes the prefix of each restored template's name, joined with an
    // underscore, which tells the copies from the templates already there.
    auto run = restoreBackup(*path, controlsMessage(QStringLiteral("recove")), sources);
    if (const BackupResult<RestoreReport> restoredNow = co_await run; restoredNow)
      report = *restoredNow;
    else
      llog().e(QStringLiteral("restore failed: %1").arg(failureText(restoredNow.failure())));
  }
  const bool restored = report.has_value();
  // The reload hook lives in context_, so it may be used only while the dialog exists. It is
  // called before the loading notice is taken away.
  if (restored && self) {
    if (context_.reloadLocalTemplates)
      context_.reloadLocalTemplates();
    else if (TemplateLibraryScope* library = TemplateLibraryScope::instance())
      library->local().reloadData();
  }
  dismissDialog(QString::fromLatin1(kLoadingTag));
  // A restore that left something out still counts as restored; the box tells the two apart by the
  // report.
  if (restored)
    recoverSuccessDialog(*report);
  else
    showToastLocalize(QStringLiteral("recover_failed"));
  llog().d(QString::fromUtf8("还原模板数据 结束"));
  // As in runBackup(), a dialog destroyed meanwhile gets neither the flag reset nor the signal.
  if (!self) co_return;
  busy_ = false;
  emit flowEnded();
}
