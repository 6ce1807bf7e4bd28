#pragma once
// A strip of category chips that scrolls sideways between two arrows.
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVariantAnimation;

class TypeTagWidget : public QWidget {
  Q_OBJECT
 public:
  TypeTagWidget(int count, std::function<void(int)> onTap, const std::function<QWidget*(int)>& tagBuilder, double width,
                std::optional<double> height = {}, QWidget* parent = nullptr);
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* leftArrow() const { return left_; }
  QWidget* rightArrow() const { return right_; }
  QWidget* tag(int i) const { return tags_.value(i); }
  // Where the strip is heading (the end of a running scroll).
  int scrollTarget() const;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void scrollBy(int delta, bool easeIn);
  // Scrolls a tapped chip that lies partly under an arrow into full view.
  void reveal(const QWidget* tag);

  std::function<void(int)> onTap_;
  QScrollArea* scroll_ = nullptr;
  QWidget* left_ = nullptr;
  QWidget* right_ = nullptr;
  QList<QWidget*> tags_;
  QVariantAnimation* anim_ = nullptr;
  int target_ = 0;
};
TypeTagWidget* typeTagWidget(int count, std::function<void(int)> onTap, const std::function<QWidget*(int)>& tagBuilder,
                             double width, std::optional<double> height = {}, QWidget* parent = nullptr);
