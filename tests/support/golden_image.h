#pragma once
// Pictures compared with the ones stored under tests/render/golden.
#include <QColor>
#include <QImage>
#include <QString>

namespace ztest {

// A picture of `size` filled with `fill`, ready to paint into.
QImage blankImage(const QSize& size, const QColor& fill = Qt::white);

// Compares with the stored picture `name`.png: a pixel differs when a
// channel is more than 48 apart; at most 0.3 % may. On failure the actual
// picture and a difference picture are kept beside the build. With
// ZANTRO_UPDATE_GOLDEN set the picture is stored instead.
void compareGolden(const QImage& actual, const QString& name);

}  // namespace ztest
