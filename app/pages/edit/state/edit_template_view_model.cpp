/*
 * Holds an open document's template as one value that updateModel() replaces whole, and derives
 * the label rectangle and printable area from it. The two save coroutines copy that value first,
 * then make the folder, write the files and enter the template in its box last. They can outlast
 * the view model, so after a wait they work on their local copies or check a QPointer. A failing
 * step returns a TemplateSaveFailure, which SaveUndo passes on after rolling back; a finished save
 * is announced through EditGlobalScope's box signals.
 */
#include "app/pages/edit/state/edit_template_view_model.h"

#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/template_files.h"
#include "app/net/net_file_download.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_global_scope.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/render/board_zoom.h"
#include "app/render/image_tool.h"
#include "app/render/label_renderer.h"
#include "app/store/kesto_manager.h"
#include "platform/console/console.h"

#include <qcoro/qcoronetworkreply.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

// Named, not anonymous: the save coroutines' frames hold it.
namespace template_save_detail {
// What a failed save puts back: the folder it made goes, the state it gave
// the view model goes back to what it was.
struct SaveUndo {
  QString folder;
  bool madeFolder = false;
  QPointer<EditTemplateViewModel> vm;
  std::optional<TemplateModel> state;
  // Returns the failure it was given, so a coroutine can roll back and report in one co_return. A
  // folder that existed before the save has madeFolder false and is kept with its contents. The
  // QPointer is null once the document has closed, and then only the folder is handled.
  platform::Failure<TemplateSaveFailure> operator()(const platform::Failure<TemplateSaveFailure>& why) const {
    if (madeFolder) QDir(folder).removeRecursively();
    if (vm && state) vm->updateModel(*state);
    llog().e(QStringLiteral("template not saved: ") + failureText(why));
    return why;
  }
};
}  // namespace template_save_detail

namespace {

constexpr double kTemplateDotsPerMM = 203 / 25.4;

QString templateBaseDir(const TemplateStorage& storage, bool history) {
  if (history) return storage.historyDir.isEmpty() ? FileTool::instance().templateHistoryDirPath() : storage.historyDir;
  return storage.templateDir.isEmpty() ? FileTool::instance().templateDirPath() : storage.templateDir;
}

// QSaveFile writes to a temporary file and replaces the target in commit(). The conditions stop at
// the first failure, so a short write never reaches commit() and an earlier file at this path
// stays as it was.
TemplateSaveResult<void> templateWriteFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return platform::failure(TemplateSaveFailure::fileNotWritten, {path, file.errorString()});
  return {};
}

QString templateUpdateTime(const QDateTime& now) { return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

QString templateFolderOrNew(const QString& name) { return isTemplateFolderName(name) ? name : randomSHA1(); }

}  // namespace

QString failureText(const platform::Failure<TemplateSaveFailure>& failure) {
  // The argument numbers follow the order in which the failing step listed them: fileNotWritten
  // carries the path as 0 and the system's message as 1. There is no default case; a value outside
  // the enum falls through to the throw.
  switch (failure.kind) {
    case TemplateSaveFailure::folderNotMade: return QStringLiteral("cannot create the folder ") + failure.arg(0);
    case TemplateSaveFailure::fileNotWritten:
      return QStringLiteral("cannot write %1: %2").arg(failure.arg(0), failure.arg(1));
    case TemplateSaveFailure::filesNotCopied: return failure.arg(0);
    case TemplateSaveFailure::documentClosed: return QStringLiteral("the document was closed during the save");
    case TemplateSaveFailure::boxRefused: return QStringLiteral("the %1 box write failed").arg(failure.arg(0));
    case TemplateSaveFailure::addressRefused:
      return QStringLiteral("only http and https addresses are fetched, not '%1'").arg(failure.arg(0));
    case TemplateSaveFailure::previewNotFetched: return QStringLiteral("download failed: ") + failure.arg(0);
  }
  throw std::logic_error("unknown template save failure");
}

EditTemplateViewModel::EditTemplateViewModel(const TemplateModel& model, QObject* parent)
    : QObject(parent), state_(model) {}

void EditTemplateViewModel::updateModel(const TemplateModel& model) {
  state_ = model;
  emit changed();
}

// Each axis is overridden on its own, and -1 means not overridden. With appointedLeft_ at 12 and
// appointedTop_ at -1, the rectangle starts at x 12 and keeps its own y; the size never changes.
QRectF EditTemplateViewModel::getLabelBgRect() const {
  QRectF rect = state_.getLabelBgRect();
  if (appointedLeft_ != -1) rect.moveLeft(appointedLeft_);
  if (appointedTop_ != -1) rect.moveTop(appointedTop_);
  return rect;
}

double EditTemplateViewModel::getLabelScaleZoomInBoard(std::optional<QSizeF> editorSize) const {
  // The leading :: selects the free functions; without it the name would find this member, which
  // hides them.
  return (editorSize ? ::getLabelScaleZoomInBoard(state_, *editorSize) : ::getLabelScaleZoomInBoard(state_)).scale;
}

void EditTemplateViewModel::updateAppointedLT(std::optional<double> left, std::optional<double> top) {
  appointedLeft_ = left.value_or(-1);
  appointedTop_ = top.value_or(-1);
}

QRectF EditTemplateViewModel::getEffectivePrintingRect() const {
  // The cached rectangle is kept with the template it was computed from, and a state_ that no
  // longer equals that template causes a new computation.
  if (!effective_ || !(effective_->first == state_))
    effective_ = std::pair{state_, getEffectiveRect(state_, EditGlobalScope::instance().printerModels())};
  return effective_->second;
}

// Works in printer axes and maps back to label axes at the end. Here a is the side across the
// print width and b the side along the feed: for rotation 0 or 180, a is the label's height and b
// its width, otherwise the reverse. An unknown printer or a missing lookup gives an empty
// rectangle.
QRectF EditTemplateViewModel::getEffectiveRect(const TemplateModel& model, const PrinterModelLookup* printers) {
  const std::optional<PrinterInfoModel> printer = printers ? printers->getPrinterInfoModel(model.device) : std::nullopt;
  if (!printer) return {};
  const QSizeF dots = model.getLabelSize();
  const QSizeF mm = model.getLabelSizeMM();
  const bool upright = model.rotation == 0 || model.rotation == 180;
  const double a = upright ? dots.height() : dots.width();
  const double b = upright ? dots.width() : dots.height();
  const double aMM = upright ? mm.height() : mm.width();
  const double bMM = upright ? mm.width() : mm.height();

  // The printed width is the smaller of the printer's limit and the label, centred on a. With a
  // limit of 48 mm and a label side of 60 mm that is 480 dots, pw is about 383.6 and left about
  // 48.2.
  const double pw = std::min(printer->maxWidth, aMM) * kTemplateDotsPerMM;
  const double left = (a - pw) / 2;
  const double right = left + pw;
  // c is the total unprinted length along b, half at each end. A unit other than mm is read as a
  // percentage: with b at 400 dots and a value of 10, c is 40, top 20 and bottom 380.
  const double c = printer->effectivePrintingHeightUnit == QStringLiteral("mm")
                       ? printer->effectivePrintingHeightValue * kTemplateDotsPerMM
                       : b * printer->effectivePrintingHeightValue / 100;
  double top = c / 2;
  double bottom = b - c / 2;
  // A table row for exactly this label length replaces the margins from c, and the first match
  // wins. With b at 400 dots and a printHeight of 40 mm, h is about 319.7, so top is about 40.2
  // and bottom about 359.8. Without a match the values above stand.
  for (const PrintingHeightList& row : printer->printingHeightList) {
    if (row.labelHeight != bMM) continue;
    const double h = row.printHeight * kTemplateDotsPerMM;
    top = (b - h) / 2;
    bottom = top + h;
    break;
  }
  // For an upright label the feed runs along x, so top and bottom become x coordinates and left
  // and right become y.
  if (upright) return QRectF(QPointF(top, left), QPointF(bottom, right));
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TemplateModel EditTemplateViewModel::getTemplateModel(const EditAllRibbon* allRibbonProvider) const {
  TemplateModel copy = state_.copyWith({.localUUID = uuidV4()});
  if (allRibbonProvider) copy.ribbonData = allRibbonProvider->getRibbonData();
  return copy;
}

TemplateSaveResult<QString> EditTemplateViewModel::getDirPath(const QString& directoryName, bool isHistory) {
  QString name = directoryName;
  // Only a call without a name may change the state: a missing or unusable folder name is replaced
  // by a new one and published through changed(). A given name leaves the state alone but must
  // pass the folder name check, otherwise this throws instead of returning a failure.
  if (name.isEmpty()) {
    name = templateFolderOrNew(state_.localDirectoryName);
    if (name != state_.localDirectoryName) updateModel(state_.copyWith({.localDirectoryName = name}));
  } else if (!isTemplateFolderName(name)) {
    throw std::invalid_argument("not a template folder name");
  }
  const QString base = templateBaseDir(EditGlobalScope::instance().storage(), isHistory);
  const QString path = QDir(base).filePath(name);
  if (!QDir().mkpath(path)) return platform::failure(TemplateSaveFailure::folderNotMade, {path});
  llog().d(QStringLiteral("保存的模板文件夹 :") + name);
  return path;
}

QString EditTemplateViewModel::existingDirPath() const {
  if (!isTemplateFolderName(state_.localDirectoryName)) return {};
  return QDir(templateBaseDir(EditGlobalScope::instance().storage(), false)).filePath(state_.localDirectoryName);
}

// Three cases share this path. A plain save keeps folder d, or gets a new one if it has none.
// Saving a print-history copy (localStorageType 1) and saving under a new name both take a new
// folder f and set c to the old folder, whose files are then copied. If both apply, f is drawn
// twice and the second wins, while c is the same either way.
QCoro::Task<TemplateSaveResult<TemplateModel>> EditTemplateViewModel::saveTemplateToDB(SaveArgs args) {
  const QPointer<EditTemplateViewModel> self(this);
  const TemplateStorage storage = EditGlobalScope::instance().storage();
  const TemplateModel s = state_;
  const QString d = isTemplateFolderName(s.localDirectoryName) ? s.localDirectoryName : QString();
  const qint64 t = s.localStorageType;
  // Kept aside because r's preview is blanked below, while the old address is still needed to
  // fetch the picture.
  const QString p = s.preview;
  QString f = d.isEmpty() ? randomSHA1() : d;
  const QDateTime now = QDateTime::currentDateTime();
  const QString e =
      args.allRibbonProvider ? args.allRibbonProvider->getRibbonData() : args.ribbonData.value_or(QString());

  TemplateModel r = s.copyWith({.preview = QString(),
                                .ribbonData = e,
                                .updateTime = templateUpdateTime(now),
                                .updateTimeStamp = now.toMSecsSinceEpoch(),
                                .version = 6,
                                .localShareID = QString(),
                                .localDirectoryName = f,
                                .localStorageType = 0});
  r.localTemplateID = std::nullopt;
  QString c;
  if (t == 1) {
    f = randomSHA1();
    r = r.copyWith({.localUUID = uuidV4(), .localDirectoryName = f, .localHistoryPrintNum = 0});
    r.localHistoryPrintDevice = std::nullopt;
    c = d;
  }
  if (args.newName) {
    f = randomSHA1();
    r = r.copyWith({.id = 0, .name = *args.newName, .localUUID = uuidV4(), .localDirectoryName = f});
    c = d;
    llog().d(QStringLiteral("新模板 localUUID :") + r.localUUID);
  }
  llog().d(QStringLiteral("directoryName :") + f);

  // The folder and its files go first and the box entry last, so a failure
  // on the way leaves no entry without its folder; a folder made here goes
  // again and the board's state goes back to what it was.
  KestoManager& kesto = *storage.kesto;
  // Decided once, before the first wait, and used to the end: it chooses between updating and
  // adding the box entry, and whether the open state is replaced now and restored on failure.
  const bool had = kesto.checkHasTemplateModel(f);
  if (!had) updateModel(r);
  const QString g = QDir(templateBaseDir(storage, false)).filePath(f);
  // Has to be read before getDirPath(), which creates the folder; afterwards it would exist in
  // every case and a failed save would never remove it.
  const bool fresh = !QFileInfo::exists(g);
  const template_save_detail::SaveUndo failed{
      .folder = g, .madeFolder = fresh, .vm = self, .state = had ? std::nullopt : std::optional(s)};
  if (const TemplateSaveResult<QString> made = getDirPath(f); !made) co_return failed(made.failure());
  if (!c.isEmpty()) {
    // The source lies in the history directory when the open template is a print-history copy,
    // otherwise in the template directory; the target is in the template directory either way.
    auto copying = FileToolEX::copyDirectory(QDir(templateBaseDir(storage, t == 1)).filePath(c), g);
    if (const FileToolResult<void> copied = co_await copying; !copied)
      co_return failed(platform::failure(TemplateSaveFailure::filesNotCopied, {failureText(copied.failure())}));
  }
  // The names follow the folder: a copy never names its original's files.
  const TemplateModel followed = followTemplateFolder(r, g);
  const bool moved = !(followed == r);
  if (moved) {
    r = followed;
    if (!had && self) updateModel(r);
  }
  co_await appDelay(1000);
  // The document may have closed during the waits above. The preview step below reads state_ and
  // getLabelBgRect() directly, and nothing suspends between this check and those reads.
  if (!self) co_return failed(platform::failure(TemplateSaveFailure::documentClosed));
  if (const TemplateSaveResult<void> w =
          templateWriteFile(QDir(g).filePath(QStringLiteral("template.json")), templateModelToJson(r).toUtf8());
      !w)
    co_return failed(w.failure());
  if (args.imageData) {
    // A very large label's canvas is captured at a smaller ratio: the cut follows it.
    const double ratio = render::LabelRenderer::captureRatio(state_.getLabelBoardExpansionUISize(), 1.0);
    // The captured image is ratio times the board size, so the label rectangle is scaled to match.
    // At ratio 0.5, a label at (100, 40) of 400 by 200 is cut at (50, 20) with 200 by 100. If
    // cropping yields nothing, no preview is written and the save goes on.
    const QRectF label = getLabelBgRect();
    const std::optional<QByteArray> preview = ImageTool::cropImage(
        *args.imageData, QRectF(label.topLeft() * ratio, label.size() * ratio), std::nullopt, kLabelRadius());
    if (preview)
      if (const TemplateSaveResult<void> w =
              templateWriteFile(QDir(g).filePath(QStringLiteral("preview.png")), *preview);
          !w)
        co_return failed(w.failure());
  } else if (p.startsWith(QStringLiteral("http"))) {
    auto fetching = downloadImage(QDir(g).filePath(QStringLiteral("preview.png")), p);
    if (const TemplateSaveResult<void> got = co_await fetching; !got) co_return failed(got.failure());
  }

  const KestoWrite write = had ? kesto.updateTemplateModel(r) : kesto.addTemplateModel(r);
  if (!co_await write.written()) co_return failed(platform::failure(TemplateSaveFailure::boxRefused, {"template"}));
  emit EditGlobalScope::instance().templateBoxChanged();
  // Saved: the open board's pictures follow the folder now (a save-as
  // reopens the board; a saved print-history copy stays open under its new
  // folder). Before, a failed save would have left them in a removed folder.
  if (moved && args.allRibbonProvider && self)
    for (const RibbonElementPtr& v : args.allRibbonProvider->state()) {
      const QString was = v->content()->pictureSource();
      const QString next = followTemplateFolderName(was, g);
      if (next == was) continue;
      // A null result means there is no content to swap in, and the element keeps what it has.
      // Otherwise updateContent() emits contentChanged(), so watchers see the new source.
      if (RibbonContentPtr content = v->content()->withPictureSource(next)) v->updateContent(content);
    }
  co_return r;
}

// Records a print without changing the open template's state. The elements come from
// state_.ribbonData, since no element list is read here. No member is used after the first
// co_await, so the copy can finish even if the document closes meanwhile.
QCoro::Task<TemplateSaveResult<void>> EditTemplateViewModel::saveTemplateHistoryToDB(
    std::optional<QByteArray> preview, qint64 printNum, std::optional<QString> printerName) {
  const TemplateStorage storage = EditGlobalScope::instance().storage();
  const TemplateModel s = state_;
  const QString d = isTemplateFolderName(s.localDirectoryName) ? s.localDirectoryName : QString();
  const QString h = randomSHA1();
  llog().d(QStringLiteral("保存打印历史 directoryName :") + h);
  const QDateTime now = QDateTime::currentDateTime();
  TemplateModel q = s.copyWith({.id = 0,
                                .updateTime = templateUpdateTime(now),
                                .updateTimeStamp = now.toMSecsSinceEpoch(),
                                .version = 6,
                                .localUUID = uuidV4(),
                                .localDirectoryName = h,
                                .localStorageType = 1,
                                .localHistoryPrintNum = printNum,
                                .localHistoryPrintTimeMillis = QDateTime::currentMSecsSinceEpoch()});
  q.localHistoryPrintDevice = printerName;
  q.localTemplateID = std::nullopt;
  const TemplateSaveResult<QString> made = getDirPath(h, true);
  if (!made) co_return made.failure();
  const QString& path = *made;
  // The folder is new: a copy that fails on the way leaves none behind.
  const template_save_detail::SaveUndo failed{.folder = path, .madeFolder = true, .vm = {}, .state = {}};
  // Files are copied only from the template directory. A state that is itself a print-history
  // copy, or has no usable folder name, gets a folder with just the files written below.
  if (!d.isEmpty() && s.localStorageType != 1) {
    auto copying = FileToolEX::copyDirectory(QDir(templateBaseDir(storage, false)).filePath(d), path);
    if (const FileToolResult<void> copied = co_await copying; !copied)
      co_return failed(platform::failure(TemplateSaveFailure::filesNotCopied, {failureText(copied.failure())}));
  }
  // The copy names its own folder's files; so does the record in the box.
  q = followTemplateFolder(q, path);
  if (const TemplateSaveResult<void> w =
          templateWriteFile(QDir(path).filePath(QStringLiteral("template.json")), templateModelToJson(q).toUtf8());
      !w)
    co_return failed(w.failure());
  if (preview)
    if (const TemplateSaveResult<void> w =
            templateWriteFile(QDir(path).filePath(QStringLiteral("preview.png")), *preview);
        !w)
      co_return failed(w.failure());
  const KestoWrite write = storage.kesto->addTemplateHistoryModel(q);
  if (!co_await write.written()) co_return failed(platform::failure(TemplateSaveFailure::boxRefused, {"history"}));
  llog().d(QStringLiteral("模板打印历史 DB 保存成功"));
  emit EditGlobalScope::instance().historyBoxChanged();
  co_return {};
}

// The strings are taken by value, so they live in the coroutine's frame across the download. The
// scheme check comes before any request: a relative address such as img.png has an empty scheme
// and is refused.
QCoro::Task<TemplateSaveResult<void>> downloadImage(QString path, QString url, int timeoutMs) {
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
    co_return platform::failure(TemplateSaveFailure::addressRefused, {scheme});
  // Within the picture cap and deadline; the address's query may carry a
  // signature, so the reason names no address.
  NetDownloadLimits limits = netDownloadLimits(NetDownloadKind::picture);
  // The caller's time-out replaces only the idle limit; the other limits stay as set for pictures.
  limits.idle = std::chrono::milliseconds(timeoutMs);
  QCoro::Task<NetDownloadResult> pending = netDownloadBytes(address, limits);
  const NetDownloadResult got = co_await std::move(pending);
  if (!got) co_return platform::failure(TemplateSaveFailure::previewNotFetched, {failureText(got.failure())});
  if (const TemplateSaveResult<void> written = templateWriteFile(path, got->body); !written) co_return written;
  platform::consolePrint(QStringLiteral("图片下载完成！"));
  co_return {};
}
