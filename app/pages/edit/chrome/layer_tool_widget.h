#pragma once
// The layer toolbar at the right of the canvas: six alignments, two
// distributions and four drawing-order commands for the selection.
#include <QWidget>

class EditAllRibbon;
class OpenBoard;

class LayerToolWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LayerToolWidget(OpenBoard& board, QWidget* parent = nullptr);
  struct Entry {
    const char* icon;
    const char* key;
    void (*command)(EditAllRibbon&, const QList<qint64>&);
    int needs;  // selected elements needed
  };
  static const QList<Entry>& entries();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();

  OpenBoard& board_;
  QWidget* content_ = nullptr;
};

namespace EditorChromeParts {
LayerToolWidget* getRibbonLayerToolWidget(OpenBoard& board);
}  // namespace EditorChromeParts
