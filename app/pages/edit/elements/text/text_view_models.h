#pragma once
// View models of the text, serial-number and date/time elements. The
// element's model lives once, in the element list's element; a view model
// reads it there and every update hands the element a changed copy, so the
// board, the undo history and saving see it. The three share the text
// style, the size fitting and the geometry subscriptions; no update
// validates, refits or records an undo step (the panels do that), except
// that a vertical text's new content refits after the next frame.
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/render/text_painters.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

class DocumentScope;
class RibbonLocationViewModel;

class EditTextLikeViewModel : public QObject {
  Q_OBJECT
 public:
  explicit EditTextLikeViewModel(RibbonElementPtr element, QObject* parent = nullptr);
  ~EditTextLikeViewModel() override;

  const RibbonElementPtr& element() const { return element_; }

  // The style the element is drawn and measured with.
  render::TextStyle getTextStyle() const { return render::textStyleOf(look()); }
  double lineSpacingConvert(double value) const { return render::TextTool::lineSpacingConvert(look().textDir, value); }
  // The element's fitting text laid out at maxWidth; changes nothing.
  QSizeF fitSize(double maxWidth) const;
  // After the next frame: the vertical block's width becomes the element's
  // width (its height at 90 and 270 degrees) when it differs or when
  // onceUpdate is set.
  void fitVerticalSize(double rotation, bool onceUpdate = false);
  // Brings the element's size back to its text: horizontal text resets the
  // dimension that carries its height, vertical text re-measures after the
  // next frame, arc text is left alone.
  void checkWH(double width, double height, double rotation);
  // Follows the element's geometry: every change of its width or height
  // runs checkWH. Setting it again replaces the earlier subscription.
  void setLocationProvider(RibbonLocationViewModel* location);
  // The last width measured from the vertical block (0 until then).
  double measuredWidth() const { return measuredWidth_; }
  // The vertical block as the element draws it now.
  render::VerticalBlock verticalBlock() const;
  // Where an arc of `text` lies in the element's unturned box.
  QRectF arcTextRect(const QString& text) const;
  // An arc text's start-up rectangle (of its fitting text) into the
  // element's geometry; nothing for other directions.
  void circularInfoConfig();

  void updateBold(bool value);
  void updateItalic(bool value);
  void updateUnderLine(bool value);
  void updateStrikethrough(bool value);
  void updateAntiWhite(bool value);
  void updateTextAlignment(qint64 value);
  void updateTextDir(qint64 value);
  void updateAngle(double value);
  void updateFont(const QString& value);
  void updateFontSize(double value);
  void updatelineSpacing(double value);
  void updateWordSpacing(double value);

  virtual render::TextLook look() const = 0;
  // The text the size fitting measures (a serial number's start value).
  virtual QString fittingText() const = 0;
  // The text the element draws.
  virtual QString drawnText() const = 0;

 signals:
  void changed();

 protected:
  virtual void updateLook(const std::function<void(render::TextLook&)>& edit) = 0;
  // Runs the action after the next frame, while this view model lives.
  void afterFrame(std::function<void()> action);

 private:
  RibbonElementPtr element_;
  QPointer<RibbonLocationViewModel> location_;
  QMetaObject::Connection locationWatch_;
  double lastWidth_ = 0;
  double lastHeight_ = 0;
  double measuredWidth_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class EditTextRibbonViewModel : public EditTextLikeViewModel {
  Q_OBJECT
 public:
  using EditTextLikeViewModel::EditTextLikeViewModel;
  TextRibbonModel getLastState() const;
  void updateModel(const TextRibbonModel& model);
  // The element's JSON with the given geometry (millimetres).
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const;

  // A new content; a vertical text then fits its width after the next frame.
  void updateContent(const QString& content);
  QString getContent() const { return getLastState().content; }
  bool hasBindExcel() const { return ::hasBindExcel(getLastState()); }
  void unBindExcel();

  render::TextLook look() const override { return render::textLookOf(getLastState()); }
  QString fittingText() const override { return getContent(); }
  QString drawnText() const override { return getContent(); }

 protected:
  void updateLook(const std::function<void(render::TextLook&)>& edit) override;
};

class EditSerialRibbonViewModel : public EditTextLikeViewModel {
  Q_OBJECT
 public:
  using EditTextLikeViewModel::EditTextLikeViewModel;
  SerialRibbonModel getLastState() const;
  void updateModel(const SerialRibbonModel& model);
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const;
  // prefix + counter + suffix; with increment, the counter of the copy.
  QString getContent(bool increment = false) const;

  render::TextLook look() const override { return render::textLookOf(getLastState()); }
  QString fittingText() const override { return getContent(); }
  QString drawnText() const override { return getContent(true); }

 protected:
  void updateLook(const std::function<void(render::TextLook&)>& edit) override;
};

class EditTimeRibbonViewModel : public EditTextLikeViewModel {
  Q_OBJECT
 public:
  using EditTextLikeViewModel::EditTextLikeViewModel;
  TimeRibbonModel getLastState() const;
  void updateModel(const TimeRibbonModel& model);
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const;
  QString getFormatDateString() const;
  // Both the code and its stored copy.
  void updateDateFormat(qint64 code);
  void updateTimeFormat(qint64 code);
  void updateTimestamp(qint64 seconds);
  void updateRealTime(bool value);

  render::TextLook look() const override { return render::textLookOf(getLastState()); }
  QString fittingText() const override { return getFormatDateString(); }
  QString drawnText() const override { return getFormatDateString(); }

 protected:
  void updateLook(const std::function<void(render::TextLook&)>& edit) override;
};

// Refits the element after its content or style changed: straight text
// takes the height laid out at the geometry's width, vertical text fits its
// width after the next frame, arc text takes its arc rectangle's size
// `durationMs` later.
void updateSizeAfterChangeContent(EditTextLikeViewModel& vm, const EditRibbonLocationModel& geometry,
                                  qint64 durationMs = 50);

// The view model of a text-like element in a document: made on first use,
// kept while the document is open; null for an element of another kind.
std::shared_ptr<EditTextLikeViewModel> textLikeViewModel(DocumentScope& scope, const RibbonElementPtr& element);
