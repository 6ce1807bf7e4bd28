/*
 * Checks how four kinds of stored record turn into JSON text and back: spreadsheet rows,
 * materials, resources and last-opened labels. The expected texts are compared character by
 * character, so key order, key spelling and number form are all part of the check. The readers
 * differ in strictness: a material fills in what is absent, while a resource without id or image
 * is an error. Copies made with copyWith change the named fields, and the last record shows that
 * its JSON holds less than its toString.
 */
#include "app/model/cloud_excel_item.h"
#include "app/model/last_open_model.h"
#include "app/model/materia_data_model.h"
#include "app/model/resource_item.h"
#include "support/test_registry.h"

#include <QTest>

class BoxRecordsTest : public QObject {
  Q_OBJECT

 private slots:
  void spreadsheetRowReadsAndWritesEveryKey() {
    // Each value tests one reading rule: 12.0 becomes a whole number, a null code becomes empty
    // text, and 7.9 is cut to 7, not rounded to 8.
    const CloudExcelItem item = cloudExcelItemFromJson(
        R"({"id":12.0,"code":null,"userId":7.9,"fileName":"f.xlsx","size":2048,"isLocalFile":true})");
    QCOMPARE(item.id, qint64(12));
    QCOMPARE(item.code, QString());
    QCOMPARE(item.userId, std::optional<qint64>(7));
    QCOMPARE(item.fileName, std::optional<QString>("f.xlsx"));
    // An absent optional field stays without a value and is later written as null, whereas an
    // absent plain field such as originalName is written as an empty string.
    QVERIFY(!item.createTime.has_value());
    QVERIFY(!item.fileSize.has_value());
    QCOMPARE(cloudExcelItemToJson(item),
             QStringLiteral(R"({"userId":7,"code":"","createTime":null,"fileName":"f.xlsx","fileSize":null,"id":12,)"
                            R"("originalName":"","size":2048,"timestamp":0,"isLocalFile":true,"kestoId":"",)"
                            R"("select":false,"listViewId":""})"));
    // Holds because null reads back as no value and the fraction of userId was already dropped on
    // the first read. Comparing with the input text instead would fail, since 7.9 is now 7.
    QVERIFY(cloudExcelItemFromJson(cloudExcelItemToJson(item)) == item);
  }

  void spreadsheetRowCopyChangesTheChoice() {
    const CloudExcelItem item = cloudExcelItemFromJson(R"({"id":3,"kestoId":"k"})");
    // Fields not named in the braces keep their values, as kestoId shows below.
    const CloudExcelItem chosen = item.copyWith({.select = true, .listViewId = QStringLiteral("row-1")});
    QVERIFY(chosen.select);
    QCOMPARE(chosen.listViewId, QStringLiteral("row-1"));
    QCOMPARE(chosen.kestoId, QStringLiteral("k"));
    // Equality takes in the choice fields, so choosing a row makes it a different value to code
    // that compares items.
    QVERIFY(!(chosen == item));
  }

  void wrongKindsFail_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    // Text is not converted to a number even when it holds one, and below a 1 does not pass for
    // true.
    QTest::newRow("excel id text") << "excel"
                                   << R"({"id":"1"})";
    QTest::newRow("excel flag number") << "excel"
                                       << R"({"isLocalFile":1})";
    QTest::newRow("material id text") << "material"
                                      << R"({"id":"1"})";
    QTest::newRow("material image number") << "material"
                                           << R"({"image":5})";
    QTest::newRow("resource without id") << "resource"
                                         << R"({"image":"a"})";
    QTest::newRow("resource without image") << "resource"
                                            << R"({"id":1})";
    // A present key with a null value fails just as an absent one does. The material reader is
    // more lenient and puts its default image in place of null.
    QTest::newRow("resource null image") << "resource"
                                         << R"({"id":1,"image":null})";
    QTest::newRow("resource text id") << "resource"
                                      << R"({"id":"1","image":"a"})";
  }
  void wrongKindsFail() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // Each row must match one of these three kinds. A row of a new kind needs its own line here,
    // or nothing is checked for it.
    if (kind == "excel") QVERIFY_THROWS_EXCEPTION(rec::ReadError, cloudExcelItemFromJson(text));
    if (kind == "material") QVERIFY_THROWS_EXCEPTION(rec::ReadError, materialDataModelFromJson(text));
    if (kind == "resource") QVERIFY_THROWS_EXCEPTION(rec::ReadError, resourceItemFromJson(text));
  }

  void materialDefaultsAndTextForm() {
    // The default image is the literal word String, not empty text. It comes out the same from an
    // empty object, from an explicit null and from a default-constructed record.
    QCOMPARE(materialDataModelFromJson("{}").image, QStringLiteral("String"));
    QCOMPARE(materialDataModelFromJson(R"({"image":null,"localHistotyId":null})").image, QStringLiteral("String"));
    QCOMPARE(MaterialDataModel().image, QStringLiteral("String"));
    const MaterialDataModel m = materialDataModelFromJson(R"({"id":5.7,"width":30,"image":"pics/b.png"})");
    QCOMPARE(m.id, qint64(5));
    // The names in this text and in the JSON below are compared as spelled, so correcting a
    // spelling in the model changes the output and fails here.
    QCOMPARE(m.toString(),
             QStringLiteral("MateriaDataModel(id: 5, width: 30, height: 0, density: 0, favoriteNum: 0, "
                            "image: pics/b.png, isMyFavorite: 0, isVip: 0, style: 0, localAddHistotyTime: 0, "
                            "localHistotyId: )"));
    QCOMPARE(materialDataModelToJson(m),
             QStringLiteral(R"({"id":5,"width":30,"height":0,"density":0,"favoriteNum":0,"image":"pics/b.png",)"
                            R"("isMyFavorite":0,"isVip":0,"style":0,"localAddHistotyTime":0,"localHistotyId":""})"));
  }

  void resourceReadsAndWrites() {
    const ResourceItem r = resourceItemFromJson(R"({"id":9.0,"image":"pics/f.png","typeIds":null})");
    QVERIFY(!r.typeIds.has_value());
    QVERIFY(!r.isFrame);
    // The time is larger than 2147483647, so it needs a 64-bit field. The member
    // localAddHistoryTime is written under a key with a different spelling, which readers must use
    // too.
    QCOMPARE(resourceItemToJson(r.copyWith({.isFrame = true, .localAddHistoryTime = 1700000000000})),
             QStringLiteral(R"({"id":9,"image":"pics/f.png","typeIds":null,"isVip":0,"isFrame":true,)"
                            R"("localAddHistotyTime":1700000000000})"));
    QCOMPARE(r.toString(), QStringLiteral("ResourceItem(id: 9, image: pics/f.png, typeIds: null, isVip: 0, "
                                          "isFrame: false, localAddHistotyTime: 0)"));
  }

  // Fields outside the JSON are given values first, so that their absence from the text is a real
  // result and not merely a default left out.
  void lastOpenWritesOnlyItsShownFields() {
    LastOpenModel e;
    e.id = 4;
    e.name = "Label";
    e.width = 50;
    e.height = 30;
    e.kestoID = "4";
    e.printNum = 3;
    e.localHistoryPrintNum = 3;
    e.openTimeMillis = 1700000000000;
    e.localDirectoryName = "d";
    // The print counts, the open time and the directory name are set above yet do not appear, so a
    // record rebuilt from this text has lost them. Whole sizes keep a decimal: 50 is written as
    // 50.0.
    QCOMPARE(lastOpenModelToJson(e),
             QStringLiteral(R"({"id":4,"userId":0,"name":"Label","width":50.0,"height":30.0,"preview":"",)"
                            R"("kestoID":"4","isVip":0})"));
    // The fuller form, unlike the JSON, shows the print and directory fields. An unset device
    // prints as null, an empty localUUID as nothing.
    QCOMPARE(e.toString(),
             QStringLiteral("LastOpenModel(id: 4, userId: 0, name: Label, width: 50.0, height: 30.0, preview: , "
                            "kestoID: 4, isVip: 0, printNum: 3, localHistoryPrintNum: 3, "
                            "localHistoryPrintDevice: null, openTimeMillis: 1700000000000, localUUID: , "
                            "localDirectoryName: d, localStorageType: 0)"));
    // The copy moves the print count from 3 to 6 and the time by one millisecond, and keeps the
    // kestoID.
    const LastOpenModel later = e.copyWith({.printNum = 6, .openTimeMillis = 1700000000001});
    QCOMPARE(later.kestoID, e.kestoID);
    QCOMPARE(later.printNum, qint64(6));
  }
};

ZANTRO_TEST(BoxRecordsTest)
#include "test_box_records.moc"
