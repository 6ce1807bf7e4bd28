/*
 * Lets the user choose the rows of a spreadsheet that a binding uses. The view model keeps one
 * ExcelRibbonModel with the sheets, the search word and the chosen rows; edits replace it through
 * set, which emits changed. The grids and the dialog body redraw from that state and send taps
 * back as view model calls, so the choice lives in one place. Given a path, the dialog reads the
 * file and shows a tab per sheet; given a model, it shows the selected sheet alone. OK closes the
 * dialog and hands the final state to the callback.
 */
#include "app/pages/edit/excel/excel_import.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/tab_container.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/excel/excel_widgets.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

void ExcelDragPosition::updateX(double x) {
  x_ = x;
  emit changed();
}
void ExcelDragPosition::updateY(double y) {
  y_ = y;
  emit changed();
}

// ---- view model

ExcelImportDataViewModel::ExcelImportDataViewModel(ExcelRibbonModel key, QObject* parent)
    : QObject(parent), key_(key), state_(std::move(key)) {
  llog().e(QStringLiteral("ExcelRibbonModel 1"));
  // A model that already has sheets is shown as it is, with its saved choice. One without sheets
  // is read from its file half a second later; the QPointer covers a dialog closed within that
  // time.
  if (state_.sheetModelList.isEmpty()) {
    QPointer<ExcelImportDataViewModel> self(this);
    AppTimer::instance().singleShot(500, [self] {
      if (self) self->load();
    });
  }
}

// Replaces the whole state by what was read, with the data rows of its selected sheet chosen.
// Without a path the reader gets an empty string.
QCoro::Task<void> ExcelImportDataViewModel::load() {
  QPointer<ExcelImportDataViewModel> self(this);
  const ExcelRibbonModel read = co_await ExcelTool::inOpenExcel(state_.filePath.value_or(QString()));
  // A read that ends after the dialog closed is dropped.
  if (self) set(initSelectAll(read));
}

// The state edits below end here. changed goes out even when nothing differs, and directly
// connected listeners have run by the time set returns.
void ExcelImportDataViewModel::set(ExcelRibbonModel next) {
  state_ = std::move(next);
  emit changed();
}

std::optional<ExcelSheetModel> ExcelImportDataViewModel::getSelectSheetModel() const {
  return ExcelRibbonModelEX::getExcelSelectSheetModel(state_);
}

void ExcelImportDataViewModel::searchWord(const QString& text) { set(state_.copyWith({.searchWord = text})); }

// Switching the header changes which rows are data, so the choice is emptied with it; OK then
// stays disabled until rows are chosen again.
void ExcelImportDataViewModel::firstRowSelected(bool value) {
  set(state_.copyWith({.selectedIndexes = QList<qint64>{}, .firstRowSelected = value}));
}

// Adds the missing rows and keeps those already chosen, without duplicates: {2, 3} with 3 and 4
// added becomes {2, 3, 4}.
void ExcelImportDataViewModel::onTapSelectAll(const QList<qint64>& indexes) {
  QList<qint64> next = state_.selectedIndexes;
  for (qint64 i : indexes)
    if (!next.contains(i)) next << i;
  set(state_.copyWith({.selectedIndexes = next}));
}

void ExcelImportDataViewModel::clearSelect() { set(state_.copyWith({.selectedIndexes = QList<qint64>{}})); }

// Rows not yet chosen are added; those already chosen are dropped if `removeExists` is set and
// kept otherwise. With {2, 3} chosen and 3, 4 passed, the result is {2, 4} when set and {2, 3, 4}
// when not.
void ExcelImportDataViewModel::selectIndex(const QList<qint64>& indexes, bool removeExists) {
  QList<qint64> next = state_.selectedIndexes;
  for (qint64 i : indexes) {
    if (!next.contains(i))
      next << i;
    else if (removeExists)
      next.removeAll(i);
  }
  QStringList shown;
  for (qint64 i : next) shown << QString::number(i);
  llog().d(QStringLiteral("当前选中  ") + shown.join(","));
  set(state_.copyWith({.selectedIndexes = next}));
}

// Removes just the given rows, so a choice made outside the current search result survives.
void ExcelImportDataViewModel::clearAllSelect(const QList<qint64>& indexes) {
  QList<qint64> next = state_.selectedIndexes;
  for (qint64 i : indexes) next.removeAll(i);
  set(state_.copyWith({.selectedIndexes = next}));
}

// Chooses the data rows of the selected sheet by their index values and discards any earlier
// choice. With the first row as header, position 0 is left out: rows with index 0, 1, 2 give {1,
// 2}. A model without a selected sheet comes back unchanged.
ExcelRibbonModel ExcelImportDataViewModel::initSelectAll(const ExcelRibbonModel& model) {
  const auto sheet = ExcelRibbonModelEX::getExcelSelectSheetModel(model);
  if (!sheet) return model;
  QList<qint64> rows;
  for (qsizetype i = model.firstRowSelected ? 1 : 0; i < sheet->cells.size(); ++i) rows << sheet->cells[i].index;
  return model.copyWith({.selectedIndexes = rows});
}

void ExcelImportDataViewModel::selectAllx() { set(initSelectAll(state_)); }

// A position outside the sheet list is ignored, so sheetName stays the name of a known sheet or
// what it was before.
void ExcelImportDataViewModel::setSheetName(int position) {
  if (position < 0 || position >= state_.sheetModelList.size()) return;
  set(state_.copyWith({.sheetName = state_.sheetModelList[position].name}));
}

// ---- the grid's table

class ExcelSheetTableModel : public QAbstractTableModel {
 public:
  ExcelSheetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

  // `shown` and `chosen` are positions in sheet.cells, not index values. When only the choice has
  // changed, the marks and the counter are refreshed without a model reset, because a reset makes
  // the view lay itself out again.
  void setSheet(const ExcelSheetModel& sheet, const QList<qint64>& shown, const QList<qint64>& chosen, bool header) {
    // Compared before sheet_ is replaced, as columns() still has to count the old sheet. The test
    // looks at the shape of the table, not at the cell texts.
    const bool sameRows = shown == shown_ && header == header_ && sheet.cells.size() == sheet_.cells.size() &&
                          sheet.name == sheet_.name && columns() == columnsOf(sheet);
    sheet_ = sheet;
    chosen_ = chosen;
    header_ = header;
    if (sameRows) {
      // Only column 0 shows the choice. Without shown rows there is no valid last index, so the
      // signal is skipped.
      if (!shown_.isEmpty()) emit dataChanged(index(0, 0), index(int(shown_.size()) - 1, 0));
      emit headerDataChanged(Qt::Horizontal, 0, 1);
      return;
    }
    beginResetModel();
    shown_ = shown;
    endResetModel();
  }
  const QList<qint64>& shown() const { return shown_; }
  // A view row out of range gives -1, which is no position, and so counts as not chosen.
  bool isChosen(int row) const { return chosen_.contains(shown_.value(row, -1)); }
  void setAllChosen(bool all) { allChosen_ = all; }
  bool allChosen() const { return allChosen_; }

  // Row 0 sets the number of columns for the whole sheet; cells beyond it in longer rows are not
  // shown, and shorter rows are filled with empty text.
  static int columnsOf(const ExcelSheetModel& s) { return s.cells.isEmpty() ? 0 : int(s.cells[0].rowDataList.size()); }
  int columns() const { return columnsOf(sheet_); }
  // The header row does not count as data: 11 rows with a header give 10. A search does not change
  // this number.
  int dataRows() const { return int(sheet_.cells.size()) - (header_ && !sheet_.cells.isEmpty() ? 1 : 0); }

  // Column numbers start at 1, so c = 2 without a header reads as the localized word followed by
  // 3. An empty header cell falls back to the same text.
  QString title(int c) const {
    const QString word = controlsMessage(QStringLiteral("column"));
    if (!header_ || sheet_.cells.isEmpty()) return word + QString::number(c + 1);
    const auto& first = sheet_.cells[0].rowDataList;
    const QString v = c < first.size() ? first[c].value.value_or(QString()) : QString();
    return v.isEmpty() ? word + QString::number(c + 1) : v;
  }
  // `row` counts the rows on view; shown_ translates it to a position in the sheet, which differs
  // as soon as a header or a search hides rows.
  QString cellText(int row, int c) const {
    const qint64 pos = shown_.value(row, -1);
    if (pos < 0 || pos >= sheet_.cells.size()) return {};
    const auto& cells = sheet_.cells[pos].rowDataList;
    return c < cells.size() ? cells[c].value.value_or(QString()) : QString();
  }
  // With a header, the row of index 1 is the first data row and shows 1. Without one, index 0 is
  // the first and shows 1, hence the added one.
  QString number(int row) const {
    const qint64 pos = shown_.value(row, -1);
    if (pos < 0 || pos >= sheet_.cells.size()) return {};
    const qint64 index = sheet_.cells[pos].index;
    return QString::number(header_ ? index : index + 1);
  }

  // A table has no child rows, so a valid parent gets 0.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }
  // Two leading columns, the choice mark and the row number, precede the sheet's own. This is why
  // data and headerData subtract 2 before they ask for a cell or a title.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2 + columns(); }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
      if (i.column() == 0) return {};
      if (i.column() == 1) return role == Qt::DisplayRole ? number(i.row()) : QVariant();
      return cellText(i.row(), i.column() - 2);
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    // The choice travels to TickDelegate under UserRole; the mark column has no display text.
    if (role == Qt::UserRole) return isChosen(i.row());
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) {
      if (section == 0) return {};
      // For example "3/10". The first number counts the chosen rows of the whole sheet, including
      // those a search hides.
      if (section == 1) return QStringLiteral("%1/%2").arg(chosen_.size()).arg(dataRows());
      return title(section - 2);
    }
    if (role == Qt::ForegroundRole && section == 1) return QBrush(kThemeColor);
    if (role == Qt::UserRole && section == 0) return allChosen_;
    return {};
  }

 private:
  ExcelSheetModel sheet_;
  QList<qint64> shown_;
  QList<qint64> chosen_;
  bool header_ = true;
  bool allChosen_ = false;
};

namespace {

// The choice column: the mark of each row.
class TickDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The delegate is set for the whole table, so the other columns go to the standard painting.
    if (index.column() != 0) return QStyledItemDelegate::paint(p, option, index);
    const double side = uiRatio(20);
    const QRectF box(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    ExcelTickMark::paintMark(*p, box, index.data(Qt::UserRole).toBool());
  }
};

// The header: the select-all mark over the choice column.
class GridHeader : public QHeaderView {
 public:
  // A header built by hand is not clickable by default, unlike the one a QTableView makes itself;
  // without this sectionClicked would not arrive for the select-all mark.
  GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logical) const override {
    p->save();
    p->fillRect(rect, kColorGreyEBEBEB);
    p->setPen(QPen(kColorGreyAEAEAE, 0.5));
    p->drawRect(QRectF(rect).adjusted(0, 0, -0.5, -0.5));
    if (logical == 0) {
      const double side = uiRatio(20);
      const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
      ExcelTickMark::paintMark(*p, box, model()->headerData(0, Qt::Horizontal, Qt::UserRole).toBool());
    } else {
      p->setFont(appFont(16));
      if (logical == 1) {
        // The count of chosen rows in the theme colour, "/" and the data rows in black.
        const QStringList parts = model()->headerData(1, Qt::Horizontal).toString().split('/');
        const QString a = parts.value(0), b = "/" + parts.value(1);
        const QFontMetrics fm(p->font());
        // Both parts are centred as one text: with 9 and 27 pixels, w is 36, so around a centre of
        // 100 the first part starts at 82 and the second at 91.
        const int w = fm.horizontalAdvance(a + b);
        const int left = rect.center().x() - w / 2;
        p->setPen(kThemeColor);
        p->drawText(QRect(left, rect.top(), w, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, a);
        p->setPen(Qt::black);
        p->drawText(QRect(left + fm.horizontalAdvance(a), rect.top(), w, rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, b);
      } else {
        p->setPen(Qt::black);
        // The text is elided to the width less 8, which matches the margin of 4 on either side.
        p->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                    p->fontMetrics().elidedText(model()->headerData(logical, Qt::Horizontal).toString(), Qt::ElideRight,
                                                rect.width() - 8));
      }
    }
    p->restore();
  }
};

}  // namespace

ExcelSheetGrid::ExcelSheetGrid(ExcelImportDataViewModel& vm, int sheetPosition, bool importMode, QWidget* parent)
    : QWidget(parent), vm_(vm), sheet_(sheetPosition), importMode_(importMode) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* searchRow = new QWidget;
  searchRow->setFixedHeight(int(uiRatio(50)));
  auto* sr = new QHBoxLayout(searchRow);
  sr->setContentsMargins(0, 0, 0, 0);
  search_ = new QLineEdit;
  search_->setObjectName("excelSearch");
  search_->setFixedSize(int(uiRatio(350)), int(uiRatio(35)));
  search_->setClearButtonEnabled(true);
  search_->setFont(appFont(15));
  sr->addWidget(search_);
  sr->addStretch(1);
  col->addWidget(searchRow);
  // The search runs on Enter, not while typing, so rows are not filtered again at each key.
  connect(search_, &QLineEdit::returnPressed, this, [this] { vm_.searchWord(search_->text()); });
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The clear picture empties the field and the search.
    if (t.isEmpty() && !vm_.state().searchWord.isEmpty()) vm_.searchWord(QString());
  });

  table_ = new QTableView;
  model_ = new ExcelSheetTableModel(this);
  table_->setModel(model_);
  // Installed before the header settings below; these would otherwise go to the header that is
  // being replaced.
  table_->setHorizontalHeader(new GridHeader(table_));
  table_->setItemDelegate(new TickDelegate(table_));
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(int(uiRatio(50)));
  table_->horizontalHeader()->setFixedHeight(int(uiRatio(50)));
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setDefaultSectionSize(int(uiRatio(100)));
  // Lets the narrow fixed widths set in refresh take effect; a larger minimum from the style would
  // widen them.
  table_->horizontalHeader()->setMinimumSectionSize(1);
  // Qt's own selection is off because the choice is kept in the view model and drawn as marks.
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setFont(appFont(15));
  table_->setGridStyle(Qt::SolidLine);
  table_->setStyleSheet(
      QStringLiteral("QTableView{background:white;gridline-color:#AEAEAE;border:none;}"
                     "QScrollBar:horizontal{height:15px;}QScrollBar:vertical{width:15px;}"));
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  col->addWidget(table_, 1);
  connect(table_, &QTableView::pressed, this, [this](const QModelIndex& i) {
    const qint64 row = model_->shown().value(i.row(), -1);
    if (row >= 0) vm_.selectIndex({row});
  });
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section == 0) tapSelectAll();
  });
  // With per-pixel scrolling the bar values are pixel offsets, not row or column numbers.
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { drag_.updateX(v); });
  connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { drag_.updateY(v); });
  connect(&vm_, &ExcelImportDataViewModel::changed, this, &ExcelSheetGrid::refresh);
  refresh();
}

// In import mode the grids share one state, so the word filters only the tab at the current index
// and only when it is not empty. The single grid answers true even for an empty word, which is
// contained in any cell text and so keeps each row that has a cell.
bool ExcelSheetGrid::searchApplies() const {
  if (!importMode_) return true;
  return sheet_ == vm_.index() && !vm_.state().searchWord.isEmpty();
}

QList<qint64> ExcelSheetGrid::shownRows() const { return model_->shown(); }

// Recomputes the table from the state after each change: picks the sheet, filters its rows,
// translates the choice to positions and passes these to the table model.
void ExcelSheetGrid::refresh() {
  const ExcelRibbonModel& s = vm_.state();
  std::optional<ExcelSheetModel> sheet;
  if (importMode_) {
    if (sheet_ >= 0 && sheet_ < s.sheetModelList.size()) sheet = s.sheetModelList[sheet_];
  } else {
    sheet = vm_.getSelectSheetModel();
  }
  // With no sheet to show, an empty one clears the table and the later steps need no special case.
  if (!sheet) sheet = ExcelSheetModel{};
  const bool applies = searchApplies();
  // Word and cell text are both lowered, so the search ignores case.
  const QString word = applies ? s.searchWord.toLower() : QString();
  QList<qint64> shown;
  // With a header the filter starts at position 1, as row 0 is already shown as the column titles.
  for (qsizetype r = s.firstRowSelected ? 1 : 0; r < sheet->cells.size(); ++r) {
    const auto& row = sheet->cells[r];
    bool keep = !applies;
    if (applies)
      for (const auto& c : row.rowDataList)
        if (c.value.value_or(QString()).toLower().contains(word)) keep = true;
    if (keep) shown << r;
  }
  // The model keeps positions; the choice is by the rows' index values.
  QList<qint64> chosenPositions;
  // For example, cells with index 0, 1 and 4 and a choice of {4} give position 2.
  for (qsizetype r = 0; r < sheet->cells.size(); ++r)
    if (s.selectedIndexes.contains(sheet->cells[r].index)) chosenPositions << r;
  model_->setSheet(*sheet, shown, chosenPositions, s.firstRowSelected);
  // Must follow setSheet: allShownChosen reads the rows and the choice just stored in the model.
  model_->setAllChosen(allShownChosen());
  // setAllChosen sends no signal, so the select-all mark has to be repainted by hand.
  table_->horizontalHeader()->viewport()->update();
  // Set again at each refresh, because a model reset returns the sections to their default width.
  table_->setColumnWidth(0, int(uiRatio(50)));
  table_->setColumnWidth(1, int(uiRatio(90)));
  const QString shownWord = applies ? s.searchWord : QString();
  // A field that has the focus is left alone, so a refresh does not overwrite a word being typed.
  if (search_->text() != shownWord && !search_->hasFocus()) search_->setText(shownWord);
}

// No rows on view counts as not all chosen; otherwise an empty table would show a ticked mark.
bool ExcelSheetGrid::allShownChosen() const {
  const auto& shown = model_->shown();
  if (shown.isEmpty()) return false;
  for (int r = 0; r < shown.size(); ++r)
    if (!model_->isChosen(r)) return false;
  return true;
}

// Toggles between all and none. During a search only the rows on view change: with rows 4 and 7
// shown and {1, 4} chosen, the first tap gives {1, 4, 7} and the next one {1}.
void ExcelSheetGrid::tapSelectAll() {
  const ExcelRibbonModel& s = vm_.state();
  std::optional<ExcelSheetModel> sheet =
      importMode_ ? (sheet_ < s.sheetModelList.size() ? std::optional(s.sheetModelList[sheet_]) : std::nullopt)
                  : vm_.getSelectSheetModel();
  if (!sheet) return;
  QList<qint64> shownIndexes;
  // Turns the positions of the table back into the index values that the selection holds.
  for (qint64 pos : model_->shown()) shownIndexes << sheet->cells[pos].index;
  const bool all = allShownChosen();
  if (searchApplies()) {
    if (all)
      vm_.clearAllSelect(shownIndexes);
    else
      vm_.selectIndex(shownIndexes, false);
    return;
  }
  // Reached in import mode only, since searchApplies is true for the single grid. Here the whole
  // choice is cleared or the sheet's data rows are added.
  if (all) {
    vm_.clearSelect();
    return;
  }
  QList<qint64> dataRows;
  for (qsizetype r = s.firstRowSelected ? 1 : 0; r < sheet->cells.size(); ++r) dataRows << sheet->cells[r].index;
  vm_.onTapSelectAll(dataRows);
}

QString ExcelSheetGrid::counterText() const {
  return model_->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
}
QString ExcelSheetGrid::columnTitle(int column) const { return model_->title(column); }
// The row number comes first, then one text per column, as the grid shows them from left to right.
QStringList ExcelSheetGrid::rowTexts(int shownRow) const {
  QStringList out{model_->number(shownRow)};
  for (int c = 0; c < model_->columns(); ++c) out << model_->cellText(shownRow, c);
  return out;
}

// ---- the dialog body

ExcelDataImportWidget::ExcelDataImportWidget(std::function<void(ExcelRibbonModel)> onOk, QString filePath,
                                             QString title, std::function<void()> onPrevious,
                                             std::optional<ExcelRibbonModel> model, QWidget* parent)
    : QWidget(parent),
      onOk_(std::move(onOk)),
      path_(std::move(filePath)),
      title_(std::move(title)),
      onPrevious_(std::move(onPrevious)),
      importMode_(!model) {
  // Without a model, the key has a path but no sheets, which makes the view model read the file. A
  // given model is used as it is, and its mode has neither the notice nor the header switch.
  ExcelRibbonModel key;
  if (model) {
    key = *model;
  } else {
    key.filePath = path_;
    key.ribbonUUID = uuidV4();
  }
  vm_ = std::make_unique<ExcelImportDataViewModel>(key);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  if (importMode_) {
    auto* notice = new QWidget;
    notice->setFixedHeight(int(uiRatio(40)));
    notice->setObjectName("excelNotice");
    notice->setStyleSheet(QStringLiteral("#excelNotice{background:#FFF4D8;}"));
    auto* nl = new QHBoxLayout(notice);
    nl->setContentsMargins(int(uiRatio(20)), 0, int(uiRatio(20)), 0);
    auto* mark = new TextLocalize(QString(), {.fontSize = 14, .notTranslate = QStringLiteral("ⓘ")});
    nl->addWidget(mark);
    nl->addWidget(new TextLocalize(QStringLiteral("max2000Rows"), {.fontSize = 14}), 1);
    col->addWidget(notice);
  }
  area_ = new QWidget;
  auto* al = new QVBoxLayout(area_);
  al->setContentsMargins(int(uiRatio(20)), int(uiRatio(15)), int(uiRatio(20)), 0);
  col->addWidget(area_, 1);
  buttons_ = new QWidget;
  buttons_->setFixedHeight(int(uiRatio(80)));
  col->addWidget(buttons_);
  // Both run on each change, but rebuildArea returns early unless the kind of content differs; the
  // buttons are built anew each time to follow the choice.
  connect(vm_.get(), &ExcelImportDataViewModel::changed, this, [this] {
    rebuildArea();
    rebuildButtons();
  });
  rebuildArea();
  rebuildButtons();
}

QString ExcelDataImportWidget::titleText() const {
  if (!title_.isEmpty()) return controlsMessage(QStringLiteral("importData")) + "-" + title_;
  return controlsMessage(QStringLiteral("selectData"));
}

// Gives the grid on view: the current tab's page, or the single grid. It is null while the area
// shows the loading box or the error text.
ExcelSheetGrid* ExcelDataImportWidget::grid() const {
  if (tabs_) return qobject_cast<ExcelSheetGrid*>(tabs_->page());
  return single_;
}

QString ExcelDataImportWidget::sheetAreaState() const { return areaState_; }

// Picks error, loading or sheet from the state, with an error taking precedence over an empty
// sheet list. Staying in the same state keeps the widgets, so tabs and scroll positions survive a
// change of choice or search word.
void ExcelDataImportWidget::rebuildArea() {
  const ExcelRibbonModel& s = vm_->state();
  const QString next = s.err                        ? QStringLiteral("error")
                       : s.sheetModelList.isEmpty() ? QStringLiteral("loading")
                                                    : QStringLiteral("sheet");
  if (next == areaState_) return;
  areaState_ = next;
  // tabs_ and single_ point at the content deleted here, so they are cleared before anything asks
  // grid().
  delete areaContent_;
  tabs_ = nullptr;
  single_ = nullptr;
  if (next == "error") {
    areaContent_ = new TextLocalize(QStringLiteral("docParseError"), {.fontSize = 18, .textAlign = Qt::AlignCenter});
  } else if (next == "loading") {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->addWidget(loadingBoxWidget(), 0, Qt::AlignCenter);
    areaContent_ = box;
  } else if (importMode_) {
    QStringList names;
    QList<TabContainer::PageBuilder> pages;
    for (int i = 0; i < s.sheetModelList.size(); ++i) {
      names << s.sheetModelList[i].name;
      // `i` is captured by value, as the builder may run after the loop has ended.
      pages << [this, i]() -> QWidget* { return new ExcelSheetGrid(*vm_, i, true); };
    }
    TabContainerStyle style;
    style.color = kDezirirThemeColor;
    tabs_ = new TabContainer(names, pages, style, [this](int position) {
      llog().d(QStringLiteral("点击 ") + QString::number(position));
      // The sheet is switched before selectAllx, which chooses the rows of the selected sheet. The
      // search word is emptied and the earlier choice replaced, so rows of one sheet are not
      // carried over to another.
      vm_->setIndex(position);
      vm_->setSheetName(position);
      vm_->searchWord(QString());
      vm_->selectAllx();
    });
    areaContent_ = tabs_;
  } else {
    // The position -1 is a filler: outside import mode the grid asks the view model for the
    // selected sheet and does not use it.
    single_ = new ExcelSheetGrid(*vm_, -1, false);
    areaContent_ = single_;
  }
  area_->layout()->addWidget(areaContent_);
}

void ExcelDataImportWidget::rebuildButtons() {
  // A widget can have only one layout, so the old one goes before the new is made. Deleting a
  // layout leaves its widgets alive, which is why the children are deleted separately.
  delete buttons_->layout();
  for (QWidget* w : buttons_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete w;
  ok_ = nullptr;
  back_ = nullptr;
  switch_ = nullptr;
  auto* bar = new QHBoxLayout(buttons_);
  bar->setContentsMargins(int(uiRatio(20)), 0, int(uiRatio(20)), 0);
  bar->setSpacing(int(uiRatio(20)));
  if (importMode_) {
    bar->addWidget(new TextLocalize(QStringLiteral("firstRowHeader"), {.fontSize = 16}));
    switch_ = switchButton([this](bool v) { vm_->firstRowSelected(v); }, vm_->state().firstRowSelected);
    switch_->setParent(buttons_);
    bar->addWidget(switch_);
  }
  bar->addStretch(1);
  back_ = excelDialogButton(importMode_ ? QStringLiteral("prevStep") : QStringLiteral("button_cancel"), false,
                            [this] { importMode_ ? previous() : close(); });
  bar->addWidget(back_);
  // OK needs at least one chosen row; ok() tests the same again for callers that do not come
  // through the button.
  const bool enabled = !vm_->state().selectedIndexes.isEmpty();
  ok_ = excelDialogButton(
      QStringLiteral("button_ok"), true, [this] { ok(); }, 200, enabled);
  bar->addWidget(ok_);
}

// The flag lets the dismissal happen once only, whichever button asks for it.
void ExcelDataImportWidget::close() {
  if (closed_) return;
  closed_ = true;
  dismissDialog(tag_);
}

void ExcelDataImportWidget::ok() {
  if (vm_->state().selectedIndexes.isEmpty()) return;
  close();
  // Emptied before the state is handed over, so the search is not stored with the binding.
  vm_->searchWord(QString());
  if (onOk_) onOk_(vm_->state());
}

// Calls back while this dialog is still up and closes it afterwards, the reverse of the order in
// ok().
void ExcelDataImportWidget::previous() {
  if (onPrevious_) onPrevious_();
  close();
}

namespace {
ExcelDataImportWidget* showImport(ExcelDataImportWidget* body) {
  PublicDialogArgs args;
  args.width = 1200;
  args.height = 740;
  args.bgColor = Qt::white;
  args.dialogBgColor = Qt::white;
  QPointer<ExcelDataImportWidget> guard(body);
  auto* frame = publicDialogWidget(body, body->titleText(), args);
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    // The unique tag lets close() dismiss exactly this dialog; it is given to the body before the
    // layer shows the frame.
    o.tag = QStringLiteral("excelImport-") + uuidV4();
    o.clickMaskDismiss = false;
    body->setLayerTag(o.tag);
    layer->showDialog(frame, o);
  }
  return body;
}
}  // namespace

// The file's digest is computed first, because the title is the file name with that digest taken
// off. The dialog is therefore built only after the await, and the caller gets the widget through
// the task.
QCoro::Task<ExcelDataImportWidget*> excelDataImportWidgetDialog(std::function<void(ExcelRibbonModel)> onOk,
                                                                QString filePath, std::function<void()> onPrevious) {
  const QString md5 = co_await FileToolEX::fileMD5(filePath);
  const QString title = ExcelTool::nameWithoutDigest(filePath, md5);
  co_return showImport(new ExcelDataImportWidget(std::move(onOk), filePath, title, std::move(onPrevious)));
}

// Passing a model turns import mode off, and the empty title selects the plain heading. The empty
// onPrevious is not called, as the back button there is Cancel and only closes.
ExcelDataImportWidget* excelRowSelectionDialog(const ExcelRibbonModel& model,
                                               std::function<void(ExcelRibbonModel)> onOk) {
  return showImport(new ExcelDataImportWidget(
      std::move(onOk), QString(), QString(), [] {}, model));
}
