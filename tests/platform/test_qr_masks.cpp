#include "platform/barcode/code_encoder.h"
#include "support/test_registry.h"

#include <QRandomGenerator>
#include <QTest>
#include <qrcodegen.hpp>

// The QR encoder chooses its mask faster than the library's own search:
// every symbol must still be module for module the one the library makes.
class QrMaskTest : public QObject {
  Q_OBJECT

  static QString differs(const QByteArray& bytes) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const qrcodegen::QrCode reference =
        qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(data)}, qrcodegen::QrCode::Ecc::LOW,
                                          qrcodegen::QrCode::MIN_VERSION, qrcodegen::QrCode::MAX_VERSION, -1, false);
    const auto ours = platform::codes::encodeMatrix(platform::codes::MatrixKind::qr, bytes);
    if (!ours.ok()) return QStringLiteral("refused: ") + ours.refusal;
    const int n = reference.getSize();
    if (ours.symbol->columns != n || ours.symbol->rows != n) return QStringLiteral("size %1").arg(ours.symbol->rows);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (ours.symbol->dark(y, x) != reference.getModule(x, y))
          return QStringLiteral("module %1,%2 of version %3, mask %4")
              .arg(x)
              .arg(y)
              .arg(reference.getVersion())
              .arg(reference.getMask());
    return {};
  }

 private slots:
  // Lengths at the edges of versions, every version from 1 to 40, and
  // contents whose runs look like finder patterns.
  void sameSymbolAsTheLibrary_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("one byte") << QByteArray("A");
    QTest::newRow("version 1 full") << QByteArray(17, 'x');
    QTest::newRow("version 2 first") << QByteArray(18, 'x');
    QTest::newRow("a link") << QByteArray("https://example.invalid/i/1000");
    QTest::newRow("zeros") << QByteArray(300, '\0');
    QTest::newRow("all dark bytes") << QByteArray(120, '\xff');
    QTest::newRow("largest") << QByteArray(2953, 'z');
    QRandomGenerator random(47);
    for (int version = 1; version <= 40; ++version) {
      // About the bytes a version of that size holds at the lowest level.
      const int length = std::min(2953, version * version * 2 + 8 * version);
      QByteArray bytes(length, '\0');
      for (char& c : bytes) c = char(random.bounded(256));
      QTest::newRow(qPrintable(QStringLiteral("random, near version %1").arg(version))) << bytes;
    }
    for (int i = 0; i < 200; ++i) {
      QByteArray bytes(1 + int(random.bounded(60)), '\0');
      for (char& c : bytes) c = char(random.bounded(4) == 0 ? 0xFF : random.bounded(2));
      QTest::newRow(qPrintable(QStringLiteral("short %1").arg(i))) << bytes;
    }
  }
  void sameSymbolAsTheLibrary() {
    QFETCH(QByteArray, bytes);
    const QString why = differs(bytes);
    QVERIFY2(why.isEmpty(), qPrintable(why));
  }

  void tooLongIsRefused() {
    const auto ours = platform::codes::encodeMatrix(platform::codes::MatrixKind::qr, QByteArray(2954, 'z'));
    QVERIFY(!ours.ok());
    QVERIFY(!ours.refusal.isEmpty());
  }
};

ZANTRO_TEST(QrMaskTest)
#include "test_qr_masks.moc"
