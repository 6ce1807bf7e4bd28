#pragma once
// What the board needs of one open document's editing state: its elements
// with their live geometry, the selection, in-place editing, undo steps and
// the element commands. The editing state implements it; the board holds
// no document state of its own.
#include "app/model/template_model.h"
#include "app/render/align_snap.h"
#include "app/render/label_scene.h"

#include <QObject>

namespace board {

class BoardDocument : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  [[nodiscard]] virtual TemplateModel templateModel() const = 0;
  // The printable area relative to the label's corner; empty when unknown.
  [[nodiscard]] virtual QRectF printableRect() const { return {}; }
  // Elements in drawing order with their current geometry (board dots).
  [[nodiscard]] virtual QList<render::SceneElement> elements() const = 0;
  virtual void setGeometry(qint64 tag, const EditRibbonLocationModel& geometry) = 0;

  [[nodiscard]] virtual QList<qint64> selectedTags() const = 0;
  // The press rule's two selection changes: make (or, with addMore, add to)
  // the selection, and remove from it.
  virtual void select(const QList<qint64>& tags, bool addMore) = 0;
  virtual void deselect(const QList<qint64>& tags) = 0;
  virtual void cancelTap() = 0;
  // In-place editing: edit the second list (spreadsheet-bound elements
  // skipped, shortcuts off), else flag the first, else end it everywhere.
  virtual void setInPlaceEditing(const QList<qint64>& flagged, const QList<qint64>& edited) = 0;
  [[nodiscard]] virtual bool isEditingInPlace(qint64 tag) const = 0;

  // One undo step of the document as it is now.
  virtual void record() = 0;
  virtual void rotateRibbon(const QList<qint64>& tags, int degrees) = 0;
  virtual void deleteRibbon(const QList<qint64>& tags) = 0;
  // Lock, copy and layer commands; until they exist the menu leaves them out.
  [[nodiscard]] virtual bool hasElementCommands() const { return false; }
  virtual void lockRibbon(const QList<qint64>&) {}
  virtual void copyRibbon(const QList<qint64>&) {}
  virtual void moveLayer(const QList<qint64>&, int /*top 0, bottom 1, up 2, down 3*/) {}

  // Where the template's files live (preview.png is written there).
  [[nodiscard]] virtual QString templateFolder() const = 0;
  // The document's printer model is a half-inch one.
  [[nodiscard]] virtual bool isHalfInch() const { return false; }
  // The resolution the label prints at: the board draws codes on that
  // printer's dots. A change of it is announced by changed().
  [[nodiscard]] virtual double printerDpi() const { return 203; }

 signals:
  void changed();
};

// The selection's drag step: every selected element moves by (dx, dy),
// then snapping runs. False, moving nothing, when a selected element is
// locked.
bool multiSelectMove(BoardDocument& doc, render::AlignSnap& snap, const QRectF& labelRect, double dx, double dy);
// The rubber band's pick: the elements whose box lies in the band become
// the selection; an empty pick clears it.
void checkRibbonInRect(BoardDocument& doc, const QRectF& band);

}  // namespace board
