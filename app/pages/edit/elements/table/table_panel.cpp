/*
 * Shows and edits a table's structure, selected cells and text style in a property panel. The
 * controls call a shared view model, and edits of the stored table are tied to the element list's
 * edit steps. The view model's changed signal leads to refresh(), which writes the state back into
 * the controls; a flag keeps the text it sets from being taken for typing. Edits that can alter
 * the table's extent end in tableUpdateNewSize, which stores the cells and fits the element's box
 * to them.
 */
#include "app/pages/edit/elements/table/table_panel.h"

#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/toggle_buttons.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/elements/common/number_entry.h"
#include "app/pages/edit/elements/common/stroke_rows.h"
#include "app/pages/edit/elements/table/table_kind.h"
#include "app/pages/edit/elements/table/table_view_model.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

// Settle time in milliseconds for the steps of font, size, alignment, spacing and style edits.
// Structure, cell size, merge and line width edits open their transactions without it.
constexpr qint64 kTablePanelStyleMs = 100;

// The object name comes from the key, so it is not unique: editor_textSyle heads both the
// structure buttons and the style switches.
TextLocalize* tablePanelLabel(const QString& key, double size = 14) {
  auto* t = new TextLocalize(key, {.fontSize = size});
  t->setObjectName(QStringLiteral("label:") + key);
  return t;
}

// The four row and column buttons draw their own icons: a small grid with
// the added or removed line marked, in the brand's colour.
class TableStructureButton : public QWidget {
 public:
  enum class Kind { addColumn, deleteColumn, addRow, deleteRow };
  // onTap may be empty; the release handler tests it before the call.
  TableStructureButton(Kind kind, std::function<void()> onTap) : kind_(kind), onTap_(std::move(onTap)) {
    const int side = qRound(uiRatio(35));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), uiRatio(4), uiRatio(4));
    const QColor brand = kThemeColor;  // each brand's own
    // All positions are shares of the side, so the icon scales with the button. With a side of 50
    // the grid starts at (9, 11) and is 25 wide, and the mark's arms reach 5 from its centre. Only
    // the pens have a lower limit, which keeps them visible on a small button.
    const double s = width();
    const QRectF grid(s * 0.18, s * 0.22, s * 0.5, s * 0.5);
    QPen pen(QColor(0x33, 0x33, 0x33));
    pen.setWidthF(std::max(1.0, s / 24));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(grid);
    p.drawLine(QPointF(grid.center().x(), grid.top()), QPointF(grid.center().x(), grid.bottom()));
    p.drawLine(QPointF(grid.left(), grid.center().y()), QPointF(grid.right(), grid.center().y()));
    const bool column = kind_ == Kind::addColumn || kind_ == Kind::deleteColumn;
    const bool add = kind_ == Kind::addColumn || kind_ == Kind::addRow;
    // The mark: a plus or a minus beside the grid (right of it for columns,
    // below it for rows).
    const QPointF c = column ? QPointF(s * 0.82, s * 0.47) : QPointF(s * 0.43, s * 0.86);
    QPen mark(brand);
    mark.setWidthF(std::max(1.5, s / 14));
    mark.setCapStyle(Qt::RoundCap);
    p.setPen(mark);
    const double r = s * 0.1;
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    if (add) p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
  }
  // The tap counts on release and only inside the button, so dragging off before letting go
  // cancels it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  Kind kind_;
  std::function<void()> onTap_;
};

// One decimal input of the panel (360 wide, a step of 0.1). Its text always
// shows the current value; refresh() sets it again after every change.
struct TablePanelNumber {
  InputNumWidget* widget = nullptr;
  TextEditingController* text = nullptr;
  void refresh(double value) const {
    // The texts are compared, not the numbers: a change from 12.31 to 12.34 leaves "12.3"
    // standing. A field with the focus is skipped, so a value being typed is not overwritten.
    const QString shown = QtyNumber(value).toStringAsFixed(1);
    if (text->text() != shown && !widget->qty()->field()->hasFocus()) text->setText(shown);
  }
};

// Makes one number field whose text controller belongs to owner. report receives how the value
// came about: 0 for a step up, 1 for a step down, 2 for a finished entry. The cell size handler
// passes this kind on to the view model; the other handlers ignore it.
TablePanelNumber tablePanelNumber(const QString& name, double value, double min, double max, QWidget* owner,
                                  std::function<void(int kind, double v)> report) {
  TablePanelNumber n;
  n.text = new TextEditingController(QtyNumber(value).toStringAsFixed(1), owner);
  InputNumOptions o;
  o.canDecimal = true;
  o.padding = QMargins(qRound(uiRatio(35)), 0, 0, 0);
  o.controller = n.text;
  o.onQtyUpChanged = [report](QtyNumber v) { report(0, v.toDouble()); };
  o.onQtyDownChanged = [report](QtyNumber v) { report(1, v.toDouble()); };
  // An entry that yields no number is dropped, so the stored value stays.
  const QtyDoneCallback done = [report](std::optional<QtyNumber> v) {
    if (v) report(2, v->toDouble());
  };
  const NumberEntryOnce entry(done);
  // inputNumWidget takes the maximum before the minimum, the reverse of this function's
  // parameters. The finished-entry callback fills two of its slots, both times through the same
  // NumberEntryOnce.
  n.widget = inputNumWidget(QtyNumber(value), QtyNumber(max), QtyNumber(min), entry.callback(), {}, entry.callback(),
                            360, QtyNumber(0.1), o);
  entry.watch(n.widget);
  n.widget->setObjectName(name);
  return n;
}

// fontPicked compares the picked name with this text to recognise the system font, so the picker
// has to show the same wording.
QString tablePanelSystemFont() {
  const QString key = QStringLiteral("editor_systemFont");
  return GlobalMessages::instance().lookup(key, {}, key);
}

// A number as the stored files write it: whole numbers with ".0".
QString tablePanelNumberText(double v) {
  // 12 becomes "12.0", while 12.34 takes the other branch and stays "12.34". The bound of 1e15
  // keeps the conversion to qint64 within range.
  if (v == std::floor(v) && std::abs(v) < 1e15) return QString::number(qint64(v)) + QStringLiteral(".0");
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Tells whether a reported value is just the one on display. With 12.04 stored the field shows
// "12.0": a reported 12 is written "12.0" and counts as the same, a reported 12.1 does not.
bool tablePanelSameShown(double reported, double shown) {
  return tablePanelNumberText(reported) == QtyNumber(shown).toStringAsFixed(1);
}

// Makes its fields and switches once and sets their values afterwards; the merge button, the style
// buttons and, on a font change, the font picker are replaced instead. The panel shares ownership
// of the view model, so the callbacks that use vm_ can rely on it while the panel exists.
class TablePanel : public QWidget {
 public:
  TablePanel(const RibbonPanelContext& c, std::shared_ptr<EditTableRibbonViewModel> vm) : c_(c), vm_(std::move(vm)) {
    setObjectName(QStringLiteral("editTableToolWidget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(qRound(uiRatio(8)));
    col->addWidget(tablePanelLabel(QStringLiteral("eidtor_ribbonTable"), 18));

    buildContentBox(col);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_textSyle")));
    auto* structure = new QWidget;
    auto* srow = new QHBoxLayout(structure);
    srow->setContentsMargins(0, 0, 0, 0);
    using K = TableStructureButton::Kind;
    const std::pair<K, const char*> kinds[] = {{K::addColumn, "addColumn"},
                                               {K::deleteColumn, "deleteColumn"},
                                               {K::addRow, "addRow"},
                                               {K::deleteRow, "deleteRow"}};
    for (const auto& [kind, name] : kinds) {
      // The button keeps its own copy of the kind, since the loop variable is gone by the time of
      // a tap.
      auto* b = new TableStructureButton(kind, [this, k = kind] { structureTapped(k); });
      b->setObjectName(QString::fromLatin1(name));
      srow->addWidget(b);
    }
    srow->addStretch();
    col->addWidget(structure);

    col->addWidget(tablePanelLabel(QStringLiteral("columnWidth")));
    columnWidth_ = tablePanelNumber(QStringLiteral("columnWidth"), shownWidth(), 1, 200, this,
                                    [this](int k, double v) { cellSize(k, v, true); });
    col->addWidget(columnWidth_.widget);
    col->addWidget(tablePanelLabel(QStringLiteral("rowHeight")));
    rowHeight_ = tablePanelNumber(QStringLiteral("rowHeight"), shownHeight(), 1, 200, this,
                                  [this](int k, double v) { cellSize(k, v, false); });
    col->addWidget(rowHeight_.widget);

    col->addWidget(tablePanelLabel(QStringLiteral("table_cell")));
    auto* multi = new QWidget;
    auto* mrow = new QHBoxLayout(multi);
    mrow->setContentsMargins(0, 0, 0, 0);
    mrow->addWidget(tablePanelLabel(QStringLiteral("mulit_select")));
    mrow->addStretch();
    // Switching multiple selection goes straight to the view model without an edit transaction,
    // unlike the changes to the cells themselves.
    multiSwitch_ = switchButton([this](bool on) { vm_->multiSelect(on); }, vm_->getLastState().multiSelect);
    multiSwitch_->setObjectName(QStringLiteral("mulitSelect"));
    mrow->addWidget(multiSwitch_);
    col->addWidget(multi);

    col->addWidget(tablePanelLabel(QStringLiteral("merge")));
    // Stays empty here; refresh() puts the button in, as its caption, colour and action depend on
    // the selection.
    mergeSlot_ = new QVBoxLayout;
    mergeSlot_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(mergeSlot_);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_lineWidth")));
    lineWidth_ = tablePanelNumber(QStringLiteral("lineWidth"), vm_->getLastState().boardW, 0.3, 3.0, this,
                                  [this](int, double v) { finishInput(v); });
    col->addWidget(lineWidth_.widget);

    col->addWidget(tablePanelLabel(QStringLiteral("eidtor_ribbonText"), 18));
    col->addWidget(tablePanelLabel(QStringLiteral("editor_textSize")));
    fontSize_ = tablePanelNumber(QStringLiteral("fontSize"), textCell().fontSize, 2, 40, this,
                                 [this](int, double v) { changeSize(v); });
    col->addWidget(fontSize_.widget);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_textFamily")));
    // This holder and the one for the style switches are filled by refresh(), which knows the text
    // cell's style.
    fontRow_ = elementsRowHolder(col, QStringLiteral("fontRow"), Qt::Vertical);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_textSyle")));
    styles_ = elementsRowHolder(col, QStringLiteral("styleSwitches"), Qt::Horizontal);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_textAlignment")));
    alignment_ =
        new SlidingSegmentedControl({{0, QStringLiteral("assets/icons/tool_text_left@2x.png")},
                                     {1, QStringLiteral("assets/icons/tool_text_center@2x.png")},
                                     {2, QStringLiteral("assets/icons/tool_text_right@2x.png")}},
                                    int(value(textCell().alignment)), [this](int v) {
                                      // The inner lambda refers to v by reference, so it has to
                                      // run before editStep returns. The change names one field
                                      // and leaves the others at their defaults; the spacing
                                      // handlers below do the same.
                                      editStep(c_.allRibbon, [&] { vm_->updateTableTextStyle({.textAlignment = v}); },
                                               {.settleMs = kTablePanelStyleMs});
                                    });
    alignment_->setObjectName(QStringLiteral("textAlignment"));
    col->addWidget(alignment_);

    col->addWidget(tablePanelLabel(QStringLiteral("editor_wordSpacing")));
    wordSpacing_ =
        tablePanelNumber(QStringLiteral("wordSpacing"), textCell().wordSpacing, 0, 5, this, [this](int, double v) {
          const EditTransaction step(c_.allRibbon, {.settleMs = kTablePanelStyleMs});
          vm_->updateTableTextStyle({.wordSpacing = v});
        });
    col->addWidget(wordSpacing_.widget);
    col->addWidget(tablePanelLabel(QStringLiteral("editor_lineSpacing")));
    lineSpacing_ =
        tablePanelNumber(QStringLiteral("lineSpacing"), textCell().lineSpacing, -5, 5, this, [this](int, double v) {
          const EditTransaction step(c_.allRibbon, {.settleMs = kTablePanelStyleMs});
          vm_->updateTableTextStyle({.lineSpacing = v});
        });
    col->addWidget(lineSpacing_.widget);
    col->addStretch();

    // Has to follow the creation of the controls, since refresh() dereferences their pointers; it
    // also fills the holders left empty above.
    refresh();
    QObject::connect(vm_.get(), &EditTableRibbonViewModel::changed, this, [this] { refresh(); });
    // The content box is hidden while the table is typed in on the board, so the double-tap state
    // needs a refresh of its own.
    QObject::connect(&vm_->element()->doubleTap(), &EditDoubleTapRibbonViewModel::changed, this, [this] { refresh(); });
  }

 private:
  RibbonLocationViewModel& location() const { return vm_->element()->location(); }
  // Uses the context's global scope if there is one, otherwise the shared instance.
  KeyboardInEditorBoardFocus& keys() const {
    return (c_.global ? *c_.global : EditGlobalScope::instance()).keyboardFocus();
  }

  // The text cell's style (the merged cell's for a merged anchor).
  TextStickerItem textCell() const {
    const EZITableCell c = vm_->getSelectTextModel();
    // Without a text cell a stand-alone item is returned, so callers can read a style without a
    // null test.
    return c ? c->textItem : TextStickerItem(false, 3);
  }

  // The first selected cell's stored content size (a merged area's own).
  double shownWidth() const { return shownSize(true); }
  double shownHeight() const { return shownSize(false); }
  // A merged cell answers with the size of its joined area; any other cell is looked up in the
  // stored rows.
  double shownSize(bool width) const {
    const TableCellPos p = vm_->getFirstSelectRowCol();
    const EZITableCell cell = vm_->cellAt(p[0], p[1]);
    if (cell && cell->isJoined && cell->joinModel)
      return width ? cell->joinModel->getWidthMM() : cell->joinModel->getHeightMM();
    const TableRows& rows = vm_->getLastState().dataArray;
    // The selection may point past the stored rows: with three rows, row index 3 gives 0 instead
    // of a read beyond the list. The row is tested first because the column test already indexes
    // with it.
    if (p[0] >= rows.size() || p[1] >= rows[p[0]].size()) return 0;
    const double v = width ? rows[p[0]][p[1]].contentW : rows[p[0]][p[1]].contentH;
    if (width) llog().d(QStringLiteral("列宽更新 %1").arg(v));
    return v;
  }

  // Sets up the text box for the cell's content. Each keystroke goes to the view model at once;
  // leaving the box writes the text once more, hands the keyboard back to the board and finishes
  // the edit.
  void buildContentBox(QVBoxLayout* col) {
    content_ = new TextEditingController(QString(), this);
    ToolInputTextOptions o;
    o.height = 130;
    o.placeholder = QStringLiteral("请编辑内容");
    auto editing = std::make_shared<bool>(false);
    const auto blur = [this, editing] {
      // Tapping outside and losing the focus both lead here. The exchange lets the first call
      // through and clears the flag, so one entry is finished once, and a blur without a preceding
      // focus does nothing.
      if (!std::exchange(*editing, false)) return;
      vm_->updateContent(content_->text());
      keys().requestFocus();
      finishEdit(c_.allRibbon);
    };
    o.onTapOutside = [blur](const QString&) { blur(); };
    contentBox_ = toolInputText(
        false, content_,
        [this, editing] {
          *editing = true;
          // Takes the keyboard focus from the board while the user types here; blur requests it
          // again.
          keys().unfocus();
        },
        [this](const QString& text) {
          // refresh() also sets this text, and that must not come back as an edit.
          if (!refreshing_) vm_->updateContent(text);
        },
        blur, o);
    contentBox_->setObjectName(QStringLiteral("tableContent"));
    col->addWidget(contentBox_);
  }

  void structureTapped(TableStructureButton::Kind kind) {
    // Refused taps leave the switch by return, so the box is recomputed only after a row or column
    // was really added or removed.
    const EditTransaction step(c_.allRibbon);
    using K = TableStructureButton::Kind;
    switch (kind) {
      case K::addColumn:
        if (!vm_->insertColumnAtLast()) {
          showToastLocalize(QStringLiteral("Add20columns"));
          return;
        }
        break;
      case K::addRow:
        if (!vm_->insertRowAtLast()) {
          showToastLocalize(QStringLiteral("Add20rows"));
          return;
        }
        break;
      case K::deleteColumn:
        // The last column has to stay, so with one column left the tap is ignored; the same holds
        // for the last row below.
        if (vm_->columnCount <= 1) return;
        vm_->deleteLastColumn();
        break;
      case K::deleteRow:
        if (vm_->rowCount <= 1) return;
        vm_->deleteLastRow();
        break;
    }
    tableUpdateNewSize(location(), *vm_);
  }

  // Serves both the column width and the row height field; width says which of the two sizes is
  // passed on, and the other stays unset.
  void cellSize(int kind, double v, bool width) {
    const EditTransaction step(c_.allRibbon);
    // A finished entry may report the value already on display. Going on would replace the stored
    // size with its one-decimal rounding.
    if (tablePanelSameShown(v, width ? shownWidth() : shownHeight())) return;
    if (width)
      vm_->resizeSelectedCells(kind, v, std::nullopt);
    else
      vm_->resizeSelectedCells(kind, std::nullopt, v);
    tableUpdateNewSize(location(), *vm_);
  }

  void finishInput(double v) {
    // Compared with the stored number itself, not its rounded text. The return comes before the
    // transaction opens, because evenUnchanged would let an entry without any change count as a
    // step.
    if (v == vm_->getLastState().boardW) return;
    // A width typed is a step, also when it is stored as the one in force.
    const EditTransaction step(c_.allRibbon, {.evenUnchanged = true});
    vm_->updateBoardWidth(v);
    tableUpdateNewSize(location(), *vm_);
  }

  void changeSize(double v) {
    const EditTransaction step(c_.allRibbon, {.settleMs = kTablePanelStyleMs});
    // Repeats the field's minimum: 1.9 is ignored, 2.0 goes through.
    if (v < 2.0) return;
    vm_->updateFontSize(v);
  }

  void fontPicked(const QString& shown) {
    const EditTransaction step(c_.allRibbon, {.settleMs = kTablePanelStyleMs});
    const QString system = tablePanelSystemFont();
    // The system font arrives as its localized label; it is replaced here so that a translated
    // label is not passed on as a font name.
    vm_->updateFont(shown == system ? QString() : shown);
  }

  // The picker is made again only when the text cell's font changes, so an
  // open list stays attached to its button.
  void rebuildFont(const QString& font) {
    // The optional has no value before the first call, so the first refresh builds a picker
    // whatever the font is called.
    if (fontShown_ && *fontShown_ == font) return;
    fontShown_ = font;
    QLayout* row = fontRow_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
      // Picking a font can bring control here from inside the old picker's callback, so the widget
      // is deleted later. takeAt hands over the layout item, which has to be deleted separately.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    row->addWidget(
        fontSelectListWidget([this](int, const FontModel& chosen) { fontPicked(chosen.name); }, font, 45, 180, 300));
  }

  // split is fixed when the button is made; refresh() makes a new button each time, so it follows
  // the selection. Both actions can change the table's extent, hence the size update.
  void mergeTapped(bool split) {
    const EditTransaction step(c_.allRibbon);
    if (split)
      vm_->splitCell();
    else
      vm_->mergeCell();
    tableUpdateNewSize(location(), *vm_);
  }

  // Brings the controls in line with the view model, on every change of it and of the double-tap
  // state. The flag is set for the whole run.
  void refresh() {
    refreshing_ = true;
    const QList<TableCellPos> sel = vm_->validSelection();
    const TextStickerItem style = textCell();
    const EZITableCell textCellPtr = vm_->getSelectTextModel();
    // The box edits a single cell, so it shows only with exactly one valid cell selected and no
    // typing on the board.
    contentBox_->setVisible(sel.size() == 1 && !vm_->element()->doubleTap().state());
    // The focus may lie on the box or on a widget inside it, so both are tested; in either case
    // the text being typed is left alone.
    if (textCellPtr && content_->text() != textCellPtr->text && !contentBox_->hasFocus() &&
        !contentBox_->isAncestorOf(QApplication::focusWidget()))
      content_->setText(textCellPtr->text);
    columnWidth_.refresh(shownWidth());
    rowHeight_.refresh(shownHeight());
    lineWidth_.refresh(vm_->getLastState().boardW);
    fontSize_.refresh(style.fontSize);
    wordSpacing_.refresh(style.wordSpacing);
    lineSpacing_.refresh(style.lineSpacing);
    multiSwitch_->setValue(vm_->getLastState().multiSelect);
    alignment_->setValue(int(value(style.alignment)));

    rebuildFont(style.fontName);

    // The merge button: split for one selected merged area, else merge
    // (grey with fewer than two cells selected, still reacting).
    while (QLayoutItem* item = mergeSlot_->takeAt(0)) {
      // This refresh may have been started by a tap on the very button being removed, so it must
      // survive until its handler has returned.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    const EZITableCell first = sel.size() == 1 ? vm_->cellAt(sel[0][0], sel[0][1]) : nullptr;
    // Splitting needs exactly one selected cell that is joined. With one plain cell the button
    // stays a grey merge button.
    const bool split = first && first->isJoined;
    CaptionButton::Style bs;
    bs.textColor = split || sel.size() >= 2 ? QColor(Qt::black) : QColor::fromRgba(0xFFBFBFBF);
    auto* merge = new CaptionButton(
        split ? QStringLiteral("unMergeTableCell") : QStringLiteral("mergeTableCell"),
        [this, split] { mergeTapped(split); }, bs);
    merge->setObjectName(QStringLiteral("mergeButton"));
    merge->setFixedSize(qRound(uiRatio(360)), qRound(uiRatio(40)));
    mergeSlot_->addWidget(merge);

    QLayout* row = styles_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    using Change = EditTableRibbonViewModel::TextStyleChange;
    // One style button: its icon and object name, the state it shows and the setter that takes the
    // new state.
    struct Toggle {
      const char* name;
      bool on;
      std::function<void(EditTableRibbonViewModel&, bool)> apply;
    };
    const QList<Toggle> toggles = {
        {"bold", style.bold,
         [](EditTableRibbonViewModel& v, bool on) { v.updateTableTextStyle(Change{.isBold = on}); }},
        {"italic", style.obliqueness,
         [](EditTableRibbonViewModel& v, bool on) { v.updateTableTextStyle(Change{.isItalic = on}); }},
        {"underline", style.underline,
         [](EditTableRibbonViewModel& v, bool on) { v.updateTableTextStyle(Change{.isUnderLine = on}); }},
        {"strikethrough", style.strikethrough,
         [](EditTableRibbonViewModel& v, bool on) { v.updateTableTextStyle(Change{.isStrikethrough = on}); }},
        {"antiWhite", style.antiWhite, [](EditTableRibbonViewModel& v, bool on) { v.updateAntiWhite(on); }},
    };
    // Each button copies the setter and the state it was made with, since the list is local. A tap
    // asks for the opposite of that state, and the next refresh replaces the button with one that
    // carries the new state.
    for (const Toggle& t : toggles) {
      const QString name = QString::fromLatin1(t.name);
      auto* b = new StyleBtn(
          QStringLiteral("assets/icons/tool_text_%1@2x.png").arg(name), t.on,
          [this, apply = t.apply, on = t.on] {
            const EditTransaction step(c_.allRibbon, {.settleMs = kTablePanelStyleMs});
            apply(*vm_, !on);
          },
          true);
      b->setObjectName(QStringLiteral("style:") + name);
      row->addWidget(b);
    }
    // There is no early return above, so the flag is cleared on each normal run.
    refreshing_ = false;
  }

  RibbonPanelContext c_;
  std::shared_ptr<EditTableRibbonViewModel> vm_;
  TextEditingController* content_ = nullptr;
  QWidget* contentBox_ = nullptr;
  TablePanelNumber columnWidth_, rowHeight_, lineWidth_, fontSize_, wordSpacing_, lineSpacing_;
  SwitchButton* multiSwitch_ = nullptr;
  QVBoxLayout* mergeSlot_ = nullptr;
  QWidget* fontRow_ = nullptr;
  // The font the present picker was made for; without a value until the first one exists.
  std::optional<QString> fontShown_;
  QWidget* styles_ = nullptr;
  SlidingSegmentedControl* alignment_ = nullptr;
  // True while refresh() writes to the controls; the content box then ignores text changes.
  bool refreshing_ = false;
};

}  // namespace

// Stores the grid and gives the element the size its cells take up at the present rotation. Call
// it after a change of the cells or the border width, inside the same transaction.
void tableUpdateNewSize(RibbonLocationViewModel& location, EditTableRibbonViewModel& vm) {
  const double rotation = location.state().rotation;
  const QRectF r = vm.getTableSize(rotation);
  // The new size is derived from the cells, so applying it must not scale those cells again. The
  // flag therefore covers all three updates and is off afterwards, whatever it was before.
  vm.setSkipCellRescale(true);
  vm.updateStateDataArray();
  vm.updateCurrentAndLast(r.width(), r.height(), rotation);
  location.updateSize(r.size());
  vm.setSkipCellRescale(false);
}

QWidget* editTableToolWidget(const RibbonPanelContext& c) {
  llog().e(QStringLiteral("editTableToolWidget"));
  // The pointers are tested before c.scope is dereferenced; a missing one, or no view model for
  // the element, ends in the empty widget below.
  const auto vm = c.ribbon && c.allRibbon && c.scope ? tableViewModel(*c.scope, c.ribbon) : nullptr;
  if (!vm) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyTablePanel"));
    return empty;
  }
  auto* panel = new TablePanel(c, vm);
  // An explicit minimum replaces the one the layout would impose, and the ignored policy
  // disregards the width hint, so the surrounding container decides how wide the panel is.
  panel->setMinimumWidth(1);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return toolWidget(panel, c.ribbon->ribbonUUID());
}
