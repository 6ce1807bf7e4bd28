#pragma once
// What the element list and its elements ask of the document that holds
// them, and nothing more: the document scope implements both ports, a test
// may hand in a fake. The list and the elements never see the scope, the
// template state or the global scope themselves.
//
// ElementDocument: an element's shared view models by key (in-place editing
// flag, frame facts, geometry); the element holds what it gets.
// ElementListDocument: adds the selection, the keyboard focus, the template's
// label facts and the background, which the list's commands and undo steps
// read or set.
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <memory>

class EditDoubleTapRibbonViewModel;
class EditTapRibbonViewModel;
class RibbonCombinedWatch;
class RibbonLocationViewModel;
struct EditRibbonLocationModel;

class ElementDocument {
 public:
  virtual ~ElementDocument() = default;
  // The document's in-place editing flag of the element (made on first use).
  virtual std::shared_ptr<EditDoubleTapRibbonViewModel> doubleTap(const QString& ribbonUUID) = 0;
  // The live frame facts of the element, made when nobody holds them.
  virtual std::shared_ptr<RibbonCombinedWatch> watchCombined(const QString& ribbonUUID, qint64 typeCode) = 0;
  // The live geometry of the placed model, made when nobody holds it.
  virtual std::shared_ptr<RibbonLocationViewModel> watchLocation(const EditRibbonLocationModel& placed) = 0;
};

class ElementListDocument : public ElementDocument {
 public:
  // Null once the document was released.
  virtual EditTapRibbonViewModel* selection() const = 0;
  // The element's frame facts if someone holds them; never makes them.
  virtual std::shared_ptr<RibbonCombinedWatch> findCombined(const QString& ribbonUUID, qint64 typeCode) const = 0;
  // In-place editing took the keys (off) or gave them back (on).
  virtual void unfocusKeyboard() = 0;
  virtual void requestKeyboardFocus() = 0;

  // The template's label on the board, its printable area (relative to the
  // label's corner) and the board's width; all zero without a template.
  virtual QRectF labelBgRect() const = 0;
  virtual QRectF printableRect() const = 0;
  virtual double boardWidth() const = 0;
  // The template's printer model is a half-inch one.
  virtual bool isHalfInch() const = 0;
  // An undo step brings the template's background picture back.
  virtual void setBackground(const QString& bgColorImgStr) = 0;
};
