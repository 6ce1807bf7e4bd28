#pragma once
// What the home page's centre shows: the left menu's entries and the run's
// choice among them. The home/editor switch beside it is the editing
// state's (HomeEditorBoardSwitchViewModel).
#include <QObject>
#include <QString>
#include <array>
#include <optional>

enum class HomeMenuType { newTemplate, lastOpen, myTemplate, shareTemplate, printHistory, contactMe };
inline constexpr std::array kHomeMenuTypeMembers{HomeMenuType::newTemplate,  HomeMenuType::lastOpen,
                                                 HomeMenuType::myTemplate,   HomeMenuType::shareTemplate,
                                                 HomeMenuType::printHistory, HomeMenuType::contactMe};
qint64 value(HomeMenuType member);
// The message key of the entry's text.
QString textKey(HomeMenuType member);
// The entry's picture; empty for contactMe, which has no row.
QString iconPath(HomeMenuType member);
// "HomeMenuType.myTemplate"
QString enumText(HomeMenuType member);

// One row of the menu: an entry, or a divider (empty icon, no type).
struct MenuModel {
  QString iconPath;
  std::optional<HomeMenuType> menuType;
  bool isDivider() const { return iconPath.isEmpty(); }
  bool operator==(const MenuModel&) const = default;
};

// The six rows, top to bottom, made anew on each call.
QList<MenuModel> homeMenuEntries();

// The page the centre shows; the menu assigns it. Publishes only changes.
class HomeMenuSwitchViewModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  HomeMenuType state() const { return state_; }
  void setState(HomeMenuType type) {
    if (type == state_) return;
    state_ = type;
    emit changed(type);
  }
 signals:
  void changed(HomeMenuType type);

 private:
  HomeMenuType state_ = HomeMenuType::myTemplate;
};
