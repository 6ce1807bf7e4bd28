#pragma once
// Small shared controls: switch, circular check box, loading and empty
// placeholders, category strip with arrows, circular user picture and the
// line of agreement links. None keeps the value it shows: each reports a
// change and its caller sets the new value.
#include "app/controls/control_bases.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVariantAnimation;

class SwitchButton : public ToggleControl {
  Q_OBJECT
 public:
  SwitchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
SwitchButton* switchButton(std::function<void(bool)> onChanged, bool value, QWidget* parent = nullptr);

class QzCheckBox : public ToggleControl {
  Q_OBJECT
 public:
  QzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};
QzCheckBox* qzCheckBox(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

QWidget* loadingBoxWidget(const QString& title = QStringLiteral("loding"), QWidget* parent = nullptr);

struct NullBoxOptions {
  QString imageName;  // empty: the empty-box picture
  QString title = QStringLiteral("tips_nullTemplate");
  std::optional<double> width;  // default 200 units
};
QWidget* nullBoxWidget(const NullBoxOptions& options = {}, QWidget* parent = nullptr);

// The placeholder picture for a missing image, at its natural size.
QWidget* nullImageWidget(QWidget* parent = nullptr);
QString nullImagePath();

class TypeTagWidget : public QWidget {
  Q_OBJECT
 public:
  TypeTagWidget(int count, std::function<void(int)> onTap, std::function<QWidget*(int)> tagBuilder, double width,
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
TypeTagWidget* typeTagWidget(int count, std::function<void(int)> onTap, std::function<QWidget*(int)> tagBuilder,
                             double width, std::optional<double> height = {}, QWidget* parent = nullptr);

struct CircularImageOptions {
  std::optional<double> height;  // default 150 units
  bool isFileImage = false;
  std::function<void()> onTap;
  std::optional<double> width;  // default 150 units
};

class CircularImageWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Source { defaultPicture, network, file, asset };
  CircularImageWidget(const QString& path, CircularImageOptions options = {}, QWidget* parent = nullptr);
  static Source sourceFor(const QString& path, bool isFileImage);
  Source source() const { return source_; }
  // The picture shown now: the loaded one, or the placeholder.
  QImage picture() const { return picture_; }
  bool showsPlaceholder() const { return placeholder_; }
  bool isLoading() const { return loading_; }

 signals:
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void setPicture(const QImage& img);

  CircularImageOptions o_;
  Source source_;
  QImage picture_;
  bool placeholder_ = false;
  bool loading_ = false;
};
CircularImageWidget* circularImageWidget(const QString& path, CircularImageOptions options = {},
                                         QWidget* parent = nullptr);

// Drawn beneath each element on the board: nothing.
QList<QWidget*> testCenterLine();

// The links to the user agreement and the privacy policy, opened in the
// browser for the language the code gives at the time of the tap.
QWidget* userAgreementWidget(std::function<QString()> currentLangCode, QWidget* parent = nullptr);
