/*
 * Builds the side panels for text, serial-number and date elements, each a column with its own
 * view model and a shared style group at the end. A control's callback changes the view model,
 * mostly inside an edit step that also refits the element's size; the view model's change signal
 * then brings the controls back in line. Typed text is applied at once and closed as one step when
 * the field is left. Rows that depend on the model are rebuilt from that signal, often while the
 * callback of one of their own controls is running, so old widgets are deleted later and not on
 * the spot.
 */
#include "app/pages/edit/elements/text/text_panels.h"

#include "app/controls/button_widget.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/slider_drop_widget.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_timer.h"
#include "app/core/date_format.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/elements/common/number_entry.h"
#include "app/pages/edit/elements/common/stroke_rows.h"
#include "app/pages/edit/elements/text/custom_time_picker.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "app/pages/edit/elements/text/text_board_views.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/elements/text/text_view_models.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/board_geometry.h"

#include <QPointer>
#include <QVBoxLayout>
#include <utility>

namespace {

// Passed as the settling time of the edit steps below. Work the board view does shortly after a
// change is started by timers, outside the callback that made the change.
constexpr qint64 kTextPanelStepMs = 100;
// The wait between a change to an arc and the use of its rectangle, which is read from the
// location when the timer fires and not when it is set.
constexpr qint64 kTextPanelArcSizeMs = 50;
// Used twice: as the lower limit of the input and again in changeSize, which ignores a smaller
// value.
constexpr double kTextPanelMinFontSize = 2;

KeyboardInEditorBoardFocus& textPanelKeys(const RibbonPanelContext& c) {
  return (c.global ? *c.global : EditGlobalScope::instance()).keyboardFocus();
}

TextLocalize* textPanelLabel(const QString& key, double size = 14) {
  auto* t = new TextLocalize(key, {.fontSize = size});
  t->setObjectName(QStringLiteral("label:") + key);
  return t;
}

QWidget* textPanelEmpty() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("emptyTextPanel"));
  return w;
}

QWidget* textPanelFramed(QWidget* panel, const QString& key) {
  // With the Ignored policy the layout disregards the panel's preferred width and gives it the
  // width of its place, down to the minimum of 1. A wide row therefore cannot force the column
  // wider.
  panel->setMinimumWidth(1);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return toolWidget(panel, key);
}

// 360 units at most: in the panel's narrower column a field takes the
// column's width, so its buttons stay inside.
template <class W>
W* textPanelFitted(W* w) {
  w->setMinimumWidth(0);
  w->setMaximumWidth(qRound(uiRatio(360)));
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return w;
}

// A decimal input of the group: 360 units wide, a 35-unit inset, steps of
// 0.1; the value reaches `apply` when the entry ends or a button is pressed,
// and the field then shows what `apply` stored (a typed 1.26 stored as 1.3
// reads 1.3), with all its decimals or with one.
InputNumWidget* textPanelNumber(const QString& name, double value, double min, double max,
                                std::function<double(double)> apply, bool allDecimals, QWidget* owner,
                                std::optional<double> blankBase = std::nullopt) {
  auto* text = new TextEditingController(QtyNumber(value).toStringAsFixed(1), owner);
  const auto store = [apply, text, allDecimals](double v) {
    const QtyNumber stored(apply(v));
    // The text is put back from the value read after the change, so an entry the model refused is
    // replaced by the one still in force.
    const QString shown = allDecimals ? stored.toString() : stored.toStringAsFixed(1);
    // Written only when it differs, since setting the value also moves the caret to the end.
    if (text->text() != shown) text->setValue({shown, TextSelection::collapsed(int(shown.size()))});
  };
  InputNumOptions o;
  o.canDecimal = true;
  o.padding = QMargins(qRound(uiRatio(35)), 0, 0, 0);
  o.controller = text;
  o.onQtyUpChanged = [store](QtyNumber v) { store(v.toDouble()); };
  o.onQtyDownChanged = [store](QtyNumber v) { store(v.toDouble()); };
  const QtyDoneCallback done = [store](std::optional<QtyNumber> v) {
    // An entry that ends without a number leaves the stored value alone.
    if (v) store(v->toDouble());
  };
  const NumberEntryOnce entry(done);
  // The text in the field comes from `value`, while the number the widget starts from can be a
  // different one: with a blank base of 0 and a spacing of 1.5, the field reads 1.5.
  InputNumWidget* w = inputNumWidget(QtyNumber(blankBase.value_or(value)), QtyNumber(max), QtyNumber(min),
                                     entry.callback(), {}, entry.callback(), 360, QtyNumber(0.1), o);
  entry.watch(w);
  w->setObjectName(name);
  return textPanelFitted(w);
}

// The style block and the font size: persistent controls that follow the
// element's model, so a drag of the angle slider survives the changes it
// makes.
class TextStyleGroup : public QWidget {
 public:
  TextStyleGroup(const RibbonPanelContext& c, EditTextLikeViewModel* vm, TextPanelKind kind)
      : c_(c), vm_(vm), kind_(kind) {
    setObjectName(QStringLiteral("textStyleGroup"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(qRound(uiRatio(8)));
    const render::TextLook l = vm_->look();
    // The text panel refits a new size at the geometry of the moment the
    // row was built; the others at the current one.
    const EditRibbonLocationModel built = location().state();
    col->addWidget(textPanelLabel(QStringLiteral("editor_textSize")));
    // Serial numbers keep what was typed, as typed() does for them: 1.26 stays 1.26 there and
    // becomes 1.3 in the other two panels.
    const bool allDecimals = kind_ == TextPanelKind::serial;
    col->addWidget(textPanelNumber(
        QStringLiteral("fontSize"), l.fontSize, kTextPanelMinFontSize, 40,
        [this, built](double v) {
          changeSize(v, built);
          // Read back from the model, as changeSize may have rounded the size or left it as it
          // was.
          return vm_->look().fontSize;
        },
        allDecimals, this));
    col->addWidget(textPanelLabel(QStringLiteral("editor_textFamily")));
    fontRow_ = elementsRowHolder(col, QStringLiteral("fontRow"), Qt::Vertical);
    col->addWidget(textPanelLabel(QStringLiteral("editor_textSyle")));
    switches_ = elementsRowHolder(col, QStringLiteral("styleSwitches"), Qt::Horizontal);
    col->addWidget(textPanelLabel(QStringLiteral("editor_textDirection")));
    // The direction already chosen, chosen again, still records a step.
    SegmentedControlOptions directionOptions;
    directionOptions.repeatChoice = true;
    // The segment keys are the model's direction codes: 0 horizontal, 1 vertical, 2 arc.
    direction_ = new SlidingSegmentedControl(
        {{0, QStringLiteral("assets/icons/tool_text_horizontal@2x.png")},
         {1, QStringLiteral("assets/icons/tool_text_vertical@2x.png")},
         {2, QStringLiteral("assets/icons/tool_text_arc@2x.png")}},
        int(l.textDir), [this](int v) { changeDirection(v); }, directionOptions);
    direction_->setObjectName(QStringLiteral("textDirection"));
    col->addWidget(direction_);
    angleLabel_ = textPanelLabel(QStringLiteral("angel"));
    col->addWidget(angleLabel_);
    SliderDropOptions so;
    so.step = 1;
    so.width = 300;
    angle_ = sliderDropWidget([this](int, double, double) { angleDragEnded(); },
                              [this](int, double v, double) { angleDragged(v); }, {l.angle}, 360, -360, so);
    angle_->setObjectName(QStringLiteral("arcAngle"));
    col->addWidget(angle_);
    col->addWidget(textPanelLabel(QStringLiteral("editor_textAlignment")));
    alignment_ = new SlidingSegmentedControl({{0, QStringLiteral("assets/icons/tool_text_left@2x.png")},
                                              {1, QStringLiteral("assets/icons/tool_text_center@2x.png")},
                                              {2, QStringLiteral("assets/icons/tool_text_right@2x.png")}},
                                             int(l.textAlignment), [this](int v) {
                                               // Alignment is recorded without a refit, unlike the
                                               // size and spacing rows.
                                               editStep(c_.allRibbon, [&] { vm_->updateTextAlignment(v); },
                                                        {.settleMs = kTextPanelStepMs});
                                             });
    alignment_->setObjectName(QStringLiteral("textAlignment"));
    col->addWidget(alignment_);
    col->addWidget(textPanelLabel(QStringLiteral("editor_wordSpacing")));
    col->addWidget(textPanelNumber(
        QStringLiteral("wordSpacing"), l.wordSpacing, 0, 5,
        [this](double v) {
          // Refits from the geometry noted at the last refresh, not from the one at the moment of
          // the entry.
          refitAndRecord(lastBuilt_, [&] { vm_->updateWordSpacing(typed(v)); });
          return vm_->look().wordSpacing;
        },
        allDecimals, this));
    col->addWidget(textPanelLabel(QStringLiteral("editor_lineSpacing")));
    // An emptied field steps from 0 in the text panel, from the current
    // spacing in the others.
    lineSpacing_ = textPanelNumber(
        QStringLiteral("lineSpacing"), l.lineSpacing, -5, 5,
        [this](double v) {
          refitAndRecord(lastBuilt_, [&] { vm_->updatelineSpacing(typed(v)); });
          return vm_->look().lineSpacing;
        },
        allDecimals, this, kind_ == TextPanelKind::text ? std::optional<double>(0) : std::nullopt);
    col->addWidget(lineSpacing_);
    // Must come after all the controls exist, because it writes to the font row, the switches,
    // both segmented controls, the slider and the line-spacing field without checking them for
    // null.
    refresh();
    // The group is the connection's context, so the connection ends when the group is destroyed,
    // even if the view model lives on.
    QObject::connect(vm_, &EditTextLikeViewModel::changed, this, [this] { refresh(); });
  }

 private:
  RibbonLocationViewModel& location() const { return vm_->element()->location(); }
  double typed(double v) const {
    return kind_ == TextPanelKind::serial ? v : QtyNumber(v).toStringAsFixed(1).toDouble();
  }

  // The change and the refit to `geometry` as one step.
  void refitAndRecord(const EditRibbonLocationModel& geometry, const std::function<void()>& change) {
    // The change comes before the refit, so that the size is worked out for the new text look.
    // Both run inside one step, and undoing it takes them back together.
    editStep(c_.allRibbon,
             [&] {
               change();
               updateSizeAfterChangeContent(*vm_, geometry);
             },
             {.settleMs = kTextPanelStepMs});
  }

  void changeSize(double v, const EditRibbonLocationModel& built) {
    // Rounding comes before the limit: 1.96 turns into 2.0 and is accepted in the text and date
    // panels, while the serial panel keeps 1.96 and stops at the next line.
    v = typed(v);
    if (v < kTextPanelMinFontSize) return;
    refitAndRecord(kind_ == TextPanelKind::text ? built : location().state(), [&] { vm_->updateFontSize(v); });
  }

  void changeDirection(int v) {
    // Read before the update below, because both the choice whether to resize and the choice
    // whether to swap the sides depend on the direction being left.
    const qint64 d = vm_->look().textDir;
    RibbonLocationViewModel& loc = location();
    if (v == 0 || v == 1) {
      // The direction in force chosen again is a step all the same.
      const EditTransaction step(c_.allRibbon, {.settleMs = kTextPanelStepMs, .evenUnchanged = true});
      vm_->updateTextDir(v);
      // A straight text has no arc rectangle, so the one left from an arc is cleared.
      loc.circularRect = QRectF();
      if (d != v) {
        const EditRibbonLocationModel g = loc.state();
        // The minimums are applied before the swap. A 200 by 50 box turned from horizontal to
        // vertical becomes 50 by 200, provided both sides are above their minimum; coming from an
        // arc, the sides keep their places.
        double w = std::max(g.width, kGestureWidgetMinWidth());
        double h = std::max(g.height, kGestureWidgetMinHeight());
        // Between the two straight directions the text's extent turns.
        if (d == (v == 0 ? 1 : 0)) std::swap(w, h);
        loc.updateSize(QSizeF(w, h));
        vm_->checkWH(w, h, g.rotation);
      }
      // Runs for a repeated choice too, where the size block above was skipped.
      vm_->element()->tapSelf();
      return;
    }
    // An arc chosen again keeps its angle; going on would set it back to 180.
    if (d == 2) return;
    vm_->updateTextDir(2);
    vm_->updateAngle(180);
    vm_->element()->tapSelf();
    // The timer can fire after the panel has closed, so its callback holds guarded pointers and
    // does not capture `this`.
    QPointer<EditTextLikeViewModel> vm(vm_);
    QPointer<EditAllRibbon> list(c_.allRibbon);
    AppTimer::instance().singleShot(kTextPanelArcSizeMs, [vm, list] {
      // Opened before the view model is checked, so the step takes place even if the panel has
      // gone in the meantime. Only the resize depends on the panel's view model still being there.
      const EditTransaction step(list.data(), {.settleMs = kTextPanelStepMs});
      if (!vm) return;
      RibbonLocationViewModel& l = vm->element()->location();
      l.updateSize(l.circularRect.size());
    });
  }

  // Called while the slider moves. The angle shows on the board at once but no step is opened
  // here; angleDragEnded opens a single one for the whole drag.
  void angleDragged(double v) {
    vm_->updateAngle(v);
    vm_->element()->tapSelf();
  }

  void angleDragEnded() {
    QPointer<EditTextLikeViewModel> vm(vm_);
    QPointer<EditAllRibbon> list(c_.allRibbon);
    // The delay leaves time for the last angle's rectangle to reach the location, since that
    // rectangle decides the new geometry. As with the direction, the callback must not rely on
    // this group still existing.
    AppTimer::instance().singleShot(kTextPanelArcSizeMs, [vm, list] {
      const EditTransaction step(list.data(), {.settleMs = kTextPanelStepMs});
      if (!vm) return;
      // The frame's box around the arc becomes the element's geometry.
      RibbonLocationViewModel& l = vm->element()->location();
      const EditRibbonLocationModel g = l.state();
      l.updateRect(render::frameBox(g.getRect(), 1, 0, true, l.circularRect, g.rotation));
    });
  }

  void rebuildFont(const QString& font) {
    // An unchanged font keeps its row, so other edits do not replace the button. The optional
    // tells "no row built yet" from an empty name, which stands for the system font and still
    // needs a row the first time.
    if (fontShown_ && *fontShown_ == font) return;
    fontShown_ = font;
    QLayout* row = fontRow_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
      // Choosing a font leads back here through the view model's change signal while the old
      // button's callback may still be running, so the button is deleted later. The layout item is
      // no longer owned by the layout after takeAt and is deleted by hand.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    row->addWidget(fontSelectListWidget(
        [vm = vm_, c = c_](int, const FontModel& chosen) {
          const EditTransaction step(c.allRibbon, {.settleMs = kTextPanelStepMs});
          // The system entry is recognised by its zero id together with its localised name, and
          // stored as an empty name. The element thus does not depend on the language in which the
          // font was chosen.
          const bool system = chosen.id == 0 && chosen.name == controlsMessage(QString::fromLatin1(kSystemFontKey));
          vm->updateFont(system ? QString() : chosen.name);
          updateSizeAfterChangeContent(*vm, vm->element()->location().state());
        },
        font, 45, 180, 300));
  }

  // Runs at each change of the view model and once at the end of construction. Controls with a
  // state of their own are updated in place; the style switches are built anew.
  void refresh() {
    const render::TextLook l = vm_->look();
    // The spacing rows refit from this snapshot until the next change signal replaces it.
    lastBuilt_ = location().state();
    rebuildFont(l.font);
    // Only in the text panel does this base stay at the 0 it was built with; in the others it
    // follows the model.
    if (kind_ != TextPanelKind::text) lineSpacing_->qty()->setInitialValue(QtyNumber(l.lineSpacing));
    direction_->setValue(int(l.textDir));
    alignment_->setValue(int(l.textAlignment));
    const bool arc = l.textDir >= 2;
    angleLabel_->setVisible(arc);
    angle_->setVisible(arc);
    // During a drag the slider already holds the angle it has just applied, so it is not written
    // back into the control being dragged.
    if (angle_->value() != l.angle) angle_->setValue(l.angle);
    // The switches invert the flags of the model they were built from.
    QLayout* row = switches_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
      // A click on a switch changes the model and so rebuilds this row from within that switch's
      // own callback; deleting it at once would destroy the running callback.
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    struct Switch {
      const char* name;
      bool on;
      // A pointer to the setter lets one loop build buttons for different flags.
      void (EditTextLikeViewModel::*update)(bool);
    };
    QList<Switch> all = {{"bold", l.isBold, &EditTextLikeViewModel::updateBold},
                         {"italic", l.isObliqueness, &EditTextLikeViewModel::updateItalic}};
    // Vertical text gets no underline or strikethrough switch. Turning the text vertical removes
    // the buttons but does not touch the flags here, so they show again with their old state
    // afterwards.
    if (l.textDir != 1) {
      all.append({"underline", l.isUnderline, &EditTextLikeViewModel::updateUnderLine});
      all.append({"strikethrough", l.isStrikethrough, &EditTextLikeViewModel::updateStrikethrough});
    }
    all.append({"antiWhite", l.antiWhite, &EditTextLikeViewModel::updateAntiWhite});
    for (const Switch& s : all) {
      const QString name = QString::fromLatin1(s.name);
      auto* b = new StyleBtn(
          QStringLiteral("assets/icons/tool_text_%1@2x.png").arg(name), s.on,
          [vm = vm_, c = c_, update = s.update, on = s.on] {
            // The step is open before the flag is inverted and closes when the callback returns.
            // The callback works on its own copies, not on members of this group.
            const EditTransaction step(c.allRibbon, {.settleMs = kTextPanelStepMs});
            (vm->*update)(!on);
          },
          true);
      b->setObjectName(QStringLiteral("style:") + name);
      row->addWidget(b);
    }
  }

  RibbonPanelContext c_;
  // Not owned: the panel that holds this group is the view model's parent.
  EditTextLikeViewModel* vm_;
  TextPanelKind kind_;
  // The geometry at the last refresh, kept for the word and line spacing refits.
  EditRibbonLocationModel lastBuilt_;
  QWidget* switches_ = nullptr;
  QWidget* fontRow_ = nullptr;
  std::optional<QString> fontShown_;
  InputNumWidget* lineSpacing_ = nullptr;
  SlidingSegmentedControl* direction_ = nullptr;
  SlidingSegmentedControl* alignment_ = nullptr;
  QWidget* angleLabel_ = nullptr;
  SliderDropWidget* angle_ = nullptr;
};

// The panel's column with its view model, owned by the panel.
template <class VM>
std::pair<QWidget*, VM*> textPanelColumn(const RibbonPanelContext& c) {
  auto* panel = new QWidget;
  // As a child of the panel the view model goes away with it, which is why callbacks that can run
  // later hold it through a guarded pointer.
  auto* vm = new VM(c.ribbon, panel);
  // The callers cast the panel's layout back to QVBoxLayout without a check, so the type made here
  // has to stay the same.
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));
  return {panel, vm};
}

}  // namespace

QWidget* textStyleGroup(const RibbonPanelContext& context, EditTextLikeViewModel* vm, TextPanelKind kind) {
  return new TextStyleGroup(context, vm, kind);
}

QWidget* editTextToolWidget(const RibbonPanelContext& c) {
  // No element, or one of another kind, gives the empty placeholder, so the code below can count
  // on a text model.
  if (!c.ribbon || !textLikeModelOf<TextRibbonModel>(*c.ribbon->content())) return textPanelEmpty();
  auto [panel, vm] = textPanelColumn<EditTextRibbonViewModel>(c);
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  col->addWidget(textPanelLabel(QStringLiteral("editor_textContent"), 18));
  // Typing refits the element at every key; one undo step when the field
  // is left (blur or a click outside, whichever comes first). While the
  // field has the focus the board's shortcuts are off, so Delete edits the
  // text and not the document.
  KeyboardInEditorBoardFocus* keys = &textPanelKeys(c);
  // Shared by the focus, finish and refresh callbacks, which outlive this function. It is true
  // from the moment the field gains focus until the entry is finished.
  auto editing = std::make_shared<bool>(false);
  auto* controller = new TextEditingController(vm->getContent(), panel);
  ToolInputTextOptions o;
  o.height = 120;
  const auto finish = [keys, c, editing] {
    // The board gets its keys back each time, even when no typing was under way.
    keys->requestFocus();
    // The typed text is on the board already; its step ends here.
    if (std::exchange(*editing, false)) finishEdit(c.allRibbon);
  };
  o.onTapOutside = [finish](const QString&) { finish(); };
  QWidget* field = toolInputText(
      false, controller,
      [keys, editing] {
        *editing = true;
        keys->unfocus();
      },
      [vm](const QString& text) {
        vm->updateContent(text);
        // No step is opened here: a word of five letters refits the element five times and still
        // ends as one step, made in `finish`.
        updateSizeAfterChangeContent(*vm, vm->element()->location().state());
      },
      finish, o);
  field->setObjectName(QStringLiteral("textContent"));
  // A text bound to a spreadsheet takes its content from there, so it cannot be typed here.
  field->setEnabled(!vm->hasBindExcel());
  // Typing on the board (or an undo step) changes the content elsewhere:
  // the box follows it while it is not being typed in itself.
  QObject::connect(vm, &EditTextLikeViewModel::changed, field, [vm, controller, editing] {
    const QString now = vm->getContent();
    if (!*editing && controller->text() != now) controller->setText(now);
  });
  col->addWidget(field);
  col->addWidget(textStyleGroup(c, vm, TextPanelKind::text));
  col->addStretch();
  return textPanelFramed(panel, c.ribbon->ribbonUUID());
}

QWidget* editSerialToolWidget(const RibbonPanelContext& c) {
  if (!c.ribbon || !textLikeModelOf<SerialRibbonModel>(*c.ribbon->content())) return textPanelEmpty();
  auto [panel, vm] = textPanelColumn<EditSerialRibbonViewModel>(c);
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  // The four fields enter the history with the next step of another control.
  const auto edit = [vm](const std::function<void(SerialRibbonModel&)>& change) {
    // Each edit starts from the latest model and not from the one the panel was built with, so
    // changing the suffix does not undo a prefix typed just before.
    SerialRibbonModel m = vm->getLastState();
    change(m);
    vm->updateModel(m);
    updateSizeAfterChangeContent(*vm, vm->element()->location().state());
  };
  const auto field = [panel, col](const QString& label, const QString& name, const QString& text,
                                  TextCallback onChanged, TextInputFormatters formatters = {},
                                  TextEditingController* controller = nullptr) {
    col->addWidget(textPanelLabel(label));
    OneLineTextFieldSettings s;
    s.borderColor = Qt::white;
    // A controller made here belongs to the panel. The start value passes its own, because its
    // callback has to write to the field.
    s.controller = controller ? controller : new TextEditingController(text, panel);
    s.height = 40;
    s.width = 360;
    // Copied here and moved away in the next line, so these two must keep their order or onChanged
    // would be left with the moved-from callback.
    s.onChanged = onChanged;
    s.onSubmitted = std::move(onChanged);
    s.inputFormatters = std::move(formatters);
    auto* w = textPanelFitted(new OneLineTextField(s));
    w->setObjectName(name);
    col->addWidget(w);
    return w;
  };
  const SerialRibbonModel m = vm->getLastState();
  // Digits only, kept so as they are typed; an emptied field shows and
  // stores 1 at once.
  auto* start = new TextEditingController(m.startValue, panel);
  field(
      QStringLiteral("editor_SerialBeginValue"), QStringLiteral("startValue"), m.startValue,
      [edit, start](const QString& t) {
        if (t.isEmpty()) start->setText(QStringLiteral("1"));
        // Read from the controller and not from `t`: after an emptied field `t` is still empty,
        // while the controller already holds "1".
        const QString digits = start->text();
        edit([digits](SerialRibbonModel& s) { s.startValue = digits; });
      },
      {std::make_shared<DigitsOnlyTextInputFormatter>()}, start);
  col->addWidget(textPanelLabel(QStringLiteral("editor_SerialIncrementValue")));
  // The increment is a number field like the others: a new value is an undo
  // step of its own (entered with the next step of another control, a typed
  // increment was undone only together with that step).
  const auto setIncrement = [c, vm, edit](qint64 v) {
    const EditTransaction step(c.allRibbon, {.settleMs = kTextPanelStepMs});
    // The same number entered again leaves the model alone and spares the refit.
    if (v == vm->getLastState().incrementValue) return;
    edit([v](SerialRibbonModel& s) { s.incrementValue = v; });
  };
  InputNumOptions io;
  io.onQtyUpChanged = [setIncrement](QtyNumber v) { setIncrement(v.toInt()); };
  // Both buttons already deliver the new number, so one handler serves up and down alike.
  io.onQtyDownChanged = io.onQtyUpChanged;
  const QtyDoneCallback done = [setIncrement](std::optional<QtyNumber> v) {
    if (v) setIncrement(v->toInt());
  };
  const NumberEntryOnce entry(done);
  // The field offers 1 to 10000. A stored increment of 0 is shown as 1, but the model keeps its 0
  // until a value is entered.
  InputNumWidget* increment =
      inputNumWidget(QtyNumber(qint64(std::max<qint64>(1, m.incrementValue))), QtyNumber(qint64(10000)),
                     QtyNumber(qint64(1)), entry.callback(), {}, entry.callback(), 360, QtyNumber(qint64(1)), io);
  entry.watch(increment);
  increment->setObjectName(QStringLiteral("incrementValue"));
  textPanelFitted(increment);
  col->addWidget(increment);
  field(QStringLiteral("editor_SerialPrefix"), QStringLiteral("prefix"), m.prefix,
        [edit](const QString& t) { edit([t](SerialRibbonModel& s) { s.prefix = t; }); });
  field(QStringLiteral("editor_SerialSuffix"), QStringLiteral("suffix"), m.suffix,
        [edit](const QString& t) { edit([t](SerialRibbonModel& s) { s.suffix = t; }); });
  col->addWidget(textStyleGroup(c, vm, TextPanelKind::serial));
  col->addStretch();
  return textPanelFramed(panel, c.ribbon->ribbonUUID());
}

namespace {

// A part of a panel that is built again when the part of the model it
// shows changes.
class TextPanelSection : public QWidget {
 public:
  explicit TextPanelSection(const QString& name) {
    setObjectName(name);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
  }
  // Empties the section and hands back its column for new rows. The rebuild can be set off by a
  // control inside the section, hence the deferred deletion; spacing items have no widget and only
  // the item itself is deleted.
  QVBoxLayout* fresh() {
    auto* col = static_cast<QVBoxLayout*>(layout());
    while (QLayoutItem* item = col->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    return col;
  }
};

constexpr const char* kTimeNoneToast = "日期格式和时间格式不能同时为无";

// The names of a format list's members, in their order.
template <class Format, std::size_t N>
QList<ArrowListModel> timePanelEntries(const std::array<Format, N>& members) {
  QList<ArrowListModel> entries;
  // The order has to match `members`, because the list reports a choice by its index and that
  // index is used to look up the member again.
  for (Format f : members) entries << ArrowListModel{1, pattern(f), {}};
  return entries;
}

template <class Format>
QString timePanelTitle(qint64 code) {
  // A code no member carries shows an empty title; choosing fixes it.
  try {
    return pattern(fromValue<Format>(code));
  } catch (const std::invalid_argument&) {
    return {};
  }
}

// One of the two format lists: a choice applies its member's code, except
// none while the other list is at none too (the toast instead).
template <class Format, std::size_t N>
QWidget* timePanelFormatList(const std::array<Format, N>& members, qint64 current, const QString& name,
                             const ArrowListButtonOptions& options, std::function<bool()> otherIsNone,
                             std::function<void(qint64)> apply) {
  // The callback keeps a reference to `members`, not a copy, so the array must live as long as the
  // list. A temporary array must not be passed here.
  auto* list = buttonArrowListWidget(
      timePanelEntries(members),
      [&members, otherIsNone = std::move(otherIsNone), apply = std::move(apply)](int i, const QString&) {
        if (i < 0 || i >= int(N)) return;
        const qint64 code = value(members[std::size_t(i)]);
        // Code 0 stands for none. The other list is asked at the moment of the choice, so with a
        // date format at none, picking none for the time shows the toast and changes nothing.
        if (code == 0 && otherIsNone()) return showToastLocalize(QString::fromUtf8(kTimeNoneToast));
        apply(code);
      },
      timePanelTitle<Format>(current), 300, options);
  list->setObjectName(name);
  // As wide as the column when it is narrower, so the arrow stays inside.
  return textPanelFitted(list);
}

}  // namespace

QWidget* editTimeToolWidget(const RibbonPanelContext& c) {
  if (!c.ribbon || !textLikeModelOf<TimeRibbonModel>(*c.ribbon->content())) return textPanelEmpty();
  auto [panel, vm] = textPanelColumn<EditTimeRibbonViewModel>(c);
  auto* col = static_cast<QVBoxLayout*>(panel->layout());
  // The change and the refit to the box it leaves, as one step.
  const auto sizeAndRecord = [c, vm](const std::function<void()>& change) {
    const EditTransaction step(c.allRibbon, {.settleMs = kTextPanelStepMs});
    change();
    updateSizeAfterChangeContent(*vm, vm->element()->location().state());
  };
  auto* title = textPanelLabel(QStringLiteral("eidtor_ribbonTime"), 18);
  col->addWidget(title);
  col->addWidget(textPanelLabel(QStringLiteral("editor_timeType")));
  auto* timeType = new TextPanelSection(QStringLiteral("timeType"));
  col->addWidget(timeType);
  const auto buildTimeType = [c, vm, timeType, sizeAndRecord] {
    QVBoxLayout* rows = timeType->fresh();
    // Decides both the selected segment and whether the button for a date of one's own is built.
    const bool realTime = vm->getLastState().realTime;
    auto* kind = new SlidingSegmentedControl(
        {{1, {}, QStringLiteral("currentDate")}, {0, {}, QStringLiteral("tagertData")}}, realTime ? 1 : 0,
        [c, vm](int v) {
          const EditTransaction step(c.allRibbon, {.settleMs = kTextPanelStepMs});
          // The present moment is stored once; nothing refreshes it later.
          if (v == 1) {
            const qint64 now = DateTimeExtension::getCurrent10Timestamp(QDateTime::currentDateTime());
            // The moment is stored before the flag changes, so the rebuild that the flag sets off
            // already finds the new time in the model.
            vm->updateTimestamp(now);
          }
          vm->updateRealTime(v == 1);
        });
    kind->setObjectName(QStringLiteral("timeKind"));
    rows->addWidget(kind);
    rows->addSpacing(qRound(uiRatio(10)));
    // An element set to the current date ends here, without the button that opens the picker.
    if (realTime) return;
    QPointer<QWidget> anchor(timeType);
    CaptionButton* custom = toolBtn(
        [vm, anchor, sizeAndRecord] {
          auto* picker = new CustomTimePicker(
              QDateTime::currentDateTime(),
              [vm = QPointer<EditTimeRibbonViewModel>(vm), sizeAndRecord](const QDateTime& moment) {
                // The picker is a window of its own and may report a moment after the panel has
                // gone. This check also protects sizeAndRecord, which uses the plain pointer.
                if (!vm) return;
                sizeAndRecord([&] { vm->updateTimestamp(DateTimeExtension::getCurrent10Timestamp(moment)); });
              },
              anchor ? anchor->window() : nullptr);
          picker->open();
        },
        QStringLiteral("setCustomDate"));
    custom->setObjectName(QStringLiteral("setCustomDate"));
    rows->addWidget(custom);
  };
  buildTimeType();
  col->addWidget(textPanelLabel(QStringLiteral("editor_timeFormat")));
  auto* formats = new TextPanelSection(QStringLiteral("timeFormats"));
  col->addWidget(formats);
  const auto buildFormats = [vm, formats, sizeAndRecord] {
    QVBoxLayout* rows = formats->fresh();
    const TimeRibbonModel m = vm->getLastState();
    ArrowListButtonOptions to;
    to.lineHeight = 30;
    // The two lists guard each other: this one asks whether the date format is none, the one below
    // whether the time format is. Both read the model at the time of the choice, not the copy `m`.
    rows->addWidget(timePanelFormatList(
        kTimeFormatTypeMembers, m.timeFormat, QStringLiteral("timeFormat"), to,
        [vm] { return vm->getLastState().dateFormat == 0; },
        [vm, sizeAndRecord](qint64 code) { sizeAndRecord([&] { vm->updateTimeFormat(code); }); }));
    rows->addSpacing(qRound(uiRatio(20)));
    ArrowListButtonOptions dopt;
    dopt.lineHeight = 40;
    dopt.listHeight = 300;
    rows->addWidget(timePanelFormatList(
        kDateFormatTypeMembers, m.dateFormat, QStringLiteral("dateFormat"), dopt,
        [vm] { return vm->getLastState().timeFormat == 0; },
        [vm, sizeAndRecord](qint64 code) { sizeAndRecord([&] { vm->updateDateFormat(code); }); }));
  };
  buildFormats();
  // The model as the sections last showed it, shared with the handler below so that it lasts from
  // one signal to the next.
  auto last = std::make_shared<TimeRibbonModel>(vm->getLastState());
  QObject::connect(vm, &EditTimeRibbonViewModel::changed, panel, [vm, last, buildTimeType, buildFormats] {
    const TimeRibbonModel now = vm->getLastState();
    // Only the section whose part of the model changed is rebuilt. A new date format renews both
    // format lists but leaves the date kind alone, and a new font size rebuilds neither.
    if (now.realTime != last->realTime) buildTimeType();
    if (now.timeFormat != last->timeFormat || now.dateFormat != last->dateFormat) buildFormats();
    *last = now;
  });
  col->addWidget(textStyleGroup(c, vm, TextPanelKind::time));
  col->addStretch();
  return textPanelFramed(panel, c.ribbon->ribbonUUID());
}
