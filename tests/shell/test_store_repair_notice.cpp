/*
 * Feeds hand-made damage records to the store notice and checks its wording, its silence and its
 * window. The text is compared in fragments, so the surrounding words may change without breaking
 * a row.
 */
#include "app/shell/store_repair_notice.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

// Lets a test data column hold the list; it has to stand before the first use of that type in a
// column.
Q_DECLARE_METATYPE(QList<KestoBoxRepair>)

// The notice after a start that found stored data damaged: what it says,
// when it says nothing, and that it opens over the window without blocking.
namespace {
KestoBoxRepair srnRepair(const QString& box, int lost, int readBack = 0, bool torn = false, bool pending = false,
                         const QString& kept = {}) {
  KestoBoxRepair r;
  r.boxName = box;
  r.lostEntries = lost;
  r.readBack = readBack;
  r.tornTailOnly = torn;
  r.pending = pending;
  r.keptIn = kept;
  return r;
}
}  // namespace

class StoreRepairNoticeTest : public QObject {
  Q_OBJECT

 private slots:
  void text_data() {
    QTest::addColumn<QList<KestoBoxRepair>>("repairs");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("nothing damaged") << QList<KestoBoxRepair>{} << QStringList{};
    // One entry is lost here, yet the notice stays silent, because only the torn end of the file
    // was affected.
    QTest::newRow("an interrupted last write only")
        << QList<KestoBoxRepair>{srnRepair("templateBox", 1, 0, true)} << QStringList{};
    QTest::newRow("user box")
        << QList<KestoBoxRepair>{srnRepair("userModelBox", 1, 12, false, false, "/d/x.cut-1")}
        << QStringList{"Sign-in (you may have to sign in again): 1 stored change lost, 12 read back after the damage",
                       "kept in the folder /d."};
    // The line break right after "lost" shows that nothing about reading back is added when that
    // count is 0. The first record is pending, which brings in the hint about a full disk.
    QTest::newRow("two boxes, the disk full")
        << QList<KestoBoxRepair>{srnRepair("templateBox", 3, 0, false, true), srnRepair("keyValueBox", 1, 2)}
        << QStringList{"Your templates: 3 stored changes lost\n", "Settings: 1 stored change lost, 2 read back",
                       "it may be full"};
  }
  void text() {
    QFETCH(QList<KestoBoxRepair>, repairs);
    QFETCH(QStringList, says);
    const QString text = zantro::storeRepairNoticeText(repairs);
    // With no expected parts the loop below checks nothing, so this line is what proves that the
    // text is empty.
    QCOMPARE(text.isEmpty(), says.isEmpty());
    for (const QString& part : says) QVERIFY2(text.contains(part), qPrintable(text));
  }

  void opensOverTheWindow() {
    QWidget window;
    window.show();
    zantro::showStoreRepairNotice(&window, {srnRepair("templateBox", 1)});
    QMessageBox* box = nullptr;
    // The box may open after the call has returned, so it is looked up again on each try.
    QTRY_VERIFY_WITH_TIMEOUT((box = window.findChild<QMessageBox*>("storeRepairNotice")) && box->isVisible(), 10000);
    QVERIFY(box->text().contains("Your templates: 1 stored change lost"));
    box->accept();
  }
};

ZANTRO_TEST(StoreRepairNoticeTest)
#include "test_store_repair_notice.moc"
