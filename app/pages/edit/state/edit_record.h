#pragma once
// A document's undo history: complete snapshots of its element wrappers,
// oldest first, and a cursor on the one that matches the board. The top
// toolbar watches changed() and reads hasUndo()/hasRedo(); undo and redo
// themselves are commands of the element list (EditAllRibbon::applyUndo /
// applyRedo) that use this history.
#include "app/model/edit_ribbon_base_model.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

struct EditRecordNode {
  QList<EditRibbonBaseModel> selectModels;  // the elements the step touched
  QList<EditRibbonBaseModel> allModels;     // every element, drawing order
  std::optional<QString> bgColorImgStr;     // only where the background changed
};
using EditRecordNodePtr = std::shared_ptr<const EditRecordNode>;

class EditRecord : public QObject {
  Q_OBJECT
 public:
  EditRecord(const QList<EditRibbonBaseModel>& datas, std::optional<QString> bgColorImgStr, QObject* parent = nullptr);

  const QList<EditRecordNodePtr>& state() const { return nodes_; }
  int currentIndex() const { return currentIndex_; }

  // Appends a snapshot after the cursor, dropping any redo branch; sets
  // isDirty.
  void addNode(QList<EditRibbonBaseModel> selectModels, QList<EditRibbonBaseModel> allModels,
               std::optional<QString> bgColorImgStr);
  // The node being left; the cursor moves (not past either end).
  EditRecordNodePtr undo();
  EditRecordNodePtr redo();
  bool hasUndo() const { return currentIndex_ > 0; }
  bool hasRedo() const { return currentIndex_ < nodes_.size() - 1; }
  EditRecordNodePtr currentNode() const { return nodes_[currentIndex_]; }
  EditRecordNodePtr nodeAt(int index) const { return nodes_.value(index); }
  // The background in force at a node: that of the nearest node at or
  // before it that carries one; "" (no background) when none does.
  QString backgroundAt(int index) const;

  // Every node's wrappers through f (the label moved under the elements
  // without a step of its own); cursor, flags and backgrounds stay.
  void rebaseNodes(const std::function<EditRibbonBaseModel(const EditRibbonBaseModel&)>& f);

  // Unsaved changes. Every snapshot, undo, redo and setDirty(true) counts
  // as a change; a save clears the flag only when no change came after it
  // started (clearDirtyIfUnchangedSince).
  bool isDirty() const { return isDirty_; }
  void setDirty(bool dirty);
  quint64 changeCount() const { return changes_; }
  void clearDirtyIfUnchangedSince(quint64 changeCount);

 signals:
  void changed();

 private:
  QList<EditRecordNodePtr> nodes_;
  int currentIndex_ = 0;
  bool isDirty_ = false;
  quint64 changes_ = 0;
};
