#pragma once
// The element list of one open document: its element objects in drawing
// order (first at the bottom), the touched-element list that undo
// snapshots read, and the commands that add, delete, rotate, select,
// distribute, snapshot and restore elements. changed() follows every new
// list; the board draws state() (skipping inert elements).
//
// It reaches its document only through ElementListDocument (the selection,
// the keyboard focus, the template's label facts and background, the shared
// view-model families), which it hands on to the elements it makes.
//
// Board entry points: state()/getLastState(), getTapRibbon(),
// updateTapRibbonUI() (taps, Ctrl+taps, drag start, rubber band),
// setInPlaceEditing() (double press / leaving in-place editing),
// addNewRibbon(), deleteRibbon(), rotateRibbon(). Every other change
// reaches the undo history through editStep() or an EditTransaction
// (edit_transaction.h).
#include "app/model/edit_ribbon_base_model.h"
#include "app/pages/edit/state/edit_ribbon_element.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class EditRecord;
class ElementListDocument;
struct EditStepOptions;

using RibbonList = QList<RibbonElementPtr>;

class EditAllRibbon : public QObject {
  Q_OBJECT
 public:
  EditAllRibbon(QString localUUID, QList<EditRibbonBaseModel> models, QRectF labelBgRectOnlyInit,
                std::optional<QString> bgColorImgStr, ElementListDocument& document);
  ~EditAllRibbon() override;

  const RibbonList& state() const { return state_; }
  const QString& localUUID() const { return localUUID_; }
  const QList<EditRibbonBaseModel>& models() const { return models_; }
  QRectF labelBgRectOnlyInit() const { return labelBgRectOnlyInit_; }
  EditRecord& recordProvider() const { return *record_; }
  ElementListDocument& document() const { return document_; }

  // ---- building and reading
  RibbonList makeRibbonElements(const QList<EditRibbonBaseModel>& models);
  RibbonElementPtr createRibbonElement(const QRectF& rect, const EditRibbonBaseModel& wrapper, bool isCopy = false);
  RibbonList getLastState() const { return state_; }
  void reload();
  RibbonList getAllRibbonElements(const QList<qint64>& tags = {}) const;
  RibbonElementPtr getTapRibbon(qint64 tag) const;
  QList<EditRibbonBaseModel> getAllRibbonModel(const QList<qint64>& tags = {}) const;
  std::optional<EditRibbonBaseModel> getTapRibbonModel(qint64 tag) const;
  qint64 getMaxTag() const;
  QRectF getLabelBgRect() const;
  QString getRibbonData() const;
  bool isHalfInch() const;
  bool hasExcel() const;
  bool hasSerialOrExcel() const;

  // ---- changing
  struct AddOptions {
    bool isCopy = false;
    bool recordAction = true;
    std::optional<QRectF> targetLabelBgRect{};
  };
  void addNewRibbon(const QList<EditRibbonBaseModel>& models, AddOptions options);
  void addNewRibbon(const QList<EditRibbonBaseModel>& models) { addNewRibbon(models, AddOptions{}); }
  void deleteRibbon(const QList<qint64>& tags, bool recordAction = true);
  void deleteAll();
  // Publishes the same elements in a new drawing order (layer commands).
  void updateOrder(RibbonList next) { publish(std::move(next)); }
  void rotateRibbon(const QList<qint64>& tags, double rotate = 90.0);
  void setInPlaceEditing(const QList<qint64>& first, const QList<qint64>& second);
  void updateTapRibbonUI(const RibbonList& views, bool addMore = false, bool deleteSelect = false);
  const RibbonList& selectRibbonData() const { return selectRibbonData_; }
  void addSelectRibbonToData(const RibbonList& views);
  void cleanSelectRibbonData() { selectRibbonData_.clear(); }
  void deleteSelectRibbonToData(const RibbonList& views);
  void indexSerial(qint64 index);
  void verticalDivideLayer(const QList<qint64>& tags, bool needRecord = true, bool needZeroSpaceVertical = false);

  // ---- undo history
  void updateRecordRibbons(std::optional<QString> bgColorImgStr, const QList<EditRibbonBaseModel>& leftSelect,
                           bool isUndo, const QList<EditRibbonBaseModel>& targetAll,
                           const QList<EditRibbonBaseModel>& targetSelect);
  void updatePositionWithModel(const QList<EditRibbonBaseModel>& wrappers);
  // The undo and redo commands; false when there was nothing to do.
  bool applyUndo();
  bool applyRedo();

 signals:
  void changed();
  // An undo or redo has made the board match its snapshot, the element
  // contents it put back included.
  void recordApplied();

 private:
  friend class EditTransaction;
  friend void finishEdit(EditAllRibbon*, EditStepOptions);

  void publish(RibbonList next);
  // A step of the list's own commands: taken also when they changed
  // nothing.
  void record(qint64 durationMilliseconds = 0, std::optional<QString> bgColorImgStr = std::nullopt) {
    takeStep({durationMilliseconds, std::move(bgColorImgStr), true, std::nullopt});
  }
  struct PendingStep {
    qint64 settleMs = 0;
    std::optional<QString> background;
    bool evenUnchanged = false;
    std::optional<QList<EditRibbonBaseModel>> before;  // the board when the edit began
  };
  // Joins the edit that is open, or takes a snapshot after the wait, always
  // in a later turn of the loop; unless evenUnchanged, none when the board
  // is then as it was before and the background is the one in force.
  void takeStep(PendingStep step);
  // The end of an open edit; the outermost takes the step they asked for.
  void closeEdit();

  int openEdits_ = 0;
  PendingStep pending_;  // what the open edits have asked for

  QString localUUID_;
  QList<EditRibbonBaseModel> models_;
  QRectF labelBgRectOnlyInit_;
  ElementListDocument& document_;
  std::shared_ptr<EditRecord> record_;
  RibbonList state_;
  RibbonList selectRibbonData_;
};
