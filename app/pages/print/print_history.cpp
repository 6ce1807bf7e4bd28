/*
 * Shows the stored print records as a paged table with a date filter, and prints a chosen record
 * again. The view model sorts, filters and cuts the records; a new page size, page or date range
 * goes through reloadData, whose signal makes the page rebuild its content from the new state. The
 * row buttons only hand their record to the actions given to the page. For printing again,
 * reprintRecord copies the record, reprintBinding finds, checks and reads its spreadsheet, and
 * then either the print dialog opens or a toast reports the failure. setSheetFiles must have run
 * before a record bound to a spreadsheet can be printed again.
 */
#include "app/pages/print/print_history.h"

#include "app/controls/arrow_icon.h"
#include "app/controls/button_widget.h"
#include "app/controls/placeholders.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/print/print_icons.h"
#include "app/pages/print/printer_models.h"
#include "app/store/kesto_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace print {

PrintHistoryViewModel::PrintHistoryViewModel(Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {}

// The source holds `kesto` by reference, so the manager must outlive the returned view model.
// Without a parent the caller owns the result.
PrintHistoryViewModel* PrintHistoryViewModel::forBox(KestoManager& kesto, QObject* parent) {
  return new PrintHistoryViewModel([&kesto] { return kesto.getAllTemplateHistoryModel(); }, parent);
}

// Newest print first; the stable sort keeps records of the same time in the order the source gave
// them. Sorting and filtering come before the cut, so pages are counted over the matching records.
// With `isCurrentPageData` false all the matches come back.
QList<TemplateModel> PrintHistoryViewModel::getData(bool isCurrentPageData) const {
  QList<TemplateModel> all = getOriginalData();
  std::stable_sort(all.begin(), all.end(), [](const TemplateModel& a, const TemplateModel& b) {
    return a.localHistoryPrintTimeMillis > b.localHistoryPrintTimeMillis;
  });
  if (!filter_.isEmpty()) {
    const qint64 from = filter_.first().toMSecsSinceEpoch();
    const qint64 to = filter_.last().toMSecsSinceEpoch();
    // Both ends belong to the range: a record printed exactly at `from` or `to` stays.
    all.removeIf([from, to](const TemplateModel& t) {
      return t.localHistoryPrintTimeMillis < from || t.localHistoryPrintTimeMillis > to;
    });
  }
  if (!isCurrentPageData) return all;
  // A page beyond the end (after a page-size change) is empty, never read
  // outside the list.
  const qint64 start = pageIndex_ * pageSize_;
  if (start >= all.size()) return {};
  // The last page may be short: with 25 records, page size 10 and page index 2, start is 20 and
  // min(10, 5) takes five.
  return all.mid(start, std::min<qint64>(pageSize_, all.size() - start));
}

// Replaces the state and signals even when the records are the same, so listeners rebuild on each
// call.
void PrintHistoryViewModel::reloadData() {
  state_ = getData();
  emit changed();
}

void PrintHistoryViewModel::updatePageSize(qint64 size) {
  if (size <= 0) return;
  pageSize_ = size;
  reloadData();
}

// Moves forward only if the next page has a first record: with 25 records of 10 a page, index 1
// goes on since 20 < 25, index 2 stays since 30 is not. The reload runs even when the index did
// not move.
void PrintHistoryViewModel::updateIndex(bool forward) {
  if (forward) {
    if ((pageIndex_ + 1) * pageSize_ < filteredCount()) ++pageIndex_;
  } else if (pageIndex_ > 0) {
    --pageIndex_;
  }
  reloadData();
}

// An empty pick leaves the filter as it was. Otherwise the last day, moved to 23:59:59, is
// appended behind the picked dates, and getData reads only the first and last entries. One picked
// day, 5 March 00:00, so becomes 5 March 00:00 to 5 March 23:59:59. The page index returns to 0
// because the old one counted other matches.
void PrintHistoryViewModel::updateFilterDate(const QList<QDateTime>& picked) {
  if (picked.isEmpty()) return;
  QDateTime end = picked.last();
  end.setTime(QTime(23, 59, 59, end.time().msec()));
  filter_ = picked;
  filter_ << end;
  pageIndex_ = 0;
  reloadData();
}

// A value of ten digits is taken as seconds, any other as milliseconds: 1700000000 and
// 1700000000000 give the same local time.
QString getFormatDateString(qint64 value, bool needTime) {
  const qint64 ms = QString::number(value).size() == 10 ? value * 1000 : value;
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
  return at.toString(needTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

// Whole numbers get a ".0", so 40 by 30.5 reads "40.0x30.5". A number in exponent form is left
// alone, since a suffix there would spoil it.
QString historySizeText(double widthMm, double heightMm) {
  const auto side = [](double v) {
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
  };
  return side(widthMm) + QStringLiteral("x") + side(heightMm);
}

// The upper end is the page's capacity, not the last record: index 2, size 10 and 25 records give
// "21 - 30(25)".
QString historyRangeText(qint64 pageIndex, qint64 pageSize, qint64 count) {
  return QStringLiteral("%1 - %2(%3)").arg(pageIndex * pageSize + 1).arg((pageIndex + 1) * pageSize).arg(count);
}

// The device recorded at the print wins whenever it is set, even if it is empty; the template's
// own device stands in only when none was recorded.
QString historyPrinterText(const TemplateModel& record) {
  return record.localHistoryPrintDevice ? *record.localHistoryPrintDevice : record.device;
}

// A new localUUID gives the copy an identity apart from the history record, which is not changed.
TemplateModel reprintCopy(const TemplateModel& record) {
  TemplateModel copy = record;
  copy.localUUID = uuidV4();
  return copy;
}

// Two dots are refused anywhere in the name, so "a..xlsx" fails as well as "../a.xlsx".
bool isPlainSheetName(const QString& fileName) {
  return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
         !fileName.contains(QStringLiteral(".."));
}

namespace {
ReprintBinding refusedBinding(QString reason) {
  ReprintBinding out;
  out.failed = true;
  out.reason = std::move(reason);
  return out;
}

// Made on first use, so it is ready whatever the order of static initialisation. Until
// setSheetFiles runs, its functions are empty and reprintBinding refuses bound records.
SheetFiles& installedSheetFiles() {
  static SheetFiles files;
  return files;
}
}  // namespace

void setSheetFiles(SheetFiles files) { installedSheetFiles() = std::move(files); }

// Three results: no binding and not failed for a record without a spreadsheet, a filled binding,
// or failed with a reason for the log. The record is taken by value so that it lives in the
// coroutine across the awaits.
QCoro::Task<ReprintBinding> reprintBinding(TemplateModel record) {
  ReprintBinding out;
  std::optional<ExcelRibbonModel> bound;
  // A binding that cannot be read from the record throws; caught here, it becomes a refusal like
  // the others instead of leaving through the task.
  try {
    bound = sheetBindingOf(record.ribbonData);
  } catch (const std::exception& e) {
    co_return refusedBinding(QString::fromUtf8(e.what()));
  }
  if (!bound) co_return out;
  ExcelRibbonModel binding = std::move(*bound);
  // The name comes from the record: it only ever selects among the files
  // the two folders list.
  if (!binding.fileName.isEmpty() && !isPlainSheetName(binding.fileName))
    co_return refusedBinding(QStringLiteral("the sheet name is not a plain file name"));
  // A copy, so that a setSheetFiles call during an await cannot replace the functions in use.
  const SheetFiles sheets = installedSheetFiles();
  if (!sheets.find || !sheets.open) co_return refusedBinding(QStringLiteral("no spreadsheet files installed"));
  auto finding = sheets.find(binding.fileName, binding.md5);
  const FileToolResult<QString> located = co_await std::move(finding);
  if (!located) co_return refusedBinding(failureText(located.failure()));
  // Refers into `located`, which stays in the coroutine's frame until the end, so the path remains
  // valid across the awaits below.
  const QString& path = *located;
  if (path.isEmpty()) co_return refusedBinding(QStringLiteral("no such spreadsheet here"));
  // Found by its name only: a changed file would print other rows.
  if (!binding.md5.isEmpty()) {
    auto hashing = FileToolEX::fileMD5(path);
    const QString digest = co_await std::move(hashing);
    if (digest != binding.md5) co_return refusedBinding(QStringLiteral("the spreadsheet changed since the print"));
  }
  auto reading = sheets.open(path);
  const ExcelRibbonModel read = co_await std::move(reading);
  if (read.err) co_return refusedBinding(QStringLiteral("the spreadsheet does not read"));
  // Only the sheets and the path come from the file just read; the rest of the binding stays as
  // the record stored it.
  binding.sheetModelList = read.sheetModelList;
  binding.filePath = path;
  out.binding = std::move(binding);
  co_return out;
}

// The loading box is closed before the outcome is looked at, so neither the toast nor the print
// dialog appears with it still open. The reason goes to the log only; the user sees one general
// message.
QCoro::Task<void> reprintRecord(TemplateModel record, PrintPanelServices services) {
  showLoadingLocalize();
  const TemplateModel copy = reprintCopy(record);
  // Tasks are made before their await throughout (GCC 12 frees temporary
  // arguments of an awaited call twice).
  auto finding = reprintBinding(copy);
  const ReprintBinding found = co_await std::move(finding);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (found.failed) {
    llog().w(QStringLiteral("print again: %1").arg(found.reason));
    showToastLocalize(QStringLiteral("openExcelError"));
    co_return;
  }
  // For a record without a spreadsheet the binding is empty here, and the dialog opens all the
  // same.
  showPrintTemplateDialog(copy, found.binding, true, std::move(services));
}

// ---- page

namespace {

// The icon takes 0.8 of the shorter side: a 60 x 30 button gets an icon of 24.
AppButton* iconButton(PrintIcon icon, double w, double h, const QString& name, std::function<void()> onTap) {
  AppButton* b = appButton({.bgColor = kWhiteColor,
                            .customChild = new PrintIconView(icon, std::min(w, h) * 0.8),
                            .height = h,
                            .onTap = std::move(onTap),
                            .radius = 4,
                            .width = w});
  b->setObjectName(name);
  return b;
}

// A plain widget paints its palette's window colour only with autoFillBackground on, so both are
// set. Returns the same widget, so calls can be nested.
QWidget* filled(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  return w;
}

TextLocalize* cellText(const QString& text, int maxLines = 1, bool localize = false) {
  TextLocalizeArgs args;
  args.color = kBlackColor282828;
  args.fontSize = 14;
  args.maxLines = maxLines;
  args.overflow = TextOverflow::ellipsis;
  args.textAlign = Qt::AlignCenter;
  // Data shows as it is, never looked up as a message key.
  if (!localize) args.notTranslate = text;
  auto* t = new TextLocalize(localize ? text : QString(), args);
  // rowTexts finds the cells by this name.
  t->setObjectName(QStringLiteral("historyCell"));
  return t;
}

// Width shares in the order of the titles: name, size, printer, copies, date, operation. Layout
// stretches are whole numbers, so rowOf multiplies by 10 and 1.5 becomes 15. A row may not have
// more cells than there are shares.
constexpr double kColumnShare[] = {3, 2, 3, 1.5, 2.5, 2};

}  // namespace

PrintHistoryPage::PrintHistoryPage(PrintHistoryViewModel& vm, Actions actions, QSizeF size, QWidget* parent)
    : QWidget(parent), vm_(vm), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("printHistoryPage"));
  resize(size.toSize());
  new QVBoxLayout(this);
  layout()->setContentsMargins(qRound(uiRatio(20)), qRound(uiRatio(20)), qRound(uiRatio(20)), 0);
  // Connected before build(), so a change signalled there already makes the content; the test
  // after it covers a build that signals nothing. The page keeps a reference to the view model,
  // which must outlive it.
  connect(&vm_, &PrintHistoryViewModel::changed, this, &PrintHistoryPage::rebuild);
  vm_.build();
  if (!content_) rebuild();
}

void PrintHistoryPage::rebuild() {
  if (content_) {
    // Gone from the tree at once, freed once the tap that led here is over.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  // Set before the three parts are made, since each takes `content_` as its parent.
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(filterRow());
  v->addSpacing(qRound(uiRatio(20)));
  v->addWidget(list(), 1);
  v->addWidget(pageBar());
}

QWidget* PrintHistoryPage::filterRow() {
  auto* row = new QWidget(content_);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(iconButton(PrintIcon::refresh, 60, 30, QStringLiteral("historyRefresh"), [this] { vm_.reloadData(); }));
  h->addStretch(1);
  auto* dateBox = new AppButton({.bgColor = kWhiteColor,
                                 .borderColor = kBoardColor,
                                 .height = 40,
                                 .onTap =
                                     [this]() {
                                       if (!actions_.pickDates) return;
                                       QPointer<PrintHistoryPage> self(this);
                                       // The page comes in as a parameter, not a capture:
                                       // parameters are kept in the coroutine's frame, while
                                       // captures would go with the lambda object when onTap
                                       // returns.
                                       auto pick = [](QPointer<PrintHistoryPage> page) -> QCoro::Task<void> {
                                         auto asked = page->actions_.pickDates();
                                         const auto picked = co_await std::move(asked);
                                         // The page may have been destroyed while the picker was
                                         // open; the QPointer is then null and nothing of the page
                                         // may be touched.
                                         if (!page || !picked) co_return;
                                         QList<QDateTime> days;
                                         for (const QDateTime& d : *picked)
                                           if (d.isValid()) days << d;
                                         qInfo().noquote() << "picked dates:" << days;
                                         if (!days.isEmpty()) page->vm_.updateFilterDate(days);
                                       };
                                       // The returned task is dropped on purpose: a QCoro task
                                       // starts at once and runs on without its handle.
                                       pick(self);
                                     },
                                 .radius = 6,
                                 .title = QString(),
                                 .width = 320});
  dateBox->setObjectName(QStringLiteral("historyDateBox"));
  auto* inner = new QHBoxLayout(dateBox);
  inner->setContentsMargins(qRound(uiRatio(10)), 0, qRound(uiRatio(10)), 0);
  inner->addWidget(new PrintIconView(PrintIcon::calendar, 22));
  const QList<QDateTime>& f = vm_.filterDates();
  TextLocalizeArgs args;
  args.color = kBlackColor282828;
  args.fontSize = 14;
  args.textAlign = Qt::AlignCenter;
  if (f.isEmpty()) {
    inner->addWidget(new TextLocalize(QStringLiteral("startTime"), args), 1);
    inner->addWidget(new TextLocalize(QStringLiteral(" ~ "), args));
    inner->addWidget(new TextLocalize(QStringLiteral("endTime"), args), 1);
  } else {
    auto* text = new TextLocalize(QString(), args);
    text->setText(getFormatDateString(f.first().toMSecsSinceEpoch(), false) + QStringLiteral(" ~ ") +
                  getFormatDateString(f.last().toMSecsSinceEpoch(), false));
    text->setObjectName(QStringLiteral("historyDateText"));
    inner->addWidget(text, 1);
  }
  // Clicks must reach the button beneath, so its children let the mouse through. This has to come
  // after the last child is added.
  for (QWidget* w : dateBox->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(dateBox);
  return row;
}

QWidget* PrintHistoryPage::list() {
  auto* box = new QWidget(content_);
  box->setObjectName(QStringLiteral("historyList"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(1, 1, 1, 1);
  v->setSpacing(0);
  // The grey shows through the one-pixel margins as a frame around the table.
  filled(box, kColorGreyE8E8E8);
  // Titles and records use the same shares and side margins, which keeps their columns in line.
  const auto rowOf = [](QWidget* parent, const QList<QWidget*>& cells, double height, const QColor& colour) {
    auto* row = filled(new QWidget(parent), colour);
    row->setFixedHeight(qRound(uiRatio(height)));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(qRound(uiRatio(10)), 0, qRound(uiRatio(10)), 0);
    for (int i = 0; i < cells.size(); ++i) h->addWidget(cells.at(i), int(kColumnShare[i] * 10));
    return row;
  };
  QList<QWidget*> titles;
  for (const char* key :
       {"templateName", "templateSizeMM", "eidtor_printerName", "eidtor_printerNum", "printDate", "operation"})
    titles << cellText(QString::fromLatin1(key), 2, true);  // narrow columns wrap their titles
  v->addWidget(rowOf(box, titles, 50, kColorGreyF8F8F8));
  // Has no parent yet; the scroll area takes ownership in setWidget below.
  auto* body = filled(new QWidget, kWhiteColor);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(1);
  const QList<TemplateModel>& records = vm_.state();
  if (records.isEmpty()) {
    // Print records, not templates: the general empty text.
    rows->addWidget(
        nullBoxWidget({.imageName = QString(), .title = QStringLiteral("tips_nullContent"), .width = std::nullopt}), 1,
        Qt::AlignCenter);
  } else {
    for (const TemplateModel& r : records) {
      QList<QWidget*> cells;
      TextLocalize* name = cellText(r.name, 2);
      name->setToolTip(r.name);
      cells << name << cellText(historySizeText(r.width, r.height)) << cellText(historyPrinterText(r), 2)
            << cellText(QString::number(r.localHistoryPrintNum))
            << cellText(getFormatDateString(r.localHistoryPrintTimeMillis));
      auto* actions = new QWidget;
      auto* a = new QHBoxLayout(actions);
      a->setContentsMargins(0, 0, 0, 0);
      a->addStretch(1);
      // The record is captured by value, because a reload replaces the list that `r` refers to.
      a->addWidget(iconButton(PrintIcon::edit, 25, 25, QStringLiteral("historyEdit"), [this, r] {
        if (actions_.edit) actions_.edit(r);
      }));
      a->addWidget(iconButton(PrintIcon::print, 25, 25, QStringLiteral("historyPrint"), [this, r] {
        if (actions_.reprint) actions_.reprint(r);
      }));
      a->addStretch(1);
      cells << actions;
      QWidget* row = rowOf(body, cells, 56, kWhiteColor);
      row->setObjectName(QStringLiteral("historyRow"));
      rows->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    rows->addStretch(1);
  }
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(body);
  v->addWidget(scroll, 1);
  return box;
}

QWidget* PrintHistoryPage::pageBar() {
  auto* bar = new QWidget(content_);
  bar->setFixedHeight(qRound(uiRatio(65)));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  h->addStretch(1);
  h->addWidget(new TextLocalize(QStringLiteral("eachPageNum"),
                                {.color = kBlackColor282828, .fontSize = 14, .notTranslate = QStringLiteral(":")}));
  QList<ArrowListModel> sizes;
  for (const QString& s : vm_.pageSizes()) sizes << ArrowListModel{1, s, {}};
  ArrowListButtonOptions options;
  options.showBoard = true;
  options.listWidth = 80;
  // toLongLong gives 0 for text that is not a number, and updatePageSize ignores that.
  ArrowListButton* size = buttonArrowListWidget(
      sizes, [this](int, const QString& text) { vm_.updatePageSize(text.toLongLong()); },
      QString::number(vm_.pageSize()), 80, options);
  size->setObjectName(QStringLiteral("historyPageSize"));
  h->addWidget(size);
  h->addSpacing(qRound(uiRatio(20)));
  auto* range = new TextLocalize(QString(), {.color = kBlackColor282828, .fontSize = 14});
  range->setText(rangeText());
  range->setObjectName(QStringLiteral("historyRange"));
  h->addWidget(range);
  h->addSpacing(qRound(uiRatio(20)));
  // Both arrows can be tapped on any page; updateIndex keeps the index within its bounds.
  AppButton* back = arrowAppButton(ArrowDirection::left, 40, 30, 4, 16, [this] { vm_.updateIndex(false); });
  back->setObjectName(QStringLiteral("historyBack"));
  AppButton* forward = arrowAppButton(ArrowDirection::right, 40, 30, 4, 16, [this] { vm_.updateIndex(true); });
  forward->setObjectName(QStringLiteral("historyForward"));
  h->addWidget(back);
  h->addWidget(forward);
  return bar;
}

QString PrintHistoryPage::rangeText() const {
  return historyRangeText(vm_.pageIndex(), vm_.pageSize(), vm_.filteredCount());
}

// Reads the shown texts back by object name. The title row has no "historyRow" name and is left
// out, and the operation cell holds no text cell, so a record gives five texts.
QList<QStringList> PrintHistoryPage::rowTexts() const {
  QList<QStringList> out;
  if (!content_) return out;
  for (QWidget* row : content_->findChildren<QWidget*>(QStringLiteral("historyRow"))) {
    QStringList texts;
    for (TextLocalize* t : row->findChildren<TextLocalize*>(QStringLiteral("historyCell"))) texts << t->shownText();
    out << texts;
  }
  return out;
}

}  // namespace print
