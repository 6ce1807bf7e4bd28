// Name cleaning: the one cut to the byte budget gives what the cut a
// character at a time gave, on names of every kind of character.
#include "app/net/net_address.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// The former cleaning, kept as the oracle: a character (or a pair) off the
// end at a time until the UTF-8 text fits.
QString formerSafeFileName(const QString& name, const QString& fallback = QStringLiteral("download")) {
  QString out;
  for (const QChar c : name) {
    const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
                     c == QLatin1Char(':');
    out += bad ? QLatin1Char('_') : c;
  }
  while (out.startsWith(QLatin1Char('.'))) out.replace(0, 1, QLatin1Char('_'));
  while (out.toUtf8().size() > 200) out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
  if (out.trimmed().isEmpty()) return fallback;
  return out;
}

QString repeated(const QString& piece, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one surrogate pair
const QString kHan = QString::fromUtf8("\xE6\xBC\xA2");        // three UTF-8 bytes
const QString kUmlaut = QString::fromUtf8("\xC3\xA4");         // two
const QString kHigh = QString(QChar(0xD83D));
const QString kLow = QString(QChar(0xDE00));
}  // namespace

class SafeFileNameTest : public QObject {
  Q_OBJECT

 private slots:
  void sameAsTheFormerCut_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << QStringLiteral("photo.png");
    QTest::newRow("empty") << QString();
    QTest::newRow("dots") << QStringLiteral("..");
    QTest::newRow("separators") << QStringLiteral("a/b\\c:d\x01");
    QTest::newRow("ascii 200") << QString(200, 'a');
    QTest::newRow("ascii 201") << QString(201, 'a');
    QTest::newRow("ascii 5000") << QString(5000, 'a');
    QTest::newRow("two-byte odd edge") << repeated(kUmlaut, 101);
    QTest::newRow("three-byte") << repeated(kHan, 70);
    QTest::newRow("three-byte after one") << QStringLiteral("x") + repeated(kHan, 70);
    QTest::newRow("pairs") << repeated(kEmoji, 60);
    QTest::newRow("pairs after one") << QStringLiteral("x") + repeated(kEmoji, 60);
    QTest::newRow("pairs after two") << QStringLiteral("xy") + repeated(kEmoji, 60);
    QTest::newRow("pairs after three") << QStringLiteral("xyz") + repeated(kEmoji, 60);
    QTest::newRow("mixed long") << repeated(QStringLiteral("a") + kUmlaut + kHan + kEmoji, 5000);
    QTest::newRow("lone high at the cut") << QString(198, 'a') + kHigh + repeated(QStringLiteral("b"), 10);
    QTest::newRow("lone low at the cut") << QString(199, 'a') + kLow + repeated(QStringLiteral("b"), 10);
    QTest::newRow("lone lows") << repeated(kLow, 120);
    QTest::newRow("lone highs") << repeated(kHigh, 120);
    QTest::newRow("pair then lone low") << repeated(kEmoji + kLow, 40);
    QTest::newRow("high high low") << repeated(kHigh + kEmoji, 50);
    QTest::newRow("leading dots long") << QStringLiteral("...") + repeated(kHan, 100);
    QTest::newRow("blanks") << QString(300, ' ');
  }
  void sameAsTheFormerCut() {
    QFETCH(QString, name);
    const QString cleaned = netSafeFileName(name);
    QCOMPARE(cleaned, formerSafeFileName(name));
    QVERIFY(cleaned.toUtf8().size() <= 200);
  }

  // A name far too long for the former cut (seconds) is cut at once to what
  // that cut would have left.
  void veryLongName() {
    QCOMPARE(netSafeFileName(QString(100000, 'a')), QString(200, 'a'));
    QCOMPARE(netSafeFileName(repeated(kEmoji, 100000)), repeated(kEmoji, 50));
  }

  // Every length of a mixed name around the budget: the two agree.
  void everyLengthAroundTheBudget() {
    const QString source = repeated(kEmoji + QStringLiteral("a") + kHan + kLow + kUmlaut + kHigh, 30);
    for (qsizetype length = 40; length <= source.size(); ++length) {
      const QString name = source.left(length);
      QCOMPARE(netSafeFileName(name), formerSafeFileName(name));
    }
  }
};

ZANTRO_TEST(SafeFileNameTest)
#include "test_safe_file_name.moc"
