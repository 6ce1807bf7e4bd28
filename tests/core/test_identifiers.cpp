/*
 * Checks how ids become numbers and what freshly made ids look like. uuidToInt accepts only hex
 * text whose decimal form is long enough and throws otherwise, while labelTagOf must give a number
 * for any text. The generators are random, so their tests look at form, range and repeats rather
 * than at fixed values.
 */
#include "app/core/identifiers.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <stdexcept>

class IdentifiersTest : public QObject {
  Q_OBJECT

 private slots:
  // Decimal digits 1 to 10 and digits 12 to 15 are added; the 11th is skipped. 242494340481092...
  // gives 2424943404 + 1092 = 2424944496.
  void uuidToIntValues_data() {
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<qint64>("expected");
    // 0x123e4567e89b42d3a456426614174000 = 24249434048109257320608360044760088576
    QTest::newRow("documented") << "123e4567-e89b-42d3-a456-426614174000" << qint64(2424943404 + 1092);
    QTest::newRow("upper case") << "123E4567-E89B-42D3-A456-426614174000" << qint64(2424944496);
    // 2^128 - 1 = 340282366920938463463374607431768211455: 3402823669 + 0938
    QTest::newRow("largest") << "ffffffff-ffff-ffff-ffff-ffffffffffff" << qint64(3402823669LL + 938);
    // 0x00000000000000000000000000000001 has one digit; 0x1000000000000 has 16:
    // 281474976710656 -> 2814749767 + 0656
    QTest::newRow("short hex, long enough decimal") << "1000000000000" << qint64(2814749767LL + 656);
    // 10^14 = 0x5af3107a4000 has exactly 15 digits: 1000000000 + 0000
    QTest::newRow("fifteen digits") << "5af3107a4000" << qint64(1000000000);
  }
  void uuidToIntValues() {
    QFETCH(QString, uuid);
    QFETCH(qint64, expected);
    QCOMPARE(uuidToInt(uuid), expected);
  }

  void uuidToIntRejects_data() {
    QTest::addColumn<QString>("uuid");
    QTest::newRow("empty") << "";
    QTest::newRow("not hex") << "123e4567-e89b-42d3-a456-42661417400g";
    // The value is 1, a single decimal digit, where the rule needs 15.
    QTest::newRow("too few digits") << "00000000-0000-0000-0000-000000000001";
  }
  void uuidToIntRejects() {
    QFETCH(QString, uuid);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, uuidToInt(uuid));
  }

  // A label's number: a UUID's own, any other localUUID (a share code, an
  // empty or nil one) one that is fixed for the text and differs by text.
  void labelTagOfAnyText_data() {
    QTest::addColumn<QString>("localUUID");
    QTest::addColumn<qint64>("expected");  // -1: not the text's own uuidToInt
    QTest::newRow("UUID") << "123e4567-e89b-42d3-a456-426614174000" << qint64(2424944496);
    QTest::newRow("UUID in braces") << "{123e4567-e89b-42d3-a456-426614174000}" << qint64(2424944496);
    QTest::newRow("share code") << "Ab 1/x" << qint64(-1);
    // 0xbeef7 is 782071, only six digits, so being valid hex does not make it fit for uuidToInt.
    QTest::newRow("share code of hex digits only") << "beef7" << qint64(-1);
    QTest::newRow("nil") << "00000000-0000-0000-0000-000000000000" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
  }
  void labelTagOfAnyText() {
    QFETCH(QString, localUUID);
    QFETCH(qint64, expected);
    const qint64 tag = labelTagOf(localUUID);
    if (expected >= 0) QCOMPARE(tag, expected);
    QCOMPARE(labelTagOf(localUUID), tag);
    // Rows marked -1 have no fixed value to compare; they are held to repeatability and to a
    // different number for the text with an x in front.
    QVERIFY(tag != labelTagOf(QStringLiteral("x") + localUUID));
  }

  void uuidToIntOfFreshUuids() {
    // Every id the program makes has the digits the rule needs.
    for (int i = 0; i < 200; ++i) {
      const qint64 v = uuidToInt(uuidV4());
      // The bound is the largest ten-digit number plus the largest four-digit one. The version
      // digit 4 makes each value at least 4 x 2^76, about 3.0e23, so 15 digits are always there.
      QVERIFY(v >= 0 && v <= 9999999999LL + 9999);
    }
  }

  void uuidV4Form() {
    // The fixed 4 is the version, and [89ab] is a digit whose top two bits are 10, the variant.
    static const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString a = uuidV4();
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != uuidV4());
  }

  void randomSHA1Form() {
    static const QRegularExpression form("^[0-9a-f]{40}$");
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
      const QString id = randomSHA1();
      QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
      seen.insert(id);
    }
    // The set drops repeats, so 100 entries mean that no two ids were equal.
    QCOMPARE(seen.size(), 100);
  }
};

ZANTRO_TEST(IdentifiersTest)
#include "test_identifiers.moc"
