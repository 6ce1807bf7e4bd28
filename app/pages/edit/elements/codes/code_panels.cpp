/*
 * Builds the property panels of the barcode and 2-D code elements. Each panel makes a view model
 * as its own child, and the controls write through it; its changed signal then refreshes the rows
 * whose part of the model moved. Both panels share the data-source and content rows, where a
 * spreadsheet binding or an edit on the board takes the text field away. Text is written as it is
 * typed and its undo step ends when the field is left, while a choice of type, position or size
 * runs in its own transaction. Rows are replaced whole, often from a callback of the very control
 * being replaced, so old content is deleted later.
 */
#include "app/pages/edit/elements/codes/code_panels.h"

#include "app/controls/button_widget.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/model/codes/barcode_tool.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/codes/code_view_models.h"
#include "app/pages/edit/elements/common/number_entry.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_editor.h"
#include "app/pages/edit/excel/excel_row_index.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/code_painters.h"
#include "platform/console/console.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>
#include <utility>

namespace {

// Settle time handed to the transactions for a type or text size change.
constexpr qint64 kPanelsTypeStepMs = 100;
// Pause between binding a column and indexing the spreadsheet row.
constexpr qint64 kPanelsBindWaitMs = 150;
constexpr int kPanelsQrDebounceMs = 400;
// Upper limit for the side of a square 2-D code when its kind is chosen.
constexpr double kPanelsMaxSquareSide = 150;
constexpr double kPanelsMinFontSize = 2.0;
const char* const kPanelsTipCharacters = "！@#$%^~-\"&*00_+=）<>-\\?|";

// A row that replaces its content whenever `rebuild` says so.
class PanelsRow : public QWidget {
 public:
  explicit PanelsRow(const QString& name, QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(name);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
  }
  void replace(QWidget* content) {
    // The call often comes from a callback of the old content, such as a choice in its drop-down
    // that changed the model, so deleting it here would destroy the caller. It is hidden at once
    // so that the layout does not show old and new together. Passing null leaves the row empty.
    if (content_) {
      content_->hide();
      content_->deleteLater();
    }
    content_ = content;
    if (content_) layout_->addWidget(content_);
  }
  QWidget* content() const { return content_; }

 private:
  QVBoxLayout* layout_;
  QPointer<QWidget> content_;
};

// The content box's frame: a 1-unit rounded border, red when the content
// cannot be drawn.
class PanelsBorder : public QWidget {
 public:
  explicit PanelsBorder(QWidget* inner) {
    setObjectName(QStringLiteral("contentBorder"));
    auto* l = new QVBoxLayout(this);
    // The margin keeps the inner field off the border line, which this widget paints in its own
    // area.
    const int m = qRound(uiRatio(2));
    l->setContentsMargins(m, m, m, m);
    l->addWidget(inner);
    setProperty("error", false);
  }
  void setError(bool error) {
    // Called after every model change, so an unchanged state must not cost a repaint. The property
    // mirrors the member for code that knows the widget only as a QWidget.
    if (error == error_) return;
    error_ = error;
    setProperty("error", error);
    update();
  }
  bool error() const { return error_; }
  QColor borderColor() const { return error_ ? QColor(Qt::red) : kWhiteColor; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(borderColor(), uiRatio(1)));
    p.setBrush(Qt::NoBrush);
    const double r = uiRatio(8);
    // Half a pixel on each side keeps the antialiased line inside the widget, where its outer edge
    // would otherwise be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  }

 private:
  bool error_ = false;
};

// The round "i" beside the type heading; its tooltip is looked up when shown.
class PanelsInfoIcon : public QWidget {
 public:
  PanelsInfoIcon() {
    setObjectName(QStringLiteral("barcodeTypeTip"));
    setFixedSize(qRound(uiRatio(16)), qRound(uiRatio(16)));
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), barcodeTypeTip(), this);
      return true;
    }
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(kColorGreyAEAEAE, 1.2));
    p.drawEllipse(r);
    QFont f = font();
    // A 16-pixel icon leaves a 14-pixel circle, and 14 * 0.7 = 9.8 is cut to a 9-pixel letter.
    // Smaller icons stop at 8 pixels.
    f.setPixelSize(qMax(8, int(r.height() * 0.7)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("i"));
  }
};

TextLocalize* panelsHeading(const QString& key, double size = 18) {
  auto* t = new TextLocalize(key, {.fontSize = size});
  t->setObjectName(QStringLiteral("heading:") + key);
  return t;
}

QWidget* panelsGap(double units) {
  auto* w = new QWidget;
  w->setFixedHeight(qRound(uiRatio(units)));
  return w;
}

KeyboardInEditorBoardFocus& panelsKeyboard(const RibbonPanelContext& c) {
  // The context's own scope wins; the application-wide one is used only when the context names
  // none.
  return (c.global ? *c.global : EditGlobalScope::instance()).keyboardFocus();
}

ArrowListButton* panelsDropDown(QList<ArrowListModel> entries, ArrowListCallback onSelect, const QString& title,
                                double lineHeight, double listHeight, const QString& name) {
  ArrowListButtonOptions o;
  o.lineHeight = lineHeight;
  o.listHeight = listHeight;
  o.listWidth = 300;
  auto* b = buttonArrowListWidget(std::move(entries), std::move(onSelect), title, 300, o);
  b->setObjectName(name);
  return b;
}

// The column binding dialog, 100 ms after the choice that asks for it; with
// `change` it opens on the element's bound column.
void panelsOpenColumnDialog(const RibbonPanelContext& c, bool change) {
  if (c.allRibbon && c.ribbon) excelBindElementColumn(*c.allRibbon, c.ribbon->tag(), change);
}

// The data-source row: typed text or a spreadsheet column.
template <class VM>
QWidget* panelsDataSource(const RibbonPanelContext& c, VM* vm) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // The row is a snapshot of the model at this moment. It has no connections of its own and stays
  // right because panelsContentRows() builds it again after each change.
  const auto m = vm->getLastState();
  const bool bound = !m.excelFileName.isEmpty();
  const QString bind = QStringLiteral("bindExcelData");
  const QString manual = QStringLiteral("manualInput");
  col->addWidget(panelsDropDown(
      {{1, bind, {}}, {1, manual, {}}},
      [c, vm](int index, const QString&) {
        if (!c.allRibbon) return;
        // The index is the entry's place in the list above: 0 binds, 1 goes back to typed text.
        // Choosing the state the element is already in ends without a change.
        if (index == 1) {
          if (!vm->hasBindExcel()) return;
          vm->unBindExcel();
          // Runs after the element has let go of its column, so the check sees the list without
          // this binding.
          EditAllRibbonExcel::checkNeedUnBindExcel(*c.allRibbon);
          return;
        }
        if (index != 0) return;
        // Without a spreadsheet on the board there are no columns to choose from, so the choice
        // starts an import instead of the column dialog.
        if (!EditAllRibbonExcel::getExcelModel(*c.allRibbon)) {
          invokeOnChanged(c);
          return;
        }
        if (vm->hasBindExcel()) return;  // already bound: nothing to do
        panelsOpenColumnDialog(c, false);
      },
      bound ? bind : manual, 40, 80, QStringLiteral("dataSource")));
  const std::optional<ExcelRibbonModel> excel =
      bound && c.allRibbon ? EditAllRibbonExcel::getExcelModel(*c.allRibbon) : std::nullopt;
  // The file and column rows need the element's binding, the board's spreadsheet and a selected
  // sheet. If one is missing, only the source drop-down is shown.
  if (excel && EditAllRibbonExcel::getExcelSelectSheetModel(*c.allRibbon)) {
    QString file = m.excelFileName;
    // The stored name can carry the file's hash in front: with md5 \"ab12\", \"ab12-stock.xlsx\"
    // is shown as \"stock.xlsx\". The check for an empty hash matters, since removing a bare \"-\"
    // would turn \"my-list.xlsx\" into \"mylist.xlsx\".
    if (!excel->md5.isEmpty()) file.remove(excel->md5 + QLatin1Char('-'));
    col->addWidget(panelsGap(16));
    // This button and the next have no entries to pick. They show the current file and column, and
    // their callbacks lead to a new import or to the column dialog.
    col->addWidget(panelsDropDown(
        {}, [c](int, const QString&) { invokeOnChanged(c); }, file, 40, 80, QStringLiteral("excelFile")));
    col->addWidget(panelsGap(16));
    col->addWidget(panelsDropDown(
        {}, [c](int, const QString&) { panelsOpenColumnDialog(c, true); }, m.excelColumnName, 40, 80,
        QStringLiteral("excelColumn")));
  }
  col->addWidget(panelsGap(16));
  return box;
}

struct PanelsContentBox {
  QWidget* widget = nullptr;
  PanelsBorder* border = nullptr;
};

// The multi-line content field in its border; `controller` is owned by the
// returned widget.
PanelsContentBox panelsContentField(const QString& text, TextCallback onChanged, std::function<void()> onFocus,
                                    std::function<void()> onBlur, TextCallback onTapOutside) {
  auto* controller = new TextEditingController(text);
  ToolInputTextOptions o;
  o.placeholder = QStringLiteral("1234567");
  o.height = 120;
  o.onTapOutside = std::move(onTapOutside);
  QWidget* field = toolInputText(false, controller, std::move(onFocus), std::move(onChanged), std::move(onBlur), o);
  // The panel's width, not the field's wish, decides.
  field->setMinimumWidth(0);
  field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* border = new PanelsBorder(field);
  border->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The controller is made without a parent because the border does not exist yet at that point.
  controller->setParent(border);
  return {border, border};
}

// The content field of one kind, for an unbound element that is not typed
// in on the board.
using PanelsFieldMaker = std::function<PanelsContentBox(KeyboardInEditorBoardFocus&)>;

// The rows both panels start with: the content heading, the data-source row
// (rebuilt at every model change) and the content box (rebuilt when the
// binding or the in-place edit changes; its border follows `error`).
template <class VM>
void panelsContentRows(QVBoxLayout* col, QWidget* panel, const RibbonPanelContext& c, VM* vm, PanelsFieldMaker field,
                       std::function<bool()> error) {
  col->addWidget(panelsHeading(QStringLiteral("editor_textContent")));
  auto* source = new PanelsRow(QStringLiteral("dataSourceRow"));
  const auto rebuildSource = [c, vm, source] { source->replace(panelsDataSource(c, vm)); };
  rebuildSource();
  col->addWidget(source);

  auto* content = new PanelsRow(QStringLiteral("contentRow"));
  // Shared by the rebuild and the change handler below, so the handler colours the border of the
  // latest build. It is cleared at the start of each rebuild, because a replaced border lives on
  // until its delayed deletion and would not read as null yet.
  auto border = std::make_shared<QPointer<PanelsBorder>>();
  const auto rebuildContent = [c, vm, content, border, field, error] {
    *border = nullptr;
    // A bound element takes its text from the column, so there is nothing to type and the row
    // gives up its space.
    if (!vm->getLastState().excelFileName.isEmpty()) {
      content->replace(nullptr);
      content->hide();
      return;
    }
    content->show();
    // While the code is typed in on the board, an empty widget stands here, so the same text is
    // never open in two fields. The end of that edit calls this again through the connection below
    // and brings the field back with the current text.
    if (c.ribbon->doubleTap().state()) {
      content->replace(new QWidget);
      return;
    }
    const PanelsContentBox box = field(panelsKeyboard(c));
    *border = box.border;
    box.border->setError(error());
    content->replace(box.widget);
  };
  rebuildContent();
  col->addWidget(content);

  // Typing changes the model too. Rebuilding the content row each time would replace the field
  // under the user's cursor, so it is rebuilt only when the file name differs from the last one
  // seen; other changes just update the border.
  auto lastFile = std::make_shared<QString>(vm->getLastState().excelFileName);
  // The panel is the connection's context, so the captured rows and view model are not used after
  // it is destroyed.
  QObject::connect(vm, &VM::changed, panel, [vm, lastFile, rebuildSource, rebuildContent, border, error] {
    rebuildSource();
    const QString file = vm->getLastState().excelFileName;
    if (file != *lastFile) rebuildContent();
    *lastFile = file;
    if (*border) (*border)->setError(error());
  });
  QObject::connect(&c.ribbon->doubleTap(), &EditDoubleTapRibbonViewModel::changed, panel, rebuildContent);
}

// The panel takes the host's width; a row wider than that (the size field)
// is cut at the right instead of widening everything.
QWidget* panelsFramed(QWidget* panel, const QString& key) {
  // Qt treats a minimum of 0 as not set and would then use the rows' own minimum width. 1 is the
  // smallest value that overrides it.
  panel->setMinimumWidth(1);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return toolWidget(panel, key);
}

// A 2-D content the element cannot draw (empty, or refused by its encoder)
// gets the red border, as it gets the element's error mark.
bool panelsQrError(const QrRibbonModel& m) { return m.content.isEmpty() || render::qrLayout(m, {1, 1}).error; }

QWidget* panelsEmpty() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("emptyCodePanel"));
  return w;
}

}  // namespace

QString barcodeTypeTip() {
  return controlsMessage(QStringLiteral("barcodeTips")) + QString::fromUtf8(kPanelsTipCharacters);
}

void invokeOnChanged(const RibbonPanelContext& context) {
  // A context without an import callback makes this a no-op.
  if (context.importExcel) context.importExcel();
}

void bindSelectedExcelColumn(const RibbonPanelContext& context, const BindDataTypeModel& binding) {
  llog().d(QStringLiteral("selectModel ") + binding.toString());
  if (!context.allRibbon || !context.ribbon) return;
  // Binding happens at once, row indexing only after the wait. The edit is finished last, so that
  // its step takes in both.
  EditAllRibbonExcel::bindExcelToRibbon(*context.allRibbon, binding, binding.colIndex, false, context.ribbon->tag());
  QPointer<EditAllRibbon> list(context.allRibbon);
  AppTimer::instance().singleShot(kPanelsBindWaitMs, [list] {
    // The document may be closed during the wait, which is why the list is held weakly.
    if (!list) return;
    EditAllRibbonExcel::indexExcelRow(*list, ExcelRowIndexVMFamily::get(list->localUUID())->getIndex());
    finishEdit(list.data());
  });
}

// ---- barcode ------------------------------------------------------------------

QWidget* editBarcodeToolWidget(const RibbonPanelContext& c) {
  // The content is checked by kind, so an element of another kind gets an empty panel instead of a
  // view model that does not fit it.
  if (!c.ribbon || !barcodeModelOf(*c.ribbon->content())) return panelsEmpty();
  auto* panel = new QWidget;
  auto* vm = new EditBarcodeRibbonViewModel(c.ribbon, panel);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));

  // The content counts as wrong when the filter for the current type leaves nothing of it. A
  // stored type number that the tool does not know throws, and that is shown as an error as well.
  const auto contentError = [vm] {
    const BarcodeRibbonModel m = vm->getLastState();
    try {
      return barcodeTool().validContentFilter(m.encodingType, m.content, true).isEmpty();
    } catch (const std::invalid_argument&) {
      return true;
    }
  };
  panelsContentRows(
      col, panel, c, vm,
      [c, vm](KeyboardInEditorBoardFocus& keyboard) {
        KeyboardInEditorBoardFocus* keys = &keyboard;
        // A click outside both ends the edit and takes the focus away: one
        // edit, one undo step, whichever of the two comes first.
        auto editing = std::make_shared<bool>(false);
        return panelsContentField(
            vm->getContent(),
            [vm](const QString& text) {
              llog().t(QStringLiteral("onChangedInput ") + text);
              vm->updateContent(text);
            },
            [keys, editing] {
              *editing = true;
              // The board gives up the keyboard while the field has it and asks for it back on
              // blur or on an outside click.
              keys->unfocus();
              platform::consolePrint(QStringLiteral("控件获得焦点"));
            },
            [keys, c, editing] {
              keys->requestFocus();
              platform::consolePrint(QStringLiteral("控件失去焦点"));
              if (std::exchange(*editing, false)) finishEdit(c.allRibbon);
            },
            [keys, c, editing](const QString& text) {
              platform::consolePrint(QStringLiteral("点击外部结束编辑，文本为: ") + text);
              keys->requestFocus();
              // Focus sets the flag. If the outside click comes first, it swaps true for false and
              // ends the step; the blur that follows finds false and does nothing. Without the
              // swap, one edit would be finished twice.
              if (std::exchange(*editing, false)) finishEdit(c.allRibbon);
            });
      },
      contentError);

  col->addWidget(panelsHeading(QStringLiteral("eidtor_ribbonBarcode")));
  auto* typeHead = new QWidget;
  auto* typeRow = new QHBoxLayout(typeHead);
  typeRow->setContentsMargins(0, 0, 0, 0);
  typeRow->addWidget(panelsHeading(QStringLiteral("editor_type"), 14));
  typeRow->addWidget(new PanelsInfoIcon);
  typeRow->addStretch();
  col->addWidget(typeHead);

  // Type list, rebuilt when the type changes.
  auto* typeList = new PanelsRow(QStringLiteral("typeRow"));
  const auto rebuildType = [c, vm, typeList] {
    QList<ArrowListModel> entries;
    for (const auto& [type, picture] : barcodeListViewModel()) entries << ArrowListModel{3, displayName(type), picture};
    QString title;
    // An unknown stored type leaves the title blank, but the list still offers the valid types to
    // choose from.
    try {
      title = displayName(fromValue<BarcodeEncodingType>(vm->getLastState().encodingType));
    } catch (const std::invalid_argument&) {
    }
    typeList->replace(panelsDropDown(
        entries,
        [c, vm](int, const QString& name) {
          // Held until the callback returns, so the early return after an unknown name closes it
          // too.
          const EditTransaction step(c.allRibbon, {.settleMs = kPanelsTypeStepMs});
          try {
            // The choice comes back as the display name and is turned into the stored number here.
            // The resulting change makes the handler at the end of this function replace the
            // drop-down that is still running this callback, which PanelsRow allows by deleting it
            // later.
            vm->updateType(value(fromName<BarcodeEncodingType>(name)));
          } catch (const std::invalid_argument& e) {
            llog().e(QString::fromUtf8(e.what()));
            return;
          }
        },
        title, 50, 200, QStringLiteral("barcodeType")));
  };
  rebuildType();
  col->addWidget(typeList);

  col->addWidget(panelsHeading(QStringLiteral("editor_textPosition"), 14));
  // The first number of each segment is the style value stored in the model, not its position: the
  // first segment stores 2, the middle one 0 and the last one 1.
  auto* position =
      new SlidingSegmentedControl({{2, QStringLiteral("assets/icons/tool_barcode_down@2x.png")},
                                   {0, QStringLiteral("assets/icons/tool_barcode_none@2x.png")},
                                   {1, QStringLiteral("assets/icons/tool_barcode_top@2x.png")}},
                                  int(vm->getLastState().style), [c, vm](int v) {
                                    const EditTransaction step(c.allRibbon);
                                    platform::consolePrint(QStringLiteral("一维码文字位置: ") + QString::number(v));
                                    vm->updateStyle(v);
                                  });
  position->setObjectName(QStringLiteral("textPosition"));
  col->addWidget(position);

  col->addWidget(panelsHeading(QStringLiteral("editor_textSize"), 14));
  // The field clamps a finished value to its minimum, so what was typed is
  // kept here: a size typed below the minimum is not applied.
  auto typed = std::make_shared<std::optional<double>>();
  auto* sizeText = new TextEditingController(QtyNumber(vm->getLastState().fontSize).toString());
  const auto applySize = [c, vm, typed, sizeText](std::optional<QtyNumber> v) {
    const EditTransaction step(c.allRibbon, {.settleMs = kPanelsTypeStepMs});
    // The typed value is taken and cleared before any return, so it can't make a later press of
    // plus or minus fail.
    const std::optional<double> wanted = *typed;
    typed->reset();
    // If 1.5 is typed, the field reports its minimum 2.0, but the kept 1.5 is below 2.0, so the
    // model's size is put back in the field and the element stays as it was. A finished entry
    // without a number ends the same way.
    if (!v || (wanted && *wanted < kPanelsMinFontSize) || v->toDouble() < kPanelsMinFontSize) {
      sizeText->setText(QtyNumber(vm->getLastState().fontSize).toString());
      return;
    }
    vm->updateFontSize(v->toDouble());
  };
  InputNumOptions numOptions;
  numOptions.canDecimal = true;
  numOptions.textFileCheckDecimalPlaces = true;
  numOptions.padding = QMargins(qRound(uiRatio(35)), 0, 0, 0);
  numOptions.controller = sizeText;
  // Plus, minus and a finished entry all go through applySize, so the same limit and transaction
  // hold for each.
  numOptions.onQtyUpChanged = [applySize](QtyNumber v) { applySize(v); };
  numOptions.onQtyDownChanged = [applySize](QtyNumber v) { applySize(v); };
  const NumberEntryOnce entry(applySize);
  InputNumWidget* size = inputNumWidget(
      QtyNumber(vm->getLastState().fontSize), QtyNumber(50.0), QtyNumber(kPanelsMinFontSize), entry.callback(),
      [typed](QtyNumber v) { *typed = v.toDouble(); }, entry.callback(), 360, QtyNumber(0.1), numOptions);
  entry.watch(size);
  // The text controller is made before the field that uses it, so it can get its owner only now.
  sizeText->setParent(size);
  size->setObjectName(QStringLiteral("textSize"));
  // 360 units at most: in the panel's narrower column the field takes the
  // column's width, so its plus and minus stay inside.
  size->setMinimumWidth(0);
  size->setMaximumWidth(qRound(uiRatio(360)));
  size->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  col->addWidget(size);
  col->addStretch();

  // Each row follows its part of the model.
  auto last = std::make_shared<BarcodeRibbonModel>(vm->getLastState());
  QObject::connect(vm, &EditBarcodeRibbonViewModel::changed, panel, [vm, last, rebuildType, position, sizeText] {
    const BarcodeRibbonModel now = vm->getLastState();
    if (now.encodingType != last->encodingType) rebuildType();
    position->setValue(int(now.style));
    // The text is rewritten only when the size itself has changed. A change in the content or type
    // therefore leaves a half-typed size alone.
    if (now.fontSize != last->fontSize) sizeText->setText(QtyNumber(now.fontSize).toString());
    *last = now;
  });
  return panelsFramed(panel, c.ribbon->ribbonUUID());
}

// ---- 2-D code -----------------------------------------------------------------

QWidget* editQrToolWidget(const RibbonPanelContext& c) {
  // Stricter than the barcode panel: the shared view comes from the scope, so a context without a
  // scope or an element list gets the empty panel.
  if (!c.ribbon || !qrModelOf(*c.ribbon->content()) || !c.allRibbon || !c.scope) return panelsEmpty();
  // The view lives as long as the document.
  const std::shared_ptr<EditQrRibbonView> view = qrRibbonView(*c.scope, c.ribbon);
  auto* panel = new QWidget;
  auto* vm = new EditQrRibbonViewModel(c.ribbon, panel);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));

  // A delayed text change may run after this panel and its view model are gone. It therefore
  // writes through the document's view, held weakly so that the panel does not prolong its life,
  // and is dropped if the view no longer exists.
  const std::weak_ptr<EditQrRibbonView> weakView = view;
  panelsContentRows(
      col, panel, c, vm,
      [c, vm, weakView](KeyboardInEditorBoardFocus& keyboard) {
        KeyboardInEditorBoardFocus* keys = &keyboard;
        // One debouncer per build of the row; a change still waiting in it
        // runs when its time has passed, even after a rebuild.
        auto debounce = std::make_shared<Debouncer>(kPanelsQrDebounceMs);
        return panelsContentField(
            vm->getContent(),
            [debounce, weakView](const QString& text) {
              // The waiting call holds the debouncer itself, which keeps it alive after the field
              // that started it has been replaced.
              debounce->run([debounce, weakView, text] {
                llog().t(QStringLiteral("onChangedInput ") + text);
                auto shown = weakView.lock();
                if (!shown) return;
                // The text goes in before the PDF417 is sized again, so the new size is worked out
                // with the new content.
                shown->viewModel().updateContent(text);
                if (shown->viewModel().getLastState().encodingType == value(QrcodeEncodingType::pdf417))
                  shown->remake417();
              });
            },
            [keys] { keys->unfocus(); },
            [keys, c] {
              keys->requestFocus();
              // The typed text is on the board already; its step ends here.
              finishEdit(c.allRibbon);
            },
            {});
      },
      [vm] { return panelsQrError(vm->getLastState()); });

  col->addWidget(panelsHeading(QStringLiteral("eidtor_ribbonQRCode")));
  col->addWidget(panelsHeading(QStringLiteral("editor_type"), 14));

  auto* kindList = new PanelsRow(QStringLiteral("typeRow"));
  const auto rebuildKind = [c, vm, kindList, weakView] {
    QList<ArrowListModel> entries;
    for (const auto& [kind, picture] : qrListViewModel()) entries << ArrowListModel{3, displayName(kind), picture};
    QString title;
    // As with barcodes, a stored kind that is not known gives a blank title and leaves the list
    // usable.
    try {
      title = displayName(fromValue<QrcodeEncodingType>(vm->getLastState().encodingType));
    } catch (const std::invalid_argument&) {
    }
    // The geometry as it is when the list is built.
    const EditRibbonLocationModel geometry = c.ribbon->location().state();
    kindList->replace(panelsDropDown(
        entries,
        [c, vm, weakView, geometry](int, const QString& name) {
          // The step spans the whole callback, so the new size and the new kind belong to one
          // edit.
          const EditTransaction step(c.allRibbon, {.settleMs = kPanelsTypeStepMs});
          QrcodeEncodingType kind;
          try {
            // The name is resolved before anything is changed, so an unknown one returns with the
            // element's size untouched.
            kind = fromName<QrcodeEncodingType>(name);
          } catch (const std::invalid_argument& e) {
            llog().e(QString::fromUtf8(e.what()));
            return;
          }
          if (kind == QrcodeEncodingType::pdf417) {
            if (auto shown = weakView.lock()) shown->remake417();
          } else {
            // The square takes the shortest of width, height and 150, so it fits in the box it
            // replaces: 200 by 180 gives a side of 150, and 120 by 90 gives 90.
            const double side = std::min({geometry.width, geometry.height, kPanelsMaxSquareSide});
            c.ribbon->location().updateSize({side, side});
          }
          vm->updateType(value(kind));
          c.ribbon->tapSelf();
        },
        title, 50, 200, QStringLiteral("qrType")));
  };
  rebuildKind();
  col->addWidget(kindList);
  col->addStretch();

  auto lastKind = std::make_shared<qint64>(vm->getLastState().encodingType);
  QObject::connect(vm, &EditQrRibbonViewModel::changed, panel, [vm, lastKind, rebuildKind] {
    if (std::exchange(*lastKind, vm->getLastState().encodingType) != *lastKind) rebuildKind();
  });
  return panelsFramed(panel, c.ribbon->ribbonUUID());
}
