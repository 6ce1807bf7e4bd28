#pragma once
// The strip over the home page: the brand logo (back to the home content),
// one tab per open board in opening order, and the add button (the
// new-label dialog). It follows the open-board list and the home/editor
// switch and keeps no state of its own.
#include <QWidget>
#include <functional>

class OpenBoardsViewModel;
class HomeEditorBoardSwitchViewModel;

// The width of every tab, in toolkit pixels: five tabs fill 95% of the
// room right of the logo on a page 1530 units wide.
double homeTabWidth();

class HomeLabelTab : public QWidget {
  Q_OBJECT
 public:
  HomeLabelTab(QString name, QString localUUID, int index, OpenBoardsViewModel& boards,
               HomeEditorBoardSwitchViewModel& homeSwitch, QWidget* parent = nullptr);
  const QString& localUUID() const { return localUUID_; }
  const QString& name() const { return name_; }
  bool isCurrent() const;
  bool isEditing() const;
  // What the tab paints now.
  QColor bodyColor() const;
  QColor separatorColor() const;
  QString shownName() const;
  QWidget* closeButton() const { return close_; }
  // In the tab's coordinates, as laid out left to right (see mirrored).
  QRectF bodyRect() const;
  QRectF nameRect() const;
  // A place of the left-to-right layout where the tab's direction puts it.
  QRectF mirrored(const QRectF& r) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  double getTop(double x) const { return (height() - x) / 2; }

  QString name_;
  QString localUUID_;
  int index_;
  OpenBoardsViewModel& boards_;
  HomeEditorBoardSwitchViewModel& homeSwitch_;
  QWidget* close_ = nullptr;
};

class HomeTopLabelListWidget : public QWidget {
  Q_OBJECT
 public:
  HomeTopLabelListWidget(double height, OpenBoardsViewModel& boards, HomeEditorBoardSwitchViewModel& homeSwitch,
                         std::function<void()> newLabelDialog, QWidget* parent = nullptr);
  QList<HomeLabelTab*> tabs() const { return tabs_; }
  QWidget* logo() const { return logo_; }
  QWidget* addButton() const { return add_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();
  void place();

  OpenBoardsViewModel& boards_;
  HomeEditorBoardSwitchViewModel& homeSwitch_;
  std::function<void()> newLabelDialog_;
  QWidget* logo_ = nullptr;
  QWidget* add_ = nullptr;
  QList<HomeLabelTab*> tabs_;
};
