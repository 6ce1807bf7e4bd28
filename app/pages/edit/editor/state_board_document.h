#pragma once
// The board's view of one open document, served by its editing state: the
// element list's shown elements with their live geometry, the selection,
// the in-place flags and the element commands. Every change goes through
// the editing state's view models, so undo, the unsaved-changes flag and
// saving see it. It also runs the prepared spreadsheet binding's refresh.
#include "app/pages/edit/board/board_document.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <memory>

class EditAllRibbon;
class OpenBoard;
class EditRibbonElement;

class StateBoardDocument : public board::BoardDocument {
  Q_OBJECT
 public:
  // 500 ms after each new element list, the spreadsheet elements take the
  // board's prepared binding again.
  static constexpr qint64 kExcelRefreshMs = 500;

  explicit StateBoardDocument(OpenBoard& board, QObject* parent = nullptr);
  ~StateBoardDocument() override;

  [[nodiscard]] OpenBoard* editorBoard() const { return board_.data(); }

  [[nodiscard]] TemplateModel templateModel() const override;
  [[nodiscard]] QRectF printableRect() const override;
  [[nodiscard]] QList<render::SceneElement> elements() const override;
  void setGeometry(qint64 tag, const EditRibbonLocationModel& geometry) override;
  [[nodiscard]] QList<qint64> selectedTags() const override;
  void select(const QList<qint64>& tags, bool addMore) override;
  void deselect(const QList<qint64>& tags) override;
  void cancelTap() override;
  void setInPlaceEditing(const QList<qint64>& flagged, const QList<qint64>& edited) override;
  [[nodiscard]] bool isEditingInPlace(qint64 tag) const override;
  void record() override;
  void rotateRibbon(const QList<qint64>& tags, int degrees) override;
  void deleteRibbon(const QList<qint64>& tags) override;
  [[nodiscard]] bool hasElementCommands() const override { return true; }
  void lockRibbon(const QList<qint64>& tags) override;
  void copyRibbon(const QList<qint64>& tags) override;
  void moveLayer(const QList<qint64>& tags, int where) override;
  [[nodiscard]] QString templateFolder() const override;
  [[nodiscard]] bool isHalfInch() const override;
  [[nodiscard]] double printerDpi() const override;

 private:
  [[nodiscard]] EditAllRibbon* list() const;
  void listChanged();
  void elementChanged(const EditRibbonElement* element);
  void scheduleExcelRefresh();
  void refreshExcel();
  [[nodiscard]] render::SceneElement sceneOf(const EditRibbonElement& element) const;

  QPointer<OpenBoard> board_;
  QList<QMetaObject::Connection> elementConnections_;
  // The scene elements as last read, rebuilt one element at a time.
  mutable QList<render::SceneElement> cache_;
  mutable QHash<const EditRibbonElement*, int> cacheIndex_;
  mutable bool cacheValid_ = false;
};
