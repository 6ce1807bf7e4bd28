/*
 * Lists a user's spreadsheets and turns the chosen one into a path on disk for a callback. The
 * view model merges cloud rows with the rows of the local box and emits changed when the list
 * changes; the picker answers by rebuilding its row views and OK button. A double tap, OK and a
 * file added from disk all end in userExcel, which closes the picker before it calls back. The
 * slow steps are coroutines, so a QPointer taken before an await tells afterwards whether the
 * object still exists. excelPickerForUser must run before a picker is built, because the view
 * model subscribes to user changes in its constructor.
 */
#include "app/pages/edit/excel/excel_file_pick.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/file_dialog_folder.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/excel/excel_cloud.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/excel_widgets.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// One environment for the whole run, built on first use and handed out by reference, so a change
// to it is seen by the next call that reads it.
ExcelPickerEnv& excelPickerEnv() {
  static ExcelPickerEnv env;
  return env;
}

// The lambdas hold a QPointer: once the user object is gone the token reads as empty and sign-in
// does nothing. The token is fetched on each call and not kept, so a sign-in takes effect without
// installing the environment again.
void excelPickerForUser(UserInfoViewModel& user) {
  QPointer<UserInfoViewModel> u(&user);
  auto& env = excelPickerEnv();
  env.accessToken = [u] { return u ? u->model().accessToken : QString(); };
  env.showSignIn = [u] {
    if (u) loginDialog(*u, true);
  };
  env.watchUser = [u](QObject* context, std::function<void()> changed) {
    // The connection is bound to `context` and ends by itself when that object is destroyed.
    if (u) QObject::connect(u, &UserInfoViewModel::changed, context, std::move(changed));
  };
}

namespace {

// An environment without an accessToken function counts as signed out.
QString token() {
  const auto& env = excelPickerEnv();
  return env.accessToken ? env.accessToken() : QString();
}

void newestFirst(QList<CloudExcelItem>& rows) {
  // Stable, so rows with equal timestamps keep their order when the list is sorted again.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const CloudExcelItem& a, const CloudExcelItem& b) { return a.timestamp > b.timestamp; });
}

// A local row stores no path. It is rebuilt from the folder and originalName, so that name must be
// the one the file has in the folder.
QString localPath(const CloudExcelItem& row) { return fileTool().excelDirPath() + "/" + row.originalName; }

void logFailure(const QString& why) { llog().d(QStringLiteral("打开excel异常 ") + why); }

void handOver(const std::function<void(QString)>& onPicked, const QString& path) {
  // A row can outlast its file, for example when the file was removed from the folder by hand, so
  // the path is checked before the caller gets it.
  if (!QFileInfo::exists(path)) {
    showToastLocalize(QStringLiteral("fileNoExistBad"));
    return;
  }
  if (onPicked) onPicked(path);
}

}  // namespace

QString excelRowSizeText(const CloudExcelItem& row) {
  if (row.fileSize) return QString::number(*row.fileSize) + QStringLiteral(" KB");
  // Bytes are divided by 1000, not 1024, and rounded to two decimals: 12346 gives 12.346, times
  // 100 is 1234.6, rounded 1235, so 12.35 KB.
  const double kb = std::round(double(row.size) / 1000.0 * 100.0) / 100.0;
  return ExcelTool::decimalText(kb) + QStringLiteral(" KB");
}

// ---- view model

ExcelFileViewModel::ExcelFileViewModel() {
  // Signed in while the picker is open: the list again from page 1. The
  // half-millisecond wait is the clock's shortest, 1 ms.
  if (const auto& watch = excelPickerEnv().watchUser) {
    // The picker may close during the wait, hence the QPointer. A change that leaves no token,
    // such as a sign-out, does not reload.
    QPointer<ExcelFileViewModel> self(this);
    watch(this, [self] {
      if (token().isEmpty()) return;
      AppTimer::instance().singleShot(1, [self] {
        if (self) self->updateSelectTypeModel();
      });
    });
  }
}
ExcelFileViewModel::~ExcelFileViewModel() = default;

KestoManager& ExcelFileViewModel::boxes() const {
  return excelPickerEnv().boxes ? *excelPickerEnv().boxes : KestoManager::instance();
}

std::optional<CloudExcelItem> ExcelFileViewModel::chosen() const {
  for (const auto& r : rows_)
    if (r.select) return r;
  return std::nullopt;
}

// Signed out gives an empty page without a request; loadNextPage then still adds the local rows.
QCoro::Task<QList<CloudExcelItem>> ExcelFileViewModel::loadData(qint64 page) {
  const QString t = token();
  if (t.isEmpty()) co_return {};
  co_return co_await excelCloud().getExcelList(page, t);
}

// Remembers the generation before waiting. If updateSelectTypeModel has raised it meanwhile, the
// answer belongs to a list already thrown away and is dropped. page_ moves on only after an answer
// was accepted.
QCoro::Task<void> ExcelFileViewModel::loadNextPage() {
  QPointer<ExcelFileViewModel> self(this);
  const qint64 generation = generation_;
  try {
    QList<CloudExcelItem> rows = co_await loadData(page_);
    // `self` is tested first, because generation_ is a member and cannot be read once the object
    // is gone.
    if (!self || generation != generation_) co_return;
    // The box gives its local rows all at once, so they join page 1 only; added to later pages
    // they would appear again.
    if (page_ == 1) rows += boxes().getAllExcelItemModel();
    ++page_;
    // This id names a row within the list only and is new at each load. Selection and row views
    // find rows by it, since local and cloud rows are otherwise identified by different fields.
    for (auto& r : rows) r = r.copyWith({.listViewId = uuidV4()});
    newestFirst(rows);
    rows_ += rows;
    loaded_ = true;
    lastPage_ = rows.size() < kExcelPageSize;
    emit changed();
  } catch (const std::exception& e) {
    // A programming error (the failures of the list come back empty): the
    // rows already shown stay, and the log keeps why.
    llog().e(QStringLiteral("excel list page: ") + QString::fromUtf8(e.what()));
  }
}

// The generation is raised first, so a page still on its way cannot land in the emptied list.
// changed goes out before the load, so the old rows vanish at once and not only when the answer
// arrives.
QCoro::Task<void> ExcelFileViewModel::updateSelectTypeModel() {
  ++generation_;
  page_ = 1;
  rows_.clear();
  loaded_ = false;
  lastPage_ = false;
  emit changed();
  co_await loadNextPage();
}

// Applies the given changes to a copy in the order add, delete, select, then sorts it and emits
// changed once. Without arguments it sorts and announces the rows as they are. Before a first page
// or an added file has set loaded_, it does nothing.
void ExcelFileViewModel::sortRefreshAllData(std::optional<CloudExcelItem> addModel,
                                            std::optional<CloudExcelItem> deleteModel,
                                            std::optional<CloudExcelItem> selectModel) {
  if (!loaded_) return;
  QList<CloudExcelItem> rows = rows_;
  if (addModel) rows << *addModel;
  if (deleteModel) {
    // Local rows match by file name, cloud rows by id. Testing isLocalFile on both sides keeps a
    // cloud row of the same name from going with the local one.
    const CloudExcelItem d = *deleteModel;
    rows.removeIf([&](const CloudExcelItem& r) {
      return d.isLocalFile ? (r.isLocalFile && r.originalName == d.originalName) : (!r.isLocalFile && r.id == d.id);
    });
  }
  // The tapped row is flipped and the others are cleared, so at most one stays chosen. With A
  // chosen, tapping B leaves only B; tapping B again leaves none.
  if (selectModel) {
    for (auto& r : rows)
      r = r.copyWith({.select = r.listViewId == selectModel->listViewId ? !selectModel->select : false});
  }
  newestFirst(rows);
  rows_ = rows;
  lastPage_ = true;
  emit changed();
}

namespace {
// Each step of adding a file that fails is logged and told the same way.
std::optional<CloudExcelItem> refusePickedFile(const QString& why) {
  logFailure(why);
  showToastLocalize(QStringLiteral("openExcelError"));
  return std::nullopt;
}
}  // namespace

// Checks that the file can be read, makes the folder and copies the file before anything is
// recorded, so a failed step leaves no row in the box or the list.
QCoro::Task<std::optional<CloudExcelItem>> ExcelFileViewModel::addLocalFile(QString path) {
  QPointer<ExcelFileViewModel> self(this);
  if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
    co_return refusePickedFile(QStringLiteral("cannot open %1: %2").arg(path, probe.errorString()));
  const QString folder = fileTool().excelDirPath();
  if (!makeFolderPath(folder)) co_return refusePickedFile(QStringLiteral("cannot make ") + folder);
  const FileToolResult<QString> copied = co_await FileToolEX::copyFile(path, folder);
  if (!copied) co_return refusePickedFile(failureText(copied.failure()));
  const QString& copy = *copied;
  // A copy reported as done is still checked on disk, as the row would otherwise point at nothing.
  if (copy.isEmpty() || !QFileInfo::exists(copy)) co_return refusePickedFile(QStringLiteral("copy failed: ") + path);
  CloudExcelItem row;
  // The copy's name, not the picked file's: localPath builds the path from it, and the copy may
  // have been renamed to avoid a clash.
  row.originalName = QFileInfo(copy).fileName();
  row.size = QFileInfo(path).size();
  row.timestamp = QDateTime::currentMSecsSinceEpoch();
  row.isLocalFile = true;
  row.kestoId = uuidV4();
  if (!self) co_return std::nullopt;
  boxes().addExcelItem(row);
  // Only the list's copy gets a list id; the row in the box and the returned one are stored
  // without it.
  rows_ << row.copyWith({.listViewId = uuidV4()});
  loaded_ = true;
  sortRefreshAllData();
  co_return row;
}

// Uploads first and removes the local file and its row only after a cloud row has come back, so a
// failed upload leaves the local one in place. Rows already in the cloud are refused.
QCoro::Task<std::optional<CloudExcelItem>> ExcelFileViewModel::uploadExcel(CloudExcelItem row) {
  if (!row.isLocalFile) co_return std::nullopt;
  const QString path = localPath(row);
  if (!QFileInfo::exists(path)) {
    showToastLocalize(QStringLiteral("fileNoExistBad"));
    co_return std::nullopt;
  }
  QPointer<ExcelFileViewModel> self(this);
  std::optional<CloudExcelItem> cloud = co_await excelCloud().uploadExcel(path);
  if (!cloud || !self) co_return cloud;
  co_await deleteItem(row);
  if (self) sortRefreshAllData(cloud->copyWith({.listViewId = uuidV4()}));
  co_return cloud;
}

QCoro::Task<CloudFileResult> ExcelFileViewModel::downExcel(CloudExcelItem row) {
  co_return co_await excelCloud().downExcel(row, token());
}

// A local row loses its box entry, its file and its place in the list without waiting. A cloud row
// leaves the list only after the server call, and stays when that returns -1.
QCoro::Task<void> ExcelFileViewModel::deleteItem(CloudExcelItem row) {
  if (row.isLocalFile) {
    boxes().deleteExcelItem(row.kestoId);
    QFile::remove(localPath(row));
    sortRefreshAllData(std::nullopt, row);
    co_return;
  }
  QPointer<ExcelFileViewModel> self(this);
  const qint64 result = co_await excelCloud().delExcel(row.id);
  if (self && result != -1) sortRefreshAllData(std::nullopt, row);
}

// ---- the picker

namespace {

// One row: taps go through the double-tap decider from the press on.
class ExcelFileRow : public QWidget {
 public:
  ExcelFileRow(std::function<void()> onPress, QWidget* parent = nullptr)
      : QWidget(parent), onPress_(std::move(onPress)) {
    setFixedHeight(int(uiRatio(70)));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onPress_) onPress_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // At least one pixel wide, so the separator does not thin out at small scales.
    p.setPen(QPen(kColorGreyE8E8E8, std::max(1.0, uiRatio(0.5))));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }

 private:
  std::function<void()> onPress_;
};

}  // namespace

ExcelFilePick::ExcelFilePick(std::function<void(QString)> onPicked, QWidget* parent)
    : QWidget(parent), onPicked_(std::move(onPicked)), vm_(std::make_unique<ExcelFileViewModel>()) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(int(uiRatio(20)), int(uiRatio(20)), int(uiRatio(20)), 0);
  col->setSpacing(0);

  auto* listBox = new QWidget;
  listBox->setObjectName("excelPickList");
  listBox->setStyleSheet(QStringLiteral("#excelPickList{background:white;border-radius:%1px;}").arg(int(uiRatio(6))));
  listBox->setFixedHeight(int(uiRatio(500)));
  auto* listCol = new QVBoxLayout(listBox);
  listCol->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("background:transparent;"));
  auto* inner = new QWidget;
  rows_ = new QVBoxLayout(inner);
  rows_->setContentsMargins(int(uiRatio(20)), 0, int(uiRatio(20)), 0);
  rows_->setSpacing(0);
  // The trailing stretch keeps the rows at the top; rebuildRows inserts new rows in front of it.
  rows_->addStretch(1);
  scroll->setWidget(inner);
  listCol->addWidget(scroll);
  placeholder_ = new QWidget(listBox);
  auto* ph = new QVBoxLayout(placeholder_);
  ph->addStretch(1);
  ph->addWidget(nullBoxWidget({.imageName = QString(), .title = QStringLiteral("pleaseUploadFile"), .width = 400}), 0,
                Qt::AlignCenter);
  ph->addStretch(1);
  listCol->addWidget(placeholder_);
  placeholder_->hide();
  col->addWidget(listBox);

  auto* bottom = new QWidget;
  bottom->setFixedHeight(int(uiRatio(80)));
  auto* bar = new QHBoxLayout(bottom);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(int(uiRatio(20)));
  // Three lines of 14 units fit the bar's 80: the longer languages need
  // them beside the two buttons.
  auto* formats = new TextLocalize(QStringLiteral("supportedFileFormatsXlsXlsxCsv"),
                                   {.color = kGrayTextColor, .fontSize = 14, .maxLines = 3});
  auto* xls = new TextLocalize(QStringLiteral("xlsTips"), {.color = kGrayTextColor, .fontSize = 14});
  bar->addWidget(formats, 1);
  bar->addWidget(xls);
  upload_ = excelDialogButton(QStringLiteral("uploadExcel"), false, [this] { pickAndAdd(); });
  bar->addWidget(upload_);
  // OK is replaced at every rebuild; this slot of fixed size keeps the bar from shifting
  // meanwhile.
  okSlot_ = new QWidget;
  okSlot_->setFixedSize(int(uiRatio(200)), int(uiRatio(40)));
  bar->addWidget(okSlot_);
  col->addWidget(bottom);

  // Connected before the load starts, so the first page's signal cannot be missed. The direct call
  // draws the state before any row has arrived.
  connect(vm_.get(), &ExcelFileViewModel::changed, this, &ExcelFilePick::rebuildRows);
  rebuildRows();
  vm_->loadNextPage();
}

ExcelFilePick::~ExcelFilePick() = default;

// isHidden and not isVisible, which is also false while the picker itself is not on screen.
bool ExcelFilePick::showsPlaceholder() const { return !placeholder_->isHidden(); }

// Old views go through deleteLater because a press on one of them may have started this rebuild.
void ExcelFilePick::rebuildRows() {
  for (QWidget* w : rowViews_) w->deleteLater();
  rowViews_.clear();
  // A decider may be the caller of this rebuild: it goes after the turn.
  for (auto& t : taps_) retired_.push_back(std::move(t));
  taps_.clear();
  QTimer::singleShot(0, this, [this] { retired_.clear(); });
  const auto& rows = vm_->state();
  for (const auto& r : rows) {
    QWidget* v = rowView(r);
    // count() - 1 is the place of the stretch. With the stretch alone that is 0, and each further
    // row lands behind the one before it, in list order.
    rows_->insertWidget(rows_->count() - 1, v);
    rowViews_ << v;
  }
  // Tied to loaded(), so the empty notice does not flash up while the first page is on its way.
  placeholder_->setVisible(vm_->loaded() && rows.isEmpty());
  // OK follows the chosen row's name.
  const auto chosen = vm_->chosen();
  const bool enabled = chosen && !chosen->originalName.isEmpty();
  // The enabled state is given at construction, so a change of choice needs a new button.
  delete ok_;
  ok_ = excelDialogButton(
      QStringLiteral("button_ok"), true, [this] { userExcel(vm_->chosen()); }, 200, enabled);
  ok_->setParent(okSlot_);
  // A child added to a parent already on screen stays hidden until it is shown.
  ok_->show();
}

QWidget* ExcelFilePick::rowView(const CloudExcelItem& row) {
  const QString id = row.listViewId;
  // The handlers keep the id and look the row up when the tap is decided. They see its present
  // selection, and do nothing if it was removed or the list was reloaded.
  auto find = [this, id]() -> std::optional<CloudExcelItem> {
    for (const auto& r : vm_->state())
      if (r.listViewId == id) return r;
    return std::nullopt;
  };
  auto tap = std::make_unique<DoubleTap>(
      [this, find] {
        if (auto r = find()) vm_->sortRefreshAllData(std::nullopt, std::nullopt, *r);
      },
      [this, find] {
        auto r = find();
        if (!r) return;
        vm_->sortRefreshAllData(std::nullopt, std::nullopt, *r);
        userExcel(r->copyWith({.select = !r->select}));
      },
      kExcelDoubleTapMs);
  // taps_ owns the decider; the row view holds a raw pointer to it.
  DoubleTap* decider = tap.get();
  taps_.push_back(std::move(tap));
  auto* v = new ExcelFileRow([decider] { decider->onTapUp(); });
  auto* line = new QHBoxLayout(v);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(int(uiRatio(10)));
  line->addWidget(new ExcelTickMark(row.select));
  if (!row.isLocalFile) {
    auto* cloud = new ExcelGlyphButton(ExcelGlyph::cloud, kThemeColor, 33, {});
    // Presses pass through to the row, so a tap on the picture or a label counts as a tap on the
    // row.
    cloud->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(cloud);
  }
  auto* name = new TextLocalize(
      QString(), {.fontSize = 16, .maxLines = 2, .notTranslate = row.originalName, .overflow = TextOverflow::ellipsis});
  // The cloud picture takes 33 units and the gap after it 10, so 400 - 43 = 357 keeps the dates of
  // local and cloud rows in line.
  name->setFixedWidth(int(uiRatio(row.isLocalFile ? 400 : 357)));
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(name);
  auto* when = new TextLocalize(
      QString(), {.color = kGrayTextColor,
                  .fontSize = 14,
                  .notTranslate = QDateTime::fromMSecsSinceEpoch(row.timestamp).toString("yyyy-MM-dd HH:mm:ss")});
  when->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(when);
  line->addStretch(1);
  auto* size =
      new TextLocalize(QString(), {.color = kGrayTextColor, .fontSize = 14, .notTranslate = excelRowSizeText(row)});
  size->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(size);
  if (row.isLocalFile) {
    auto* up = new ExcelGlyphButton(ExcelGlyph::upload, Qt::black, 30, [this, row] { uploadRow(row); });
    up->setObjectName("excelRowUpload");
    line->addWidget(up);
  }
  auto* del = new ExcelGlyphButton(ExcelGlyph::remove, Qt::black, 30, [this, row] { askDelete(row); });
  del->setObjectName("excelRowDelete");
  line->addWidget(del);
  return v;
}

void ExcelFilePick::closePicker() {
  if (closed_) return;
  closed_ = true;
  dismissDialog(tag_);
}

// Asks for one file, checks its size before anything is copied, then adds it and uses it at once,
// without a further press on OK.
QCoro::Task<void> ExcelFilePick::pickAndAdd() {
  QPointer<ExcelFilePick> self(this);
  const auto& env = excelPickerEnv();
  const QStringList extensions{"xlsx", "csv", "xls"};
  std::optional<QString> picked;
  if (env.openFile) {
    picked = env.openFile(window(), extensions);
  } else {
    // Joining the extensions with " *." gives the filter "(*.xlsx *.csv *.xls)".
    const QString path = QFileDialog::getOpenFileName(window(), QString(), fileDialogFolder(),
                                                      QStringLiteral("(*.%1)").arg(extensions.join(" *.")));
    rememberFileDialogChoice(path);
    if (!path.isEmpty()) picked = path;
  }
  if (!picked || picked->isEmpty()) co_return;
  // The limit itself passes: 300000 bytes are accepted, 300001 are refused.
  if (QFileInfo(*picked).size() > kExcelFileLimitBytes) {
    showToastLocalize(QStringLiteral("fileLimit300KB"));
    co_return;
  }
  const std::optional<CloudExcelItem> row = co_await vm_->addLocalFile(*picked);
  if (row && self) co_await userExcel(row);
}

// A local row gives its own file, a cloud row the copy found on disk, or else a download. The
// picker closes only once there is a path, so after a failed lookup or download another row can be
// chosen.
QCoro::Task<void> ExcelFilePick::userExcel(std::optional<CloudExcelItem> row) {
  if (!row) {
    showToastLocalize(QStringLiteral("selectFile"));
    co_return;
  }
  QPointer<ExcelFilePick> self(this);
  if (row->isLocalFile) {
    closePicker();
    handOver(onPicked_, localPath(*row));
    co_return;
  }
  auto finding = ExcelTool::getExcelFilePath(row->fileName.value_or(QString()), row->code);
  const FileToolResult<QString> found = co_await finding;
  if (!self) co_return;
  if (!found) {
    // The picker stays usable; the user is told the file cannot be had.
    logFailure(failureText(found.failure()));
    showToastLocalize(QStringLiteral("openExcelError"));
    co_return;
  }
  // An empty path is no failure: it means that no copy is here yet, and the download follows.
  if (!found->isEmpty()) {
    closePicker();
    handOver(onPicked_, *found);
    co_return;
  }
  showLoadingLocalize(QStringLiteral("fileDownloading"));
  auto download = vm_->downExcel(*row);
  const CloudFileResult path = co_await download;
  // The loading box must not stay: a failure is told and the picker stays usable.
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!path) {
    logFailure(failureText(path.failure()));
    showToastLocalize(QStringLiteral("openExcelError"));
    co_return;
  }
  const auto onPicked = onPicked_;
  if (self) self->closePicker();
  if (onPicked) onPicked(*path);
}

// Without a token it opens the sign-in dialog and stops; the upload has to be started again
// afterwards. After the await only locals and free functions are used, so the picker need not
// exist any more.
QCoro::Task<void> ExcelFilePick::uploadRow(CloudExcelItem row) {
  if (token().isEmpty()) {
    if (excelPickerEnv().showSignIn) excelPickerEnv().showSignIn();
    co_return;
  }
  showLoadingLocalize();
  const std::optional<CloudExcelItem> cloud = co_await vm_->uploadExcel(row);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (cloud) showToastLocalize(QStringLiteral("uploadSuccess"));
}

void ExcelFilePick::askDelete(CloudExcelItem row) {
  QPointer<ExcelFilePick> self(this);
  CustomDialogArgs args;
  args.content = QStringLiteral("deleteIrreversible");
  args.height = 200;
  args.onOK = [self, row] {
    if (!self) return;
    // Pointer and row are parameters because a coroutine copies these into its frame. Captures
    // would live in the lambda object, which is gone while the coroutine still waits.
    [](QPointer<ExcelFilePick> s, CloudExcelItem r) -> QCoro::Task<void> {
      showLoadingLocalize();
      if (s) co_await s->vm_->deleteItem(r);
      dismissDialog(QString::fromLatin1(kLoadingTag));
    }(self, row);
  };
  customDialog(std::move(args));
}

ExcelFilePick* excelFilePickDialog(std::function<void(QString)> onPicked) {
  auto* body = new ExcelFilePick(std::move(onPicked));
  PublicDialogArgs args;
  args.width = 1000;
  args.height = 650;
  args.bgColor = kColorGreyF8F8F8;
  args.dialogBgColor = kColorGreyF8F8F8;
  auto* frame = publicDialogWidget(body, QStringLiteral("selectExcelFile"), args);
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    // A fresh tag for each picker, so closing one cannot dismiss another.
    o.tag = QStringLiteral("excelFilePick-") + uuidV4();
    o.clickMaskDismiss = false;
    body->setLayerTag(o.tag);
    layer->showDialog(frame, o);
  }
  return body;
}
