#pragma once
// The bottom status bar of one board: label size and paper direction, the
// selected element's position, the quarter-turn button (not for colour
// printers) and the zoom box (fit and slider).
#include <QPointer>
#include <QWidget>

class ChromeBoardView;
class OpenBoard;
class SliderDropWidget;
class TextLocalize;
class QLabel;
class RibbonLocationViewModel;

enum class PaperDirection { up, right, down, left };
// 90 up, 180 right, 270 down, 0 left; any other value reads as 0.
PaperDirection paperDirectionOf(qint64 rotation);

class BottomToolWidget : public QWidget {
  Q_OBJECT
 public:
  BottomToolWidget(OpenBoard& board, ChromeBoardView* view, QWidget* parent = nullptr);

  QString sizeText() const;
  QString positionText() const;
  PaperDirection direction() const;
  bool showsRotate() const;
  SliderDropWidget* slider() const { return slider_; }
  // A quarter turn of the template, then refit.
  void rotateTemplate();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();
  void onZoom();
  void watchSelected();

  OpenBoard& board_;
  QPointer<ChromeBoardView> view_;
  QWidget* content_ = nullptr;
  TextLocalize* size_ = nullptr;
  QLabel* position_ = nullptr;
  SliderDropWidget* slider_ = nullptr;
  double sliderMin_ = 0, sliderMax_ = 0;
  QPointer<RibbonLocationViewModel> watched_;
  QMetaObject::Connection watchedConnection_;
};

namespace EditorChromeParts {
BottomToolWidget* getBottomToolWidget(OpenBoard& board, ChromeBoardView* view);
}  // namespace EditorChromeParts
