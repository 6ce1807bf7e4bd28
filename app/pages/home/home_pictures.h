#pragma once
// The home page's pictures by their asset paths: the file when the
// application carries it, else a line drawing of ours of the same meaning,
// so the page reads the same before the artwork arrives.
#include <QPixmap>
#include <QString>

// `size` in toolkit pixels; drawn for the screen's pixel ratio.
QPixmap homePicture(const QString& assetPath, QSizeF size, qreal devicePixelRatio = 1);
