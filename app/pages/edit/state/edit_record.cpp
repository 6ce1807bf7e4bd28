/*
 * Keeps the undo history as a list of immutable shared nodes and a cursor into it. Recording,
 * undoing and redoing move the cursor, mark the document dirty and then emit changed(), so a
 * listener reads the new position. The constructor puts in the first node and nothing here removes
 * it, which lets undo() and redo() index the list without an empty check.
 */
#include "app/pages/edit/state/edit_record.h"

EditRecord::EditRecord(const QList<EditRibbonBaseModel>& datas, std::optional<QString> bgColorImgStr, QObject* parent)
    : QObject(parent) {
  nodes_.push_back(std::make_shared<const EditRecordNode>(EditRecordNode{datas, datas, std::move(bgColorImgStr)}));
}

void EditRecord::rebaseNodes(const std::function<EditRibbonBaseModel(const EditRibbonBaseModel&)>& f) {
  auto mapped = [&f](const QList<EditRibbonBaseModel>& wrappers) {
    QList<EditRibbonBaseModel> out;
    out.reserve(wrappers.size());
    for (const EditRibbonBaseModel& w : wrappers) out.push_back(f(w));
    return out;
  };
  // Nodes are const and shared, so each is replaced; a pointer handed out earlier keeps the old
  // wrappers.
  for (EditRecordNodePtr& node : nodes_)
    node = std::make_shared<const EditRecordNode>(
        EditRecordNode{mapped(node->selectModels), mapped(node->allModels), node->bgColorImgStr});
}

void EditRecord::addNode(QList<EditRibbonBaseModel> selectModels, QList<EditRibbonBaseModel> allModels,
                         std::optional<QString> bgColorImgStr) {
  setDirty(true);
  auto node = std::make_shared<const EditRecordNode>(
      EditRecordNode{std::move(selectModels), std::move(allModels), std::move(bgColorImgStr)});
  // With four nodes and the cursor at 1, nodes 0 and 1 stay and the new one lands at 2.
  nodes_.resize(currentIndex_ + 1);  // the redo branch goes
  nodes_.push_back(std::move(node));
  currentIndex_ = int(nodes_.size()) - 1;
  emit changed();
}

EditRecordNodePtr EditRecord::undo() {
  EditRecordNodePtr left = nodes_[currentIndex_];
  if (currentIndex_ > 0) --currentIndex_;
  setDirty(true);
  emit changed();
  return left;
}

EditRecordNodePtr EditRecord::redo() {
  EditRecordNodePtr left = nodes_[currentIndex_];
  if (currentIndex_ < nodes_.size() - 1) ++currentIndex_;
  setDirty(true);
  emit changed();
  return left;
}

QString EditRecord::backgroundAt(int index) const {
  for (int i = qMin(index, int(nodes_.size()) - 1); i >= 0; --i)
    if (nodes_[i]->bgColorImgStr) return *nodes_[i]->bgColorImgStr;
  return {};
}

void EditRecord::setDirty(bool dirty) {
  if (dirty) ++changes_;
  isDirty_ = dirty;
}

// A save that read count 7 leaves the flag set if an addNode() has since made it 8.
void EditRecord::clearDirtyIfUnchangedSince(quint64 changeCount) {
  if (changes_ == changeCount) isDirty_ = false;
}
