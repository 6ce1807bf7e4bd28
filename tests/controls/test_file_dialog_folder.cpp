// Where the file dialogs open: the last chosen file's folder while it is
// there, else the documents folder, else home; never the working directory.
#include "app/controls/file_dialog_folder.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FileDialogFolderTest : public QObject {
  Q_OBJECT

  QByteArray home_, config_;

 private slots:
  // Qt Test runs this before every data row, and cleanup() after it even when the row fails. The
  // remembered choice outlives a single call, so it is cleared on both sides to keep rows
  // independent.
  void init() {
    home_ = qgetenv("HOME");
    config_ = qgetenv("XDG_CONFIG_HOME");
    forgetFileDialogChoice();
  }
  void cleanup() {
    qputenv("HOME", home_);
    // qgetenv() returns a null array for an unset variable, so unset and set-but-empty are each
    // restored as they were.
    if (config_.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", config_);
    forgetFileDialogChoice();
  }

  // Steps: "choose <path>" (a file or folder under the scratch home),
  // "cancel", "remove <folder>"; then the folder the next dialog opens in.
  void opensWhereTheUserWorks_data() {
    QTest::addColumn<bool>("hasDocuments");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("opens");  // relative to the scratch home; "." is home itself
    QTest::newRow("first dialog") << true << QStringList{} << "Documents";
    QTest::newRow("first dialog, no documents folder") << false << QStringList{} << ".";
    QTest::newRow("after a file was chosen") << true << QStringList{"choose labels/a.xlsx"} << "labels";
    QTest::newRow("a folder chosen") << true << QStringList{"choose labels"} << "labels";
    QTest::newRow("cancelled later") << true << QStringList{"choose labels/a.xlsx", "cancel"} << "labels";
    QTest::newRow("the latest choice") << true << QStringList{"choose labels/a.xlsx", "choose art/b.png"} << "art";
    QTest::newRow("its folder removed since")
        << true << QStringList{"choose labels/a.xlsx", "remove labels"} << "Documents";
  }
  void opensWhereTheUserWorks() {
    QFETCH(bool, hasDocuments);
    QFETCH(QStringList, steps);
    QFETCH(QString, opens);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QDir home(scratch.path());
    qputenv("HOME", QFile::encodeName(home.path()));
    // On Linux, Qt looks up a relocated documents folder in user-dirs.dirs under this path. A
    // scratch path without that file keeps the user's own setting out of the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    if (hasDocuments) QVERIFY(home.mkpath(QStringLiteral("Documents")));
    QVERIFY(home.mkpath(QStringLiteral("labels")));
    QVERIFY(home.mkpath(QStringLiteral("art")));
    for (const QString& step : steps) {
      // Takes everything after the first space: "choose labels/a.xlsx" gives "labels/a.xlsx", and
      // "cancel" gives nothing.
      const QString arg = step.section(QLatin1Char(' '), 1);
      if (step.startsWith(QLatin1String("choose"))) {
        // A dot marks the path as a file, which is created empty; "labels" has none and is passed
        // on as the existing folder.
        if (arg.contains(QLatin1Char('.'))) {
          QFile f(home.filePath(arg));
          QVERIFY(f.open(QIODevice::WriteOnly));
        }
        rememberFileDialogChoice(home.filePath(arg));
      } else if (step == QLatin1String("cancel")) {
        // A cancelled dialog hands over a null string, which must leave the earlier choice in
        // place.
        rememberFileDialogChoice(QString());
      } else {
        QVERIFY(QDir(home.filePath(arg)).removeRecursively());
      }
    }
    // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
    // compares equal.
    QCOMPARE(QDir(fileDialogFolder()).canonicalPath(), QDir(home.filePath(opens)).canonicalPath());
    QVERIFY(QDir(fileDialogFolder()).canonicalPath() != QDir::current().canonicalPath());
  }
};

ZANTRO_TEST(FileDialogFolderTest)
#include "test_file_dialog_folder.moc"
