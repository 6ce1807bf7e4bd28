#pragma once
// The home page's left menu: a gradient column of six rows (four pages,
// a divider, the print logs) under 30 units of space, scrolling when the
// window is short.
#include "app/pages/home/home_menu_switch_provider.h"

#include <QWidget>
#include <functional>

class TextLocalize;

// One entry row. Its hover box is white at 30% while the entry is the
// chosen page or under the mouse.
class HomeMenuEntry : public QWidget {
  Q_OBJECT
 public:
  HomeMenuEntry(HomeMenuType type, HomeMenuSwitchViewModel& menu, std::function<void(HomeMenuType)> onTap,
                QWidget* parent = nullptr);
  HomeMenuType type() const { return type_; }
  bool isHighlighted() const;
  // The hover box, in the row's coordinates.
  QRectF hoverBox() const;
  TextLocalize* text() const { return text_; }
  bool isOneLine() const { return oneLine_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeText();

  HomeMenuType type_;
  HomeMenuSwitchViewModel& menu_;
  std::function<void(HomeMenuType)> onTap_;
  TextLocalize* text_ = nullptr;
  bool hover_ = false;
  bool oneLine_ = false;
};

class HomeLeftMenu : public QWidget {
  Q_OBJECT
 public:
  // `onTap` runs for every entry clicked; the menu has already chosen the
  // page for the entries that choose one.
  HomeLeftMenu(HomeMenuSwitchViewModel& menu, std::function<void(HomeMenuType)> onTap, QWidget* parent = nullptr);
  QList<HomeMenuEntry*> entries() const { return entries_; }
  HomeMenuEntry* entry(HomeMenuType type) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QList<HomeMenuEntry*> entries_;
};

// Chinese menus show one centred line per row; other languages wrap.
bool homeMenuIsOneLine();
