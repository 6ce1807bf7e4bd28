#pragma once
// Tab view with the labels along the top edge and the selected tab drawn
// growing out of the page box. Every switch builds the shown page afresh.
#include "app/controls/tab_frame_geometry.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

struct TabContainerStyle {
  QColor color = Qt::white;   // page box and selected tab
  double tabExtent = 40;      // strip height, pixels
  double tabMaxLength = 150;  // greatest tab length, pixels
  TabCornerRadii tabBorderRadius;
  TabTextStyle selectedTextStyle;
  TabTextStyle unselectedTextStyle;
};

class TabContainer : public QWidget {
  Q_OBJECT
 public:
  using PageBuilder = std::function<QWidget*()>;
  // tabs and children have the same length, at least one each.
  TabContainer(QStringList tabs, QList<PageBuilder> children, TabContainerStyle style,
               std::function<void(int)> onChanged = {}, QWidget* parent = nullptr);

  int index() const { return index_; }
  int previousIndex() const { return previousIndex_; }
  double progress() const { return progress_; }
  // What a tap on a tab does; the same index changes nothing.
  void animateTo(int index);
  QWidget* page() const { return page_; }
  TabFrameMetrics metrics() const;
  TabTextStyle labelStyle(int i) const;
  double labelScale(int i) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void buildChild();

  QStringList tabs_;
  QList<PageBuilder> children_;
  TabContainerStyle style_;
  std::function<void(int)> onChanged_;
  int index_ = 0;
  int previousIndex_ = 0;
  double progress_ = 0;
  QPointer<QWidget> page_;
};
