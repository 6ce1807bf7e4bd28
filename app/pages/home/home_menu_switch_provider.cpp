/*
 * Maps each menu type to its code, texts and icon through two constant tables, and builds the list
 * of rows the left menu shows. The type is the key throughout: its code, found in the first table,
 * is also the position of its icon in the second.
 */
#include "app/pages/home/home_menu_switch_provider.h"

#include "app/model/enum_table.h"

#include <QList>

namespace {

const enum_table::Entry<HomeMenuType> kHomeMenuTypeTable[] = {
    {HomeMenuType::newTemplate, 0, "newTemplate", "homeMenuType_newTemplate"},
    {HomeMenuType::lastOpen, 1, "lastOpen", "homeMenuType_lastOpen"},
    {HomeMenuType::myTemplate, 2, "myTemplate", "homeMenuType_myTemplate"},
    {HomeMenuType::shareTemplate, 3, "shareTemplate", "homeMenuType_shareTemplate"},
    {HomeMenuType::printHistory, 4, "printHistory", "homeMenuType_printHistory"},
    {HomeMenuType::contactMe, 5, "contantMe", "homeMenuType_contantMe"},
};

// Index by the member's value, like the table above.
const char* const kHomeMenuIcons[] = {
    "assets/icons/home_menu_new_template@2x.png",  "assets/icons/home_menu_last_open@2x.png",
    "assets/icons/home_menu_my_template@2x.png",   "assets/icons/home_menu_share@2x.png",
    "assets/icons/home_menu_history_print@2x.png", "",
};
}  // namespace

qint64 value(HomeMenuType member) { return enum_table::byMember(kHomeMenuTypeTable, member).code; }
QString textKey(HomeMenuType member) {
  return QString::fromLatin1(enum_table::byMember(kHomeMenuTypeTable, member).extra);
}
// The code is used as an index without a check, so codes must stay within the icon array and in
// its order: printHistory has code 4 and gets the fifth picture.
QString iconPath(HomeMenuType member) { return QString::fromLatin1(kHomeMenuIcons[value(member)]); }
QString enumText(HomeMenuType member) {
  return enum_table::text("HomeMenuType", enum_table::byMember(kHomeMenuTypeTable, member).name);
}

QList<MenuModel> homeMenuEntries() {
  // A type with an empty icon path, as contactMe has, would count as a divider if added this way,
  // because isDivider looks at the icon alone.
  auto entry = [](HomeMenuType t) { return MenuModel{iconPath(t), t}; };
  return {entry(HomeMenuType::newTemplate),
          entry(HomeMenuType::lastOpen),
          entry(HomeMenuType::myTemplate),
          entry(HomeMenuType::shareTemplate),
          MenuModel{},
          entry(HomeMenuType::printHistory)};
}
