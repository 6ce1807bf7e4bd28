// Every catalog data file against the key list, the placeholders of the four
// parameterised messages and the file format rules.
#include "app/l10n/catalog_registry.h"
#include "app/l10n/localize.h"
#include "app/l10n/message_catalog.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>
#include <map>
#include <set>

// The parsed key list that the catalogs are measured against. It stores no key set per catalog:
// keysOf works one out from the catalog's family letter and the exceptions in lackedBy.
struct CatalogStructureKeyList {
  QMap<QString, QString> familyOf;      // catalog name -> family letter
  QStringList keys;                     // in file order
  QMap<QString, QString> families;      // key -> family letters
  QMap<QString, QStringList> lackedBy;  // key -> catalogs that lack it
  QStringList problems;

  // Keeps the keys whose letters include the catalog's family, less those it lacks, in file order.
  // For tr in family D, 472 keys lose day, month, week and year, then loding, which leaves 467.
  // The catalog must be named on an @ line, because contains() is true for the empty family that
  // an unknown name yields.
  QStringList keysOf(const QString& catalog) const {
    QStringList out;
    const QString family = familyOf.value(catalog);
    for (const QString& k : keys)
      if (families[k].contains(family) && !lackedBy[k].contains(catalog)) out << k;
    return out;
  }
};

namespace {

CatalogStructureKeyList readKeyList() {
  CatalogStructureKeyList list;
  // The list is read from the source tree through a path fixed at build time, whereas the catalogs
  // come from resources.
  QFile f(QStringLiteral(ZANTRO_SOURCE_DIR "/app/l10n/keys.tsv"));
  if (!f.open(QIODevice::ReadOnly)) {
    list.problems << QStringLiteral("keys.tsv missing");
    return list;
  }
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    // A final newline makes split() return one empty piece at the end, which is skipped here along
    // with comments.
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList cols = line.split(u'\t');
    // A line such as @D, a tab and then "sk sl" files both names under D. This test comes before
    // the column count, so such a line is not taken for a key.
    if (line.startsWith(u'@')) {
      for (const QString& name : cols.value(1).split(u' ', Qt::SkipEmptyParts)) list.familyOf[name] = cols[0].mid(1);
      continue;
    }
    // A key line without a tab is kept whole in problems and reading goes on, so one run can
    // report several bad lines.
    if (cols.size() < 2) {
      list.problems << line;
      continue;
    }
    // A repeated key is appended again here but overwrites its map entries, so the repeat shows
    // only as a longer list.
    list.keys << cols[0];
    list.families[cols[0]] = cols[1];
    if (cols.size() > 2) list.lackedBy[cols[0]] = cols[2].split(u' ', Qt::SkipEmptyParts);
  }
  return list;
}

// A resource that cannot be opened and an empty one both give empty bytes; catalogKeySets tests
// for that before parsing.
QByteArray catalogBytes(const QString& name) {
  QFile f(l10n::catalogResourcePath(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int countOf(const QString& text, const QString& part) { return int(text.count(part)); }

}  // namespace

class CatalogStructureTest : public QObject {
  Q_OBJECT
  CatalogStructureKeyList list = readKeyList();

 private slots:
  // Families B and C hold all 472 keys, A and D four fewer, and Turkish one fewer again.
  void keyListCounts_data() {
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<int>("count");
    QTest::newRow("A: da") << "da" << 468;
    QTest::newRow("A: en") << "en" << 468;
    QTest::newRow("B: fi") << "fi" << 472;
    QTest::newRow("B: ja") << "ja" << 472;
    QTest::newRow("C: ko") << "ko" << 472;
    QTest::newRow("C: ru") << "ru" << 472;
    QTest::newRow("D: sk") << "sk" << 468;
    QTest::newRow("D: zh_Hant") << "zh_Hant" << 468;
    QTest::newRow("D: tr lacks loding") << "tr" << 467;
  }
  void keyListCounts() {
    QFETCH(QString, catalog);
    QFETCH(int, count);
    // Read problems are shown first, since a skipped line would otherwise appear as an unexplained
    // wrong count.
    QVERIFY2(list.problems.isEmpty(), qPrintable(list.problems.join(u'\n')));
    QCOMPARE(list.keysOf(catalog).size(), count);
  }

  void keyListIsOrderedAndComplete() {
    QCOMPARE(list.keys.size(), 472);
    QStringList sorted = list.keys;
    std::sort(sorted.begin(), sorted.end());
    // QString's own ordering goes by character code, so capitals come before small letters:
    // Printed stands ahead of addTemplateLimit. New keys must be placed accordingly.
    QCOMPARE(list.keys, sorted);
    // Equal neighbours still count as sorted, so repeats need this separate check.
    QCOMPARE(QSet<QString>(list.keys.begin(), list.keys.end()).size(), 472);
    // QMap returns its keys in ascending order, so the registered names are sorted to match. A
    // newly registered catalog therefore needs a place on an @ line.
    QCOMPARE(QStringList(list.familyOf.keys()), [] {
      QStringList names = l10n::catalogNames();
      std::sort(names.begin(), names.end());
      return names;
    }());
    // The four keys only the second and third families hold.
    QStringList onlySome;
    for (const QString& k : list.keys)
      if (list.families[k] != QLatin1String("ABCD")) onlySome << k;
    QCOMPARE(onlySome, (QStringList{"day", "month", "week", "year"}));
  }

  // A filled catalog holds exactly its family's keys; a catalog not yet
  // translated holds only the shared page-range entry.
  void catalogKeySets_data() {
    QTest::addColumn<QString>("catalog");
    for (const QString& name : l10n::catalogNames()) QTest::newRow(qPrintable(name)) << name;
  }
  void catalogKeySets() {
    QFETCH(QString, catalog);
    const QByteArray data = catalogBytes(catalog);
    QVERIFY2(!data.isEmpty(), "resource missing");
    QList<l10n::CatalogIssue> issues;
    auto lookup = l10n::MessageLookup::fromData(catalog, data, &issues);
    QStringList issueText;
    for (const auto& i : issues) issueText << QStringLiteral("%1: %2").arg(i.line).arg(i.text);
    QVERIFY2(issues.isEmpty(), qPrintable(issueText.join(u'\n')));
    const QStringList keys = lookup->keys();
    // English may not take the early exit for untranslated catalogs below, so it must hold more
    // than the page-range entry.
    if (catalog == QLatin1String("en")) QVERIFY(keys.size() > 1);
    if (keys == QStringList{QStringLiteral("printHistoryPage")}) return;  // not translated yet
    const QStringList expected = list.keysOf(catalog);
    // As sets, the two lists can be subtracted both ways, which names the missing and the extra
    // keys separately.
    QSet<QString> have(keys.begin(), keys.end()), want(expected.begin(), expected.end());
    QVERIFY2(have == want, qPrintable(QStringLiteral("missing: %1\nextra: %2")
                                          .arg(QStringList((want - have).values()).join(u' '),
                                               QStringList((have - want).values()).join(u' '))));
    // Every key keeps its kind of entry.
    for (const QString& k : keys) QCOMPARE(lookup->find(k)->isFormatter(), l10n::isParameterisedKey(k));
    const QString printed = lookup->find(QStringLiteral("Printed"))->templateText();
    const QString limit = lookup->find(QStringLiteral("addTemplateLimit"))->templateText();
    const QString version = lookup->find(QStringLiteral("versionDeffrence"))->templateText();
    // A translation may move a placeholder but not drop or repeat it, or a value would vanish or
    // show twice.
    QCOMPARE(countOf(printed, "{1}"), 1);
    QCOMPARE(countOf(limit, "{1}"), 1);
    QCOMPARE(countOf(version, "{1}"), 1);
    QCOMPARE(countOf(version, "{2}"), 1);
    for (const QString& t : {printed, limit}) QVERIFY2(!t.contains(QStringLiteral("{2}")), qPrintable(t));
    QVERIFY(lookup->find(QStringLiteral("printHistoryPage"))->sharesFormatterWith(l10n::MessageLookup::m5()));
  }

  // Invisible characters must be written as escapes so that a review sees them.
  void dataFilesHoldNoRawInvisibleCharacters_data() { catalogKeySets_data(); }
  void dataFilesHoldNoRawInvisibleCharacters() {
    QFETCH(QString, catalog);
    const QString text = QString::fromUtf8(catalogBytes(catalog));
    QVERIFY(QString::fromUtf8(text.toUtf8()) == text);
    int line = 1;
    for (QChar c : text) {
      if (c == u'\n') {
        ++line;
        continue;
      }
      const auto cat = c.category();
      // A tab is a control character but separates key from text, so it is let through first. The
      // ordinary blank is the one space allowed; a raw U+00A0 or U+200B fails, as does a carriage
      // return.
      const bool invisible = c == u'\t' ? false
                                        : cat == QChar::Other_Control || cat == QChar::Other_Format ||
                                              cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph ||
                                              (cat == QChar::Separator_Space && c != u' ');
      QVERIFY2(!invisible,
               qPrintable(QStringLiteral("line %1: raw U+%2").arg(line).arg(c.unicode(), 4, 16, QChar(u'0'))));
    }
  }

  void dataFormatEscapesAndProblems_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("issues");
    // In these literals \t is a real tab in the data, while \\t is the two-character escape that
    // the parser has to turn into one.
    QTest::newRow("tab and newline") << QByteArray("a\tx\\ty\\nz\n") << "a" << QString("x\ty\nz") << 0;
    QTest::newRow("backslash") << QByteArray("a\tC:\\\\dir\n") << "a" << QString("C:\\dir") << 0;
    QTest::newRow("no-break space") << QByteArray("a\t10\\u{A0}MB\n") << "a" << QString("10\u00A0MB") << 0;
    // The code point lies above U+FFFF, so the parser must produce a pair of UTF-16 units for it.
    QTest::newRow("astral") << QByteArray("a\t\\u{1F600}\n") << "a" << QString::fromUtf8("\xF0\x9F\x98\x80") << 0;
    // The first tab ends the key; a later one is reported yet stays in the text.
    QTest::newRow("raw tab in text reported") << QByteArray("a\tp\tq\n") << "a" << QString("p\tq") << 1;
    // A null text in these rows means that the line must yield no message at all.
    QTest::newRow("bad escape skipped") << QByteArray("a\tx\\q\n") << "a" << QString() << 1;
    QTest::newRow("surrogate escape refused") << QByteArray("a\t\\u{D800}\n") << "a" << QString() << 1;
    QTest::newRow("no tab") << QByteArray("justakey\n") << "justakey" << QString() << 1;
    QTest::newRow("duplicate: first wins") << QByteArray("a\tone\na\ttwo\n") << "a" << QString("one") << 1;
    QTest::newRow("out of order kept") << QByteArray("b\tB\na\tA\n") << "a" << QString("A") << 1;
    // The text on the data line is not used: 1, 2 and 3 give 1 - 2(3) from the shared routine, not
    // 1/2/3.
    QTest::newRow("shared formatter not listed")
        << QByteArray("printHistoryPage\t{1}/{2}/{3}\n") << "printHistoryPage" << QString("1 - 2(3)") << 1;
    QTest::newRow("comments and CRLF") << QByteArray("# note\r\n\r\na\tx\r\n") << "a" << QString("x") << 0;
  }
  void dataFormatEscapesAndProblems() {
    QFETCH(QByteArray, data);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, issues);
    QList<l10n::CatalogIssue> found;
    auto lookup = l10n::MessageLookup::fromData(QStringLiteral("xx"), data, &found);
    QCOMPARE(found.size(), issues);
    const l10n::Message* m = lookup->find(key);
    // The test is for null, not empty, so a row could still expect an empty text from a message
    // that exists.
    if (text.isNull()) {
      QVERIFY(!m);
    } else {
      QVERIFY(m);
      QCOMPARE(m->apply({"1", "2", "3"}), text);
    }
  }

  // The accessor list is kept in step with the English catalog.
  void accessorsCoverEnglishKeys() {
    auto en = l10n::MessageLookup::fromData("en", catalogBytes("en"));
    QStringList expected;
    for (const QString& k : en->keys())
      if (!l10n::isParameterisedKey(k)) expected << k;
    QCOMPARE(Localize::accessorKeys(), expected);
    // The 468 English keys less the four parameterised ones.
    QCOMPARE(expected.size(), 464);
  }
};

ZANTRO_TEST(CatalogStructureTest)
#include "test_catalog_structure.moc"
