#pragma once
// One element of an open document, without a widget: its wrapper as made,
// its decoded content, and its view models (geometry, frame facts, in-place
// editing flag), which it takes from its document (ElementDocument) when it
// is made. Only the element list (EditAllRibbon) makes them; the
// board's element frames watch location(), combined(), doubleTap() and
// contentChanged(), and skip inert elements (isInert()).
//
// Board entry points: getRibbonModel() (what the element is now),
// updateLocation() (stored geometry in dots back onto the board),
// updateContent() (new content from a panel or an undo step), tapSelf().
#include "app/model/edit_ribbon_base_model.h"
#include "app/pages/edit/state/element_edit_kinds.h"

#include <QObject>
#include <QRectF>
#include <memory>

class EditDoubleTapRibbonViewModel;
class ElementDocument;
class RibbonCombinedWatch;
class RibbonLocationViewModel;

class EditRibbonElement : public QObject {
  Q_OBJECT
 public:
  struct Args {
    EditRibbonBaseModel wrapper;  // already carrying the element's fresh ribbonUUID
    bool isCopy = false;
    QRectF labelBgRect;
    QString localUUID;
    bool isHalfInch = false;
  };
  EditRibbonElement(Args args, ElementDocument& document);
  ~EditRibbonElement() override;

  const QString& localUUID() const { return localUUID_; }
  const QString& ribbonUUID() const { return baseModel_.ribbonUUID; }
  // The wrapper as the element was made from it; never replaced.
  const EditRibbonBaseModel& baseModel() const { return baseModel_; }
  qint64 tag() const { return baseModel_.tag; }
  RibbonType typeEnum() const;
  bool isCopy() const { return isCopy_; }
  bool isHalfInch() const { return isHalfInch_; }
  QRectF labelFrame() const { return labelFrame_; }
  // The label rectangle stored geometry is placed against from now on
  // (after the label was resized or turned).
  void setLabelFrame(const QRectF& label) { labelFrame_ = label; }
  // Not drawn, not selectable, written back as it came.
  bool isInert() const { return !content_->isShown(); }

  RibbonLocationViewModel& location() const { return *location_; }
  RibbonCombinedWatch& combined() const { return *combined_; }
  EditDoubleTapRibbonViewModel& doubleTap() const { return *doubleTap_; }
  const RibbonContentPtr& content() const { return content_; }

  // A fresh wrapper of the element as it is now: the content's JSON with
  // the stored geometry, position and tag from the geometry state.
  EditRibbonBaseModel getRibbonModel() const;
  // The element's model as it is now, at its stored geometry: what the
  // wrapper's data says, as the renderer draws it. None for an inert element.
  const std::optional<RibbonModel>& modelNow() const;
  // Stored geometry in dots (relative to the label, unturned).
  void updateLocation(const EditRibbonLocationModel& storedDots);
  void updateContent(RibbonContentPtr content);
  void tapSelf();
  // In-place editing on or off (flag and frame facts together).
  void onDoubleTap(bool value);

 signals:
  void contentChanged();

 private:
  QString localUUID_;
  EditRibbonBaseModel baseModel_;
  bool isCopy_;
  bool isHalfInch_;
  QRectF labelBgRect_;
  QRectF labelFrame_;
  RibbonContentPtr content_;
  std::shared_ptr<RibbonLocationViewModel> location_;
  std::shared_ptr<RibbonCombinedWatch> combined_;
  std::shared_ptr<EditDoubleTapRibbonViewModel> doubleTap_;
  // The last data text, reused while content and geometry are unchanged:
  // a snapshot of many elements then writes only the changed ones.
  struct DataCache {
    RibbonContentPtr content;
    EditRibbonLocationModel stored;
    QString data;
    std::optional<RibbonModel> model;
    std::optional<rec::Json> runTime;  // a spreadsheet element's whole binding
  };
  // The cache for the content and stored geometry as they are now.
  DataCache& dataNow() const;
  mutable std::optional<DataCache> cache_;
};

using RibbonElementPtr = std::shared_ptr<EditRibbonElement>;
