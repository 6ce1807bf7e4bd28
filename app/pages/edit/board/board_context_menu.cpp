// The board's element context menu.
#include "app/pages/edit/board/board_context_menu.h"

#include "app/l10n/message_lookup.h"

#include <QMenu>
#include <QPointer>

namespace board {

QMenu* elementContextMenu(BoardDocument* document, qint64 tag, QWidget* parent) {
  if (!document || !document->selectedTags().contains(tag)) return nullptr;
  auto* menu = new QMenu(parent);
  const QPointer<BoardDocument> doc = document;
  auto tags = [doc] { return doc ? doc->selectedTags() : QList<qint64>{}; };
  auto text = [](const char* key) { return lookupMessageKey(QString::fromLatin1(key)); };
  if (document->hasElementCommands()) {
    menu->addAction(text("eidtor_toolLock"), [doc, tags] {
      if (doc) doc->lockRibbon(tags());
    });
    menu->addAction(text("eidtor_toolCopy"), [doc, tags] {
      if (doc) doc->copyRibbon(tags());
    });
  }
  QMenu* rotate = menu->addMenu(text("ribbonMenuRotate"));
  const std::pair<const char*, int> turns[] = {{"rotate90", 90}, {"rotate180", 180}, {"rotate270", 270}};
  for (const auto& [key, deg] : turns)
    rotate->addAction(text(key), [doc, tags, deg = deg] {
      if (doc) doc->rotateRibbon(tags(), deg);
    });
  menu->addAction(text("eidtor_toolDelete"), [doc, tags] {
    if (doc) doc->deleteRibbon(tags());
  });
  if (document->hasElementCommands()) {
    QMenu* layer = menu->addMenu(text("ribbonMenuLayer"));
    const char* keys[] = {"eidtor_moveTop", "eidtor_moveBottom", "eidtor_moveUpOneLayer", "eidtor_moveDownOneLayer"};
    for (int i = 0; i < 4; ++i)
      layer->addAction(text(keys[i]), [doc, tags, i] {
        if (doc) doc->moveLayer(tags(), i);
      });
  }
  return menu;
}

}  // namespace board
