/*
 * Applies edits to text, serial-number and date/time elements and keeps each element's size in
 * step with its text. An edit copies the model out of the element's content, changes the copy and
 * puts it back as new content; the content signal then refreshes the arc rectangle and is passed
 * on as changed. Horizontal text is measured at once, vertical text a frame later, and arc text is
 * sized from the rectangle recorded on the location. A watch on the location runs the same
 * measurements when the user-visible width or height changes, and stops once a measurement repeats
 * itself.
 */
#include "app/pages/edit/elements/text/text_view_models.h"

#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/pages/edit/elements/common/model_edits.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/element_state.h"
#include "app/render/text_content.h"

namespace {

// A frame of the board at 60 Hz: measurements of a drawn block wait for it.
constexpr qint64 kFrameMs = 16;

// Anything but exactly 0 or 180 counts as turned, so 90 and 270 do. For a turned element the
// block's width lies along the element's height.
bool textVmQuarterTurned(double rotation) { return rotation != 0 && rotation != 180; }

// The way back from render::textLookOf. A field of the look that is not copied here would be lost
// when an edit is written back, even though the edit itself ran.
template <class M>
void textVmApplyLook(M& m, const render::TextLook& l) {
  m.fontSize = l.fontSize;
  m.font = l.font;
  m.isBold = l.isBold;
  m.isObliqueness = l.isObliqueness;
  m.isUnderline = l.isUnderline;
  m.isStrikethrough = l.isStrikethrough;
  m.antiWhite = l.antiWhite;
  m.textAlignment = l.textAlignment;
  m.textDir = l.textDir;
  m.wordSpacing = l.wordSpacing;
  m.lineSpacing = l.lineSpacing;
  m.angle = l.angle;
}

// Returns a copy, so changing it does nothing until textVmUpdate stores it. A null element or
// content of another kind gives a default model instead of failing.
template <class M>
M textVmModel(const RibbonElementPtr& element) {
  const M* m = element ? textLikeModelOf<M>(*element->content()) : nullptr;
  return m ? *m : M{};
}

// Builds a new content object around a copy of the model and leaves the previous content object
// unaltered. The element must not be null.
template <class M>
void textVmUpdate(const RibbonElementPtr& element, const M& model) {
  element->updateContent(std::make_shared<TextLikeContent<M>>(model));
}

// Only the look's fields are overwritten; the rest of the model, such as the text itself, goes
// back as it was read.
template <class M>
void textVmEditLook(const RibbonElementPtr& element, const std::function<void(render::TextLook&)>& edit) {
  M m = textVmModel<M>(element);
  render::TextLook look = render::textLookOf(m);
  edit(look);
  textVmApplyLook(m, look);
  textVmUpdate(element, m);
}

}  // namespace

// ---- shared -----------------------------------------------------------------------

EditTextLikeViewModel::EditTextLikeViewModel(RibbonElementPtr element, QObject* parent)
    : QObject(parent), element_(std::move(element)) {
  // The rectangle is stored before changed is emitted, so listeners that read circularRect already
  // see the one for the new content. The element must not be null here.
  connect(element_.get(), &EditRibbonElement::contentChanged, this, [this] {
    // The arc's rectangle follows every change, as each paint of it would.
    if (look().textDir >= 2) element_->location().circularRect = arcTextRect(drawnText());
    emit changed();
  });
}

// The arc is laid out in the unturned box: an element 30 wide and 10 high at 90 degrees is
// measured as 10 by 30. The text is a parameter because callers measure either the drawn or the
// fitting text.
QRectF EditTextLikeViewModel::arcTextRect(const QString& text) const {
  const render::TextLook l = look();
  render::CircularTextModel m;
  m.text = text;
  m.style = getTextStyle();
  m.angle = l.angle;
  m.underline = l.isUnderline;
  m.strikeThrough = l.isStrikethrough;
  const EditRibbonLocationModel g = element_->location().state();
  const QSizeF box = g.rotation == 90 || g.rotation == 270 ? QSizeF(g.height, g.width) : QSizeF(g.width, g.height);
  return render::CircularTextPainter::getTextRect(box, m);
}

// Measures with fittingText, the string fitSize uses, where the content listener uses drawnText.
void EditTextLikeViewModel::circularInfoConfig() {
  if (look().textDir == 2) element_->location().circularRect = arcTextRect(fittingText());
}

// Call it after the model has been changed, since it measures the element's current text.
// Horizontal text keeps its width and gets a new height, vertical text is left to fitVerticalSize,
// and an arc takes the size of circularRect once durationMs has passed.
void updateSizeAfterChangeContent(EditTextLikeViewModel& vm, const EditRibbonLocationModel& geometry,
                                  qint64 durationMs) {
  const qint64 dir = vm.look().textDir;
  if (dir == 0) {
    vm.element()->location().updateH(vm.fitSize(geometry.width).height());
  } else if (dir == 1) {
    vm.fitVerticalSize(geometry.rotation);
  } else {
    // The timer is not tied to the view model, which may be deleted during the wait; the guarded
    // pointer then reads null and the resize is dropped.
    QPointer<EditTextLikeViewModel> self(&vm);
    AppTimer::instance().singleShot(durationMs, [self] {
      if (!self) return;
      RibbonLocationViewModel& loc = self->element()->location();
      loc.updateSize(loc.circularRect.size());
    });
  }
}

// Timers already started still fire after this. Clearing the flag makes afterFrame skip their
// actions, which hold a bare this.
EditTextLikeViewModel::~EditTextLikeViewModel() {
  *alive_ = false;
  disconnect(locationWatch_);
}

// Holds the flag weakly, so a pending action does not keep it alive; the action runs only if the
// flag still exists and is true.
void EditTextLikeViewModel::afterFrame(std::function<void()> action) {
  std::weak_ptr<bool> alive = alive_;
  AppTimer::instance().singleShot(kFrameMs, [alive, action = std::move(action)] {
    if (const auto a = alive.lock(); a && *a) action();
  });
}

QSizeF EditTextLikeViewModel::fitSize(double maxWidth) const {
  const render::TextStyle style = getTextStyle();
  const QSizeF size = render::TextMeasure::size(fittingText(), style, maxWidth);
  LLog::instance().t(QStringLiteral("fitSize fontSize %1 maxWidth %2 size %3 x %4")
                         .arg(style.fontSize)
                         .arg(maxWidth)
                         .arg(size.width())
                         .arg(size.height()));
  return size;
}

// Nothing is cached: each call uses the look and geometry of that moment. At 90 degrees an element
// 40 wide and 12 high has columns 40 long.
render::VerticalBlock EditTextLikeViewModel::verticalBlock() const {
  const render::TextLook l = look();
  const EditRibbonLocationModel g = element_->location().state();
  // The columns run along the element's unturned height.
  const double columnHeight = g.rotation == 90 || g.rotation == 270 ? g.width : g.height;
  return render::mirrorVerticalText(drawnText(), getTextStyle(), l.textAlignment, columnHeight,
                                    render::TextTool::lineSpacingConvert(1, l.lineSpacing), l.wordSpacing);
}

// The rotation is the one passed in, while the direction is checked again when the frame has
// passed, because the text may have been switched away from vertical meanwhile. A block 18 wide
// sets the width to 18 at 0 degrees and the height to 18 at 90. An equal size is not written again
// unless onceUpdate is set.
void EditTextLikeViewModel::fitVerticalSize(double rotation, bool onceUpdate) {
  afterFrame([this, rotation, onceUpdate] {
    // Only a block that is drawn can be measured.
    if (look().textDir != 1) return;
    const double w = verticalBlock().size.width();
    measuredWidth_ = w;
    RibbonLocationViewModel& g = element_->location();
    if (textVmQuarterTurned(rotation)) {
      if (w != g.state().height || onceUpdate) g.updateH(w);
    } else if (w != g.state().width || onceUpdate) {
      g.updateW(w);
    }
  });
}

// Follows a change of the element's size; arc text, with a direction of 2 or more, is left alone.
void EditTextLikeViewModel::checkWH(double width, double height, double rotation) {
  const qint64 dir = look().textDir;
  RibbonLocationViewModel& g = element_->location();
  if (dir == 1) {
    // This write is not guarded by a comparison. A block measuring 18 is written as 18.001, and a
    // repeat pass writes the same value, which the location watch sees as no change.
    afterFrame([this, rotation] {
      if (look().textDir != 1) return;
      const double w = verticalBlock().size.width();
      measuredWidth_ = w;
      RibbonLocationViewModel& loc = element_->location();
      if (textVmQuarterTurned(rotation))
        loc.updateH(w + 0.001);
      else
        loc.updateW(w + 0.001);
    });
  } else if (dir == 0 && textVmQuarterTurned(rotation)) {
    // Turned text runs along the height, so that is the limit for its lines and the measured
    // height becomes the width: 10 by 40 at 90 degrees, measuring 12 high within 40, becomes 12
    // wide. The comparison keeps the watch from answering its own write.
    const double measured = fitSize(height).height();
    if (width != measured) g.updateW(measured);
  } else if (dir == 0) {
    const double measured = fitSize(width).height();
    if (height != measured) g.updateH(measured);
  }
}

// Drops the earlier watch first, so at most one location is followed; null just stops watching.
// The current size is taken as the baseline, so attaching does not itself cause a refit.
void EditTextLikeViewModel::setLocationProvider(RibbonLocationViewModel* location) {
  disconnect(locationWatch_);
  location_ = location;
  if (!location) return;
  lastWidth_ = location->state().width;
  lastHeight_ = location->state().height;
  locationWatch_ = connect(location, &RibbonLocationViewModel::changed, this, [this] {
    if (!location_) return;
    const EditRibbonLocationModel s = location_->state();
    if (s.height != lastHeight_) {
      // Recorded before checkWH, which can change the location and bring control back into this
      // handler; the nested run must not see the same height as new.
      lastHeight_ = s.height;
      checkWH(s.width, s.height, s.rotation);
    }
    // Read again because checkWH may just have rewritten the width, as it does for turned
    // horizontal text.
    const EditRibbonLocationModel now = location_->state();
    if (now.width != lastWidth_) {
      lastWidth_ = now.width;
      checkWH(now.width, now.height, now.rotation);
    }
  });
}

// This and the setters below change one field through updateLook, which each kind implements for
// its own model. None of them asks for a refit.
void EditTextLikeViewModel::updateBold(bool v) {
  updateLook([v](render::TextLook& l) { l.isBold = v; });
}
void EditTextLikeViewModel::updateItalic(bool v) {
  updateLook([v](render::TextLook& l) { l.isObliqueness = v; });
}
void EditTextLikeViewModel::updateUnderLine(bool v) {
  updateLook([v](render::TextLook& l) { l.isUnderline = v; });
}
void EditTextLikeViewModel::updateStrikethrough(bool v) {
  updateLook([v](render::TextLook& l) { l.isStrikethrough = v; });
}
void EditTextLikeViewModel::updateAntiWhite(bool v) {
  updateLook([v](render::TextLook& l) { l.antiWhite = v; });
}
void EditTextLikeViewModel::updateTextAlignment(qint64 v) {
  updateLook([v](render::TextLook& l) { l.textAlignment = v; });
}
// 0 is horizontal and 1 vertical; the measuring code treats 2 and above as an arc.
void EditTextLikeViewModel::updateTextDir(qint64 v) {
  updateLook([v](render::TextLook& l) { l.textDir = v; });
}
void EditTextLikeViewModel::updateAngle(double v) {
  updateLook([v](render::TextLook& l) { l.angle = v; });
}
void EditTextLikeViewModel::updateFont(const QString& v) {
  updateLook([v](render::TextLook& l) { l.font = v; });
}
void EditTextLikeViewModel::updateFontSize(double v) {
  updateLook([v](render::TextLook& l) { l.fontSize = v; });
}
void EditTextLikeViewModel::updatelineSpacing(double v) {
  updateLook([v](render::TextLook& l) { l.lineSpacing = v; });
}
void EditTextLikeViewModel::updateWordSpacing(double v) {
  updateLook([v](render::TextLook& l) { l.wordSpacing = v; });
}

// ---- text -------------------------------------------------------------------------

TextRibbonModel EditTextRibbonViewModel::getLastState() const { return textVmModel<TextRibbonModel>(element()); }
void EditTextRibbonViewModel::updateModel(const TextRibbonModel& model) { textVmUpdate(element(), model); }
// Writes the current model with the geometry the caller passes, not with the element's own.
QString EditTextRibbonViewModel::jsonModel(const EditRibbonLocationModel& g) const {
  return TextRibbonContent(getLastState()).toJson(g);
}
void EditTextRibbonViewModel::updateLook(const std::function<void(render::TextLook&)>& edit) {
  textVmEditLook<TextRibbonModel>(element(), edit);
}

// The model is stored first, so the delayed measurement sees the new text. Only vertical text is
// refitted here.
void EditTextRibbonViewModel::updateContent(const QString& content) {
  TextRibbonModel m = getLastState();
  m.content = content;
  updateModel(m);
  if (m.textDir == 1) fitVerticalSize(element()->location().state().rotation);
}

void EditTextRibbonViewModel::unBindExcel() { unbindSpreadsheetColumn(*this); }

// ---- serial number ----------------------------------------------------------------

SerialRibbonModel EditSerialRibbonViewModel::getLastState() const { return textVmModel<SerialRibbonModel>(element()); }
void EditSerialRibbonViewModel::updateModel(const SerialRibbonModel& model) { textVmUpdate(element(), model); }
QString EditSerialRibbonViewModel::jsonModel(const EditRibbonLocationModel& g) const {
  return SerialRibbonContent(getLastState()).toJson(g);
}
void EditSerialRibbonViewModel::updateLook(const std::function<void(render::TextLook&)>& edit) {
  textVmEditLook<SerialRibbonModel>(element(), edit);
}
// Computed from a copy, so asking for the incremented text does not advance the stored serial
// number.
QString EditSerialRibbonViewModel::getContent(bool increment) const {
  return render::serialContent(getLastState(), increment);
}

// ---- date and time ----------------------------------------------------------------

TimeRibbonModel EditTimeRibbonViewModel::getLastState() const { return textVmModel<TimeRibbonModel>(element()); }
void EditTimeRibbonViewModel::updateModel(const TimeRibbonModel& model) { textVmUpdate(element(), model); }
QString EditTimeRibbonViewModel::jsonModel(const EditRibbonLocationModel& g) const {
  return TimeRibbonContent(getLastState()).toJson(g);
}
void EditTimeRibbonViewModel::updateLook(const std::function<void(render::TextLook&)>& edit) {
  textVmEditLook<TimeRibbonModel>(element(), edit);
}
QString EditTimeRibbonViewModel::getFormatDateString() const { return render::formatDateString(getLastState()); }

// Both fields take the same code, so they stay equal after an edit: code 3 gives 3 in each.
void EditTimeRibbonViewModel::updateDateFormat(qint64 code) {
  editLastState(*this, [code](auto& m) { m.dateFormat = m.dateFormatType = code; });
}
void EditTimeRibbonViewModel::updateTimeFormat(qint64 code) {
  editLastState(*this, [code](auto& m) { m.timeFormat = m.timeFormatType = code; });
}
void EditTimeRibbonViewModel::updateTimestamp(qint64 seconds) {
  editLastState(*this, [&](auto& m) { m.timestamp = seconds; });
}
// Only the flag changes; the stored timestamp is kept.
void EditTimeRibbonViewModel::updateRealTime(bool value) {
  editLastState(*this, [&](auto& m) { m.realTime = value; });
}

// Returns null for a null element or content of another kind. The view model's type must match the
// content's model, or its reads would yield a default model.
std::shared_ptr<EditTextLikeViewModel> textLikeViewModel(DocumentScope& scope, const RibbonElementPtr& element) {
  if (!element) return nullptr;
  const RibbonContent& c = *element->content();
  std::function<std::shared_ptr<EditTextLikeViewModel>()> make;
  if (textLikeModelOf<TextRibbonModel>(c))
    make = [element] { return std::make_shared<EditTextRibbonViewModel>(element); };
  else if (textLikeModelOf<SerialRibbonModel>(c))
    make = [element] { return std::make_shared<EditSerialRibbonViewModel>(element); };
  else if (textLikeModelOf<TimeRibbonModel>(c))
    make = [element] { return std::make_shared<EditTimeRibbonViewModel>(element); };
  else
    return nullptr;
  // The element's UUID in the key keeps the view models of different elements apart within the
  // scope.
  return scope.keep<EditTextLikeViewModel>(QStringLiteral("textLikeViewModel:") + element->ribbonUUID(), make);
}
