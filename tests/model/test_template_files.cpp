// Which names of a template lie in a template folder, and how they follow a
// copy of the folder: over real files in a temporary data folder.
#include "app/model/template_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Two different names of forty lower-case hex digits, the shape the cases below accept as a
// template folder; "ABC" in the same place is refused. In followTheFolder kA names the original's
// folder and kB the copy's.
const QString kA = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kB = QStringLiteral("89abcdef0123456789abcdef0123456789abcdef");

// The parent folders come first because QFile::open creates a missing file but not a missing
// directory, and names such as crop/c.png lie one level deeper.
void tfWrite(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The picture name sits two levels of JSON text deep: data is an object written out as a string
// inside the wrapper, and the array of wrappers is again a string in ribbonData. Code that follows
// names has to parse and rewrite both levels.
TemplateModel tfWithPicture(const QString& imageSrc) {
  TemplateModel t = makeTemplateModel(QStringLiteral("t"));
  const QJsonObject data{{"imageSrc", imageSrc}, {"width", 5}};
  const QJsonObject wrapper{
      {"type", 7}, {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}, {"position", 0}};
  t.ribbonData = QString::fromUtf8(QJsonDocument(QJsonArray{wrapper}).toJson(QJsonDocument::Compact));
  return t;
}
}  // namespace

class TemplateFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void folderPart_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("folder");  // "" when the name is in no template folder
    QTest::addColumn<QString>("inside");
    QTest::newRow("local") << "/home/u/data/TemplateLocal/" + kA + "/pic.png" << kA << "pic.png";
    QTest::newRow("history, sub-folder") << "/d/TemplateHistory/" + kB + "/crop/c.png" << kB << "crop/c.png";
    QTest::newRow("another home, backslashes") << "C:\\Users\\u\\TemplateLocal\\" + kA + "\\pic.png" << kA << "pic.png";
    // With two base folders in one path the later one decides, so the result is kA with "p.png"
    // and not kB with the rest of the path.
    QTest::newRow("the last base counts")
        << "/TemplateLocal/" + kB + "/TemplateLocal/" + kA + "/p.png" << kA << "p.png";
    // The path starts in kA but its ".." leads into kB, so no part is returned at all, not even
    // for the folder it ends up in.
    QTest::newRow("climbs out") << "/d/TemplateLocal/" + kA + "/../" + kB + "/p.png" << "" << "";
    QTest::newRow("the folder itself") << "/d/TemplateLocal/" + kA << "" << "";
    QTest::newRow("not a folder name") << "/d/TemplateLocal/ABC/p.png" << "" << "";
    QTest::newRow("cache") << "/d/cache/" + kA + "/p.png" << "" << "";
    QTest::newRow("relative") << "TemplateLocal/" + kA + "/p.png" << "" << "";
    QTest::newRow("web") << "https://x/TemplateLocal/" + kA + "/p.png"
                         << "" << "";
  }
  void folderPart() {
    QFETCH(QString, stored);
    QFETCH(QString, folder);
    QFETCH(QString, inside);
    const std::optional<TemplateFolderPart> part = templateFolderPart(stored);
    // An empty folder column stands for "no part expected", so one column gives both whether a
    // result must exist and what it must hold.
    QCOMPARE(part.has_value(), !folder.isEmpty());
    if (!part) return;
    QCOMPARE(part->folder, folder);
    QCOMPARE(part->inside, inside);
  }

  // A copy's names into its original lead to its own folder; a file it
  // lacks comes from the original; one found nowhere keeps its name; web
  // addresses and other data folders stay.
  void followTheFolder_data() {
    QTest::addColumn<QString>("name");          // relative to the data folder, or a web address
    QTest::addColumn<bool>("inCopy");           // the copy's folder holds the file
    QTest::addColumn<bool>("inOriginal");       // the original's folder holds it
    QTest::addColumn<QString>("followedName");  // relative to the data folder; "=" unchanged
    QTest::newRow("copied with the folder")
        << "TemplateLocal/" + kA + "/pic.png" << true << true << "TemplateLocal/" + kB + "/pic.png";
    QTest::newRow("only in the original")
        << "TemplateLocal/" + kA + "/crop/c.png" << false << true << "TemplateLocal/" + kB + "/crop/c.png";
    QTest::newRow("found nowhere") << "TemplateLocal/" + kA + "/gone.png" << false << false << "=";
    QTest::newRow("its own folder") << "TemplateLocal/" + kB + "/own.png" << true << false << "=";
    QTest::newRow("a history copy's folder")
        << "TemplateHistory/" + kA + "/h.png" << false << true << "TemplateLocal/" + kB + "/h.png";
    QTest::newRow("cache") << "cache/pic.png" << false << false << "=";
    QTest::newRow("web") << "https://example.com/p.png" << false << false << "=";
  }
  void followTheFolder() {
    QFETCH(QString, name);
    QFETCH(bool, inCopy);
    QFETCH(bool, inOriginal);
    QFETCH(QString, followedName);
    QTemporaryDir data;
    const bool web = name.startsWith("https://");
    const QString stored = web ? name : data.filePath(name);
    const QString own = data.filePath("TemplateLocal/" + kB);
    QDir().mkpath(own);
    const std::optional<TemplateFolderPart> part = templateFolderPart(stored);
    // Files are written just for names with a folder part; the web and cache rows have none, so
    // nothing is created for them.
    if (part && inOriginal) tfWrite(stored, "bytes");
    // The copy's file keeps the path below the folder: crop/c.png in the original is crop/c.png in
    // own as well.
    if (part && inCopy) tfWrite(QDir(own).filePath(part->inside), "bytes");
    const TemplateModel followed = followTemplateFolder(tfWithPicture(stored), own);
    const QString want = followedName == "=" ? stored : data.filePath(followedName);
    QCOMPARE(templateFileReferences(followed), QStringList{want});
    // A changed name must lead to a readable file. For "only in the original" nothing was written
    // into own beforehand, so the file found here was brought over by followTemplateFolder.
    if (want != stored) {
      QFile in(want);
      QVERIFY(in.open(QIODevice::ReadOnly));
      QCOMPARE(in.readAll(), QByteArray("bytes"));
    }
    // Of the rows above, "found nowhere" alone gives 1: its name still points into kA, which is
    // neither the copy's folder nor the permitted cache.
    const bool outside = !web && !want.startsWith(own + "/") && !want.startsWith(data.filePath("cache"));
    QCOMPARE(templateNamesOutside(followed, own, {data.filePath("cache")}).size(), qsizetype(outside ? 1 : 0));
  }
};

ZANTRO_TEST(TemplateFilesTest)
#include "test_template_files.moc"
