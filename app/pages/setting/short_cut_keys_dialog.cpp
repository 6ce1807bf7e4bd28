/*
 * Builds the scrolling list of keyboard shortcuts and wraps it in the shared dialog frame.
 * getRowData() supplies the rows, shortcutPictureWidth() turns a row's scale into a picture width,
 * and build() makes one tile per row inside a scroll area. Sizes start in design units and pass
 * through uiRatio() once, so it matters which helpers already scale for themselves.
 */
#include "app/pages/setting/short_cut_keys_dialog.h"

#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/screen_manage.h"
#include "app/pages/setting/setting_widgets.h"

#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

QList<ShortCK> getRowData() {
  auto row = [](const char* key, const char* picture, double scale) {
    return ShortCK{QString::fromLatin1(key),
                   QStringLiteral("assets/images/ShortCutKey_%1@2x.png").arg(QLatin1String(picture)), scale};
  };
  return {
      row("ShortCutKeyNew", "new", 2),
      row("ShortCutKeySave", "save", 2),
      row("ShortCutKeyClose", "close", 2),
      row("ShortCutKeyCope", "cope", 2),
      row("ShortCutKeyPaste", "paste", 2),
      row("ShortCutKeyCut", "cut", 2),
      row("ShortCutKeyPrint", "print", 2),
      row("ShortCutKeyZoomin", "zoomin", 2),
      row("ShortCutKeyZoomout", "zoomout", 2),
      row("ShortCutKeyLock", "lock", 2),
      row("ShortCutKeyAllRibbon", "all", 2),
      row("ShortCutKeyBold", "bold", 2),
      row("ShortCutKeyItalic", "italic", 2),
      row("ShortCutKeyUnderline", "underline", 2),
      row("ShortCutKeyRotationRibbon", "rotation", 2),
      row("ShortCutKeyBack", "back", 2),
      row("ShortCutKeyForward", "forward", 2),
      row("ShortCutKeyDeleteRibbon", "delete", 3),
      row("ShortCutKeyEscRibbon", "esc", 1),
      row("ShortCutKeyMultipleSelectionRibbon", "multiple_selection", 1),
      row("ShortCutKeyUp", "up", 1),
      row("ShortCutKeyDown", "down", 1),
      row("ShortCutKeyLeft", "left", 1),
      row("ShortCutKeyRight", "right", 1),
  };
}

double shortcutPictureWidth(double imageScale) {
  // Comparing doubles exactly works here because the rows use the whole numbers 1, 2 and 3.
  // Anything other than 1 or 3 gets the middle width, 120.
  if (imageScale == 1) return 60;
  if (imageScale == 3) return 240;
  return 120;
}

QWidget* ShortcutkeysDialog::build() const {
  auto* body = new QWidget;
  // The title's height is taken off after scaling, as it is already in pixels; the frame below
  // gets the full height_ in design units.
  body->setFixedSize(qRound(uiRatio(width_)), qRound(uiRatio(height_) - kDialogTitleWidgetHeight()));
  auto* scroll = new QScrollArea(body);
  scroll->setObjectName(QStringLiteral("shortcutList"));
  scroll->setGeometry(body->rect());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(false);
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The rows leave room for the scroll bar, so their texts are not cut.
  const double rowWidth = uiRatio(width_) - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  for (const ShortCK& r : getRowData()) {
    TileWidgetOptions o;
    o.width = rowWidth;
    const int margin = qRound(uiRatio(30));
    o.padding = QMargins(margin, 0, margin, 0);
    const QSizeF picture(shortcutPictureWidth(r.imageScale), 35);
    // AssetPicture scales its size itself, so it gets the design size, while the tile's
    // leftIconWidgetSize needs the scaled one. Both factories capture copies, since r lasts for
    // just one turn of the loop.
    o.leftIconWidget = [path = r.imagePath, picture] { return new AssetPicture(path, picture); };
    o.leftIconWidgetSize = uiRatio(picture);
    o.rightWidget = [key = r.titleKey] {
      return sizedBox(new TextLocalize(key, {.textAlign = Qt::AlignRight | Qt::AlignVCenter}),
                      uiRatio(QSizeF(250, 40)).toSize());
    };
    o.rightWidgetSize = uiRatio(QSizeF(250, 40));
    o.showCutOffLine = true;
    o.onTap = [] {};  // informative only: the tile still shows its hover
    TileWidget* tile = tileWidget(uiRatio(50), o);
    tile->setObjectName(QStringLiteral("shortcut:") + r.titleKey);
    column->addWidget(tile);
  }
  // The scroll area does not resize its content, so the list must take its full height from its
  // rows here.
  list->adjustSize();
  scroll->setWidget(list);
  return publicDialogWidget(body, QStringLiteral("setting_Shortcutkeys"),
                            {.bgColor = Qt::white, .height = height_, .onTapClose = dismissTopDialog, .width = width_});
}
