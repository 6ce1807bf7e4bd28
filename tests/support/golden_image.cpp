/*
 * Compares a rendered picture with a stored one pixel by pixel, tolerating small differences, or
 * stores it anew when the update variable is set. The QtTest macros return only from
 * compareGolden, so a calling test goes on after a failure.
 */
#include "support/golden_image.h"

#include <QDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace ztest {

QImage blankImage(const QSize& size, const QColor& fill) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

void compareGolden(const QImage& actual, const QString& name) {
  const QString stored = QStringLiteral(ZANTRO_SOURCE_DIR "/tests/render/golden/") + name + QStringLiteral(".png");
  const QString outDir = QStringLiteral(ZANTRO_BINARY_DIR "/golden-out/");
  QDir().mkpath(outDir);
  // Both pictures take the same format, so alpha plays no part in the comparison.
  const QImage got = actual.convertToFormat(QImage::Format_RGB32);
  if (qEnvironmentVariableIsSet("ZANTRO_UPDATE_GOLDEN")) {
    QVERIFY(got.save(stored));
    return;
  }
  const QImage want = QImage(stored).convertToFormat(QImage::Format_RGB32);
  QVERIFY2(!want.isNull(), qPrintable(QStringLiteral("no stored picture ") + stored));
  QCOMPARE(got.size(), want.size());
  QImage diff = blankImage(got.size());
  int differing = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
      const int d =
          std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      // The channel furthest apart decides: differences of 10, 49 and 0 give 49, so the pixel
      // counts.
      if (d > 48) {
        ++differing;
        diff.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  const double share = double(differing) / (got.width() * got.height());
  // Saved before the final check, because a failing QVERIFY2 returns at once.
  if (share > 0.003) {
    got.save(outDir + name + QStringLiteral("-actual.png"));
    diff.save(outDir + name + QStringLiteral("-diff.png"));
  }
  QVERIFY2(share <= 0.003, qPrintable(QStringLiteral("%1: %2 % of pixels differ").arg(name).arg(share * 100)));
}

}  // namespace ztest
