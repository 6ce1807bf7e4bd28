#pragma once
// The drop-down pattern: a button showing the current choice and an arrow
// that opens a list attached to it in the dialog layer, and a plain button
// for the home page's template filter.
#include "app/controls/dialog_layer.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct ArrowListModel {
  int type = 1;   // 1: title only; else title and picture; 2: also stays open
  QString title;  // a message key or a ready text
  QString image;  // picture path, needed when type is not 1
};

struct ArrowButtonConfig {
  double dx = 0, dy = 0;  // design units
  AttachAlignment alignment = AttachAlignment::belowCenter;
  bool showLine = false;
};

using ArrowListCallback = std::function<void(int, const QString&)>;

// Heights of the list panel: entries shown before it scrolls, times the row
// height, at least listHeight; the panel adds 20 units.
struct DropDownListHeights {
  double visible = 0;
  double panel = 0;
};
DropDownListHeights dropDownListHeights(int count, int itemForShow, double lineHeight, double listHeight);

struct DropDownListOptions {
  int itemForShow = 5;
  std::optional<double> lineHeight;  // default 50 units
  std::optional<double> listHeight;  // default 50 units
  std::optional<double> listWidth;   // default 200 units
};

// Opens the list attached to anchor and returns the layer entry's tag.
QString dropDownlistDialog(const ArrowButtonConfig& config, QWidget* anchor, const QList<ArrowListModel>& entries,
                           ArrowListCallback onSelect, const DropDownListOptions& options = {});

struct ArrowListButtonOptions {
  std::optional<ArrowButtonConfig> arrowButtonConfig;
  std::function<QWidget*()> arrowIcon;  // placed by the caller
  QColor bgColor = Qt::white;
  int itemForShow = 5;
  double lineHeight = 0;  // 0 means 50 units
  double listHeight = 0;  // 0 means 50 units
  std::optional<double> listWidth;
  bool showBoard = false;
  Qt::Alignment textAlign = Qt::AlignHCenter;
  std::optional<double> titleLeft;
  std::optional<double> titleTop;  // 8 units when titleLeft is given
};

class TextLocalize;

class ArrowListButton : public QWidget {
  Q_OBJECT
 public:
  ArrowListButton(QList<ArrowListModel> entries, ArrowListCallback onSelect, const QString& title, double width,
                  ArrowListButtonOptions options = {}, QWidget* parent = nullptr);
  TextLocalize* titleView() const { return title_; }
  // The tag of the list opened last.
  QString openedTag() const { return openedTag_; }
  // The width the list gets when the caller gives none: what the parent allows.
  double defaultListWidth() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QList<ArrowListModel> entries_;
  ArrowListCallback onSelect_;
  ArrowListButtonOptions o_;
  TextLocalize* title_ = nullptr;
  QWidget* arrow_ = nullptr;
  QString openedTag_;
};
ArrowListButton* buttonArrowListWidget(QList<ArrowListModel> entries, ArrowListCallback onSelect, const QString& title,
                                       double width, ArrowListButtonOptions options = {}, QWidget* parent = nullptr);

class DropDownBtn : public QWidget {
  Q_OBJECT
 public:
  DropDownBtn(const QString& title, QWidget* leftView, std::function<void()> onTap, double height, double leftPos,
              double titleLeft, double width, QWidget* parent = nullptr);
  TextLocalize* titleView() const { return title_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
  TextLocalize* title_ = nullptr;
};
DropDownBtn* dropDownBtn(const QString& title, QWidget* leftView, std::function<void()> onTap, double height,
                         double leftPos, double titleLeft, double width, QWidget* parent = nullptr);
