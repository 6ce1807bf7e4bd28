/*
 * Maps a toolbar command's caption key to the resource path of its icon through one fixed table.
 */
#include "app/pages/edit/chrome/chrome_icons.h"

#include <QList>

// Keys are compared letter for letter, so a caller has to use the spelling that stands here.
const QList<ChromeIconEntry>& chromeIconTable() {
  static const QList<ChromeIconEntry> table{
      {"eidtor_toolNewTemolate", "editor_top_new"},
      {"eidtor_toolSave", "editor_top_save"},
      {"eidtor_toolSaveOther", "editor_top_save_as"},
      {"eidtor_toolPrint", "editor_top_print"},
      {"eidtor_toolLabeSet", "editor_top_settings"},
      {"eidtor_toolCopy", "editor_top_copy"},
      {"eidtor_toolLock", "editor_top_lock"},
      {"eidtor_toolUnLock", "editor_top_unlock"},
      {"eidtor_toolRotation", "editor_top_rotate"},
      {"eidtor_toolMirror", "editor_top_mirror"},
      {"eidtor_toolDelete", "editor_top_delete"},
      {"eidtor_toolUndo", "editor_top_undo"},
      {"eidtor_toolRedo", "editor_top_redo"},
      {"editor_rationTemplate", "editor_bottom_rotate"},
      {"editor_autoFit", "editor_bottom_fit"},
      {"button_clean", "editor_bg_clear"},
      {"changeImage", "editor_bg_change"},
      {"crop", "editor_bg_crop"},
      {"add", "editor_bg_add"},
  };
  return table;
}

QString chromeIcon(const QString& key) {
  for (const ChromeIconEntry& e : chromeIconTable())
    if (key == QLatin1String(e.key)) return chromeIconPath(QLatin1String(e.file));
  return {};
}

QString chromeIconPath(const QString& stem) { return QStringLiteral(":/assets/zantro/icons/%1@2x.png").arg(stem); }
