#pragma once

#include "support/controls_fixture.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

namespace ztest {

// A picture for the record of the top dialog (or of the window when none is
// open), saved as <name>.png into the folder ZANTRO_SHOT_DIR names; nothing
// without it. The dialog's own grab: the layer's fade does not paint into a
// grab of the whole window.
inline void topDialogShot(const LayerWindow& window, const QString& name) {
  const QString dir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZANTRO_SHOT_DIR"));
  if (dir.isEmpty()) return;
  QTest::qWait(400);  // the fade-in has ended and the last repaint is done
  const QList<QWidget*> open = window.layer->openContents(LayerEntryKind::dialog);
  const QImage picture = open.isEmpty() ? window.shot() : open.last()->grab().toImage();
  picture.save(dir + "/" + name + ".png");
}

}  // namespace ztest
