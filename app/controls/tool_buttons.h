#pragma once
// Picture buttons of the tool bars and panels, and the settings-style row.
#include "app/controls/control_bases.h"
#include "app/controls/qz_text_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPixmap>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class TooltipLocalize;

// The picture at path recoloured in one colour, keeping its alpha; with no
// colour, the picture as it is.
QPixmap tintedPicture(const QString& path, QSize size, std::optional<QColor> color);

struct TopMenuToolBtnOptions {
  bool enable = true;
  std::optional<QColor> imageColor;
  std::optional<double> imageW;  // default 40 units
  std::optional<double> imageH;  // default 40 units
  double textTopSpace = 0;
  std::optional<double> width;  // default 70 units
  bool needTips = true;
  QString moreTips;
};

class TopMenuToolBtn : public QWidget {
  Q_OBJECT
 public:
  TopMenuToolBtn(const QString& iconPath, std::function<void()> command, const QString& title,
                 TopMenuToolBtnOptions options = {}, QWidget* parent = nullptr);
  bool isActive() const { return o_.enable && isEnabled(); }
  bool hoversIcon() const { return hover_; }
  QRectF iconRect() const;
  // The caption as drawn now, and the font it is drawn in.
  QString shownCaption() const;
  QFont captionFont() const;
  // The tooltip as it shows now; empty without one.
  QString tooltipText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QString tooltipMessage() const;

  TooltipLocalize* tooltip_ = nullptr;
  QString iconPath_;
  std::function<void()> command_;
  QString title_;
  TopMenuToolBtnOptions o_;
  bool hover_ = false;
};
TopMenuToolBtn* topMenuToolBtn(const QString& iconPath, std::function<void()> command, const QString& title,
                               TopMenuToolBtnOptions options = {}, QWidget* parent = nullptr);

struct TileWidgetOptions {
  double width = 200;  // not scaled
  QMargins padding;
  std::function<QWidget*()> leftIconWidget;
  std::optional<QSizeF> leftIconWidgetSize;  // default 20 x 20 units
  QString text;
  std::optional<AppTextStyle> textStyle;
  std::function<QWidget*()> textWidget;
  std::function<QWidget*()> rightWidget;
  std::optional<QSizeF> rightWidgetSize;  // default 40 x 40 units
  std::function<QWidget*()> rightIconWidget;
  std::optional<QSizeF> rightIconSize;  // default 35 x 40 units
  bool showCutOffLine = false;
  bool borderRadiusTop = false;
  bool borderRadiusBottom = false;
  std::function<void()> onTap;
};

// Where the parts of a row go, in the row's inner box (after padding).
struct TileLayout {
  QRectF leftIcon, rightIcon, rightWidget, caption, divider;
};
TileLayout tileLayout(QSizeF inner, bool hasLeftIcon, QSizeF leftIconSize, bool hasRightWidget, QSizeF rightWidgetSize,
                      bool hasRightIcon, QSizeF rightIconSize);

class TileWidget : public HoverWidget {
  Q_OBJECT
 public:
  TileWidget(double tileHeight, TileWidgetOptions options = {}, QWidget* parent = nullptr);
  QWidget* captionView() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // The parts are placed left to right; in a right-to-left language they
  // are mirrored, so that the value stays apart from the title.
  void followDirection();

  TileWidgetOptions o_;
  TileLayout layout_;
  QWidget* caption_ = nullptr;
  bool mirrored_ = false;
};
TileWidget* tileWidget(double tileHeight, TileWidgetOptions options = {}, QWidget* parent = nullptr);

class StyleBtn : public QWidget {
  Q_OBJECT
 public:
  StyleBtn(const QString& image, bool isSelected, std::function<void()> onTap, bool tintImage,
           std::optional<double> imageSize = {}, QWidget* parent = nullptr);
  QRectF imageRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString image_;
  bool selected_;
  std::function<void()> onTap_;
  bool tint_;
  double imageSize_;
};

class LayerBtnWidget : public HoverWidget {
  Q_OBJECT
 public:
  LayerBtnWidget(const QString& image, const QString& tooltipKey, const QColor& color, std::function<void()> onTap,
                 bool isEnabled, QWidget* parent = nullptr);
  bool showsHighlight() const { return isHovered() && enabled_; }
  QString tooltipText() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TooltipLocalize* tooltip_ = nullptr;
  QString image_, tooltipKey_;
  QColor color_;
  std::function<void()> onTap_;
  bool enabled_;
};
