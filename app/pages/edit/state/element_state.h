#pragma once
// Per-element and per-document view models of the editing state, none of
// which knows a widget:
//   RibbonLocationViewModel   one element's geometry on the board (dots)
//   RibbonCombinedWatch        the few facts the element's frame needs
//   EditDoubleTapRibbonViewModel  the element's in-place editing flag
//   EditTapRibbonViewModel     the document's selection (RibbonTag list)
// The board watches their changed() signals; every setter publishes a new
// state value. UI thread only.
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/ribbon_enum.h"
#include "app/pages/edit/state/combined_model.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

class RibbonContent;

class RibbonLocationViewModel : public QObject {
  Q_OBJECT
 public:
  // The first state is `key` with a fresh localUUID.
  explicit RibbonLocationViewModel(const EditRibbonLocationModel& key, QObject* parent = nullptr);

  const EditRibbonLocationModel& state() const { return state_; }
  EditRibbonLocationModel getLastState() const { return state_; }
  // Replaces the whole state (undo applies positions and lock flags so).
  void setState(const EditRibbonLocationModel& next);

  void updateLeft(double x);
  void updateTop(double y);
  void updateDX(double dx);
  void updateDY(double dy);
  void updateW(double w);
  void updateH(double h);
  void updateSize(const QSizeF& size);
  void updateRect(const QRectF& rect);
  // With rectSwap the box also turns a quarter turn about its centre.
  void updateRotation(double rotation, bool rectSwap = true);
  void updateFreeDrag(bool value);

  // Stored form: unturned, relative to the label's corner, millimetres.
  // Without labelBgRect the getter is asked; without a getter the zero
  // rectangle is used and the failure logged.
  EditRibbonLocationModel originalLocationModel(std::optional<QRectF> labelBgRect = std::nullopt) const;

  // Installed by the element's frame (and by the element list at creation).
  std::function<QRectF()> labelBgRectGetter;
  // The last arc text rectangle, written by the text painter.
  QRectF circularRect;

 signals:
  void changed();

 private:
  EditRibbonLocationModel state_;
};

class RibbonCombinedWatch : public QObject {
  Q_OBJECT
 public:
  RibbonCombinedWatch(const QString& ribbonUUID, qint64 typeCode, QObject* parent = nullptr);

  const CombinedModel& state() const { return state_; }
  const QString& ribbonUUID() const { return ribbonUUID_; }
  qint64 typeCode() const { return typeCode_; }

  // Refreshes from an element model; kinds that carry nothing for the frame
  // publish nothing.
  void updateRibbonModel(const RibbonContent& content);
  void updateDoubleInput(bool value);
  // First value the height, second the width; no notification.
  void updateMinDrag(std::optional<double> minHeight, std::optional<double> minWidth);
  std::optional<double> minDragWidth() const { return minDragWidth_; }
  std::optional<double> minDragHeight() const { return minDragHeight_; }

 signals:
  void changed();

 private:
  QString ribbonUUID_;
  qint64 typeCode_;
  CombinedModel state_;
  std::optional<double> minDragWidth_;
  std::optional<double> minDragHeight_;
};

class EditDoubleTapRibbonViewModel : public QObject {
  Q_OBJECT
 public:
  explicit EditDoubleTapRibbonViewModel(const QString& ribbonUUID, QObject* parent = nullptr);
  bool state() const { return state_; }
  const QString& ribbonUUID() const { return ribbonUUID_; }
  // An equal value changes nothing and notifies nobody.
  void updateDoubleInput(bool value);

 signals:
  void changed();

 private:
  QString ribbonUUID_;
  bool state_ = false;
};

// One selected element; entries are compared by tag alone.
struct RibbonTag {
  qint64 tag = -1;
  RibbonType ribbonType = RibbonType::empty;
  QString ribbonUUID;
};

class EditTapRibbonViewModel : public QObject {
  Q_OBJECT
 public:
  explicit EditTapRibbonViewModel(const QString& localUUID, QObject* parent = nullptr);

  const QList<RibbonTag>& state() const { return state_; }
  const QString& localUUID() const { return localUUID_; }

  // Appends (no duplicate check), publishes once.
  void tapRibbons(const QList<RibbonTag>& tags);
  // Publishes only when something was selected.
  void cancelTap();
  // Removes every entry with a given tag; publishes even when nothing went.
  void deleteTag(const QList<RibbonTag>& tags);
  // Publishes the same entries again.
  void notice();

  QList<RibbonTag> getTapRibbonsTagModel() const { return state_; }
  QList<qint64> getTapRibbonsTags() const;
  std::optional<RibbonTag> getTapRibbon(qint64 tag) const;

 signals:
  void changed();

 private:
  QString localUUID_;
  QList<RibbonTag> state_;
};
