/*
 * Pins the byte form in which records are stored. The table functions turn a record into number
 * and value pairs, raHand and raPrinterHand write bytes from them, and the tests compare these
 * with what the registered adapters write and read. raWithout and raWith alter a table to make
 * records with missing, null or wrongly typed fields, which shows the defaults and error messages
 * of reading. The test object owns one registry, whose token protector has its key file in a
 * temporary directory, and encode, decode and hand go through it. A probe record tests a layout
 * built straight from a field list.
 */
#include "box_records_fixture.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using kesto::BinaryReaderImpl;
using kesto::BinaryWriterImpl;
using kesto::KestoValue;
using kesto::KestoValueList;

// A record of the test's own: its field list gives box numbers out of list
// order, one field a box must hold although JSON need not, and one field no
// box stores.
#define RA_PROBE_FIELDS(F)                                             \
  F(qint64, late, "late", 7, rec::kOptional | rec::boxField(9))        \
  F(QString, early, "early", {}, rec::kBoxRequired | rec::boxField(2)) \
  F(qint64, jsonOnly, "jsonOnly", 0, rec::kOptional)
// Number 9 stands before number 2 in the list, so a layout that wrote in list order would give
// other bytes than one that sorts. jsonOnly has no boxField and so no number.
struct RaProbe {
  ZANTRO_RECORD_NO_READER(RaProbe, RA_PROBE_FIELDS)
};
ZANTRO_RECORD_DEFINE(RaProbe, RA_PROBE_FIELDS)

namespace {

using RaFields = QList<QPair<int, KestoValue>>;

// Applies ZANTRO_BOX_LAYOUT_FIELD to each entry of the list. The macro is given no target, so it
// relies on the local names declared here; keep them when changing this function. The vector is
// returned by value, which lets a test add a second field under a used number before making a
// layout.
std::vector<kesto::RecordLayout<RaProbe>::Field> raProbeFields() {
  using Record = RaProbe;
  std::vector<kesto::RecordLayout<Record>::Field> fields;
  RA_PROBE_FIELDS(ZANTRO_BOX_LAYOUT_FIELD)
  return fields;
}

// A record value built by hand: stored id, field count, then number and
// value pairs in the given order.
QByteArray raHand(const kesto::TypeRegistry& registry, int storedId, const RaFields& fields,
                  const std::function<void(BinaryWriterImpl&)>& extra = {}, int extraCount = 0) {
  BinaryWriterImpl w(registry);
  w.writeByte(storedId);
  // The count must cover the pairs written by extra too, so extraCount has to equal what that
  // callback writes; a wrong count would make a reader stop early or run on into the bytes that
  // follow.
  w.writeByte(int(fields.size()) + extraCount);
  for (const auto& [number, value] : fields) {
    w.writeByte(number);
    w.write(value);
  }
  if (extra) extra(w);
  return w.toBytes();
}

// The fixed parameter types decide how a field is stored, whatever its type in the model: raI
// gives a whole number, raD a double, raS a text. Flags stored as booleans go straight to
// KestoValue instead, because a number in such a field is refused.
KestoValue raI(qint64 v) { return KestoValue(v); }
KestoValue raD(double v) { return KestoValue(v); }
KestoValue raS(const QString& v) { return KestoValue(v); }
template <class T>
KestoValue raOpt(const std::optional<T>& v) {
  // An empty optional becomes a null value, not a missing pair, so the field count stays the same.
  return v ? KestoValue(*v) : KestoValue();
}

// 36 pairs: 32 to 57, then 63 and 64, then 66 to 73. The gaps belong to the stored format, and
// closing them would make existing records read into the wrong fields.
RaFields raTemplateFields(const TemplateModel& t) {
  return {{32, raI(t.id)},
          {33, raS(t.device)},
          {34, raI(t.userId)},
          {35, raS(t.name)},
          {36, raI(t.paperType)},
          {37, raS(t.paperCode)},
          {38, raD(t.width)},
          {39, raD(t.height)},
          {40, raI(t.cableLength)},
          {41, raI(t.cableRotation)},
          {42, raI(t.isCable)},
          {43, raI(t.isLengthFixed)},
          {44, raS(t.preview)},
          {45, raS(t.ribbonData)},
          {46, raI(t.rotation)},
          {47, raS(t.createTime)},
          {48, raS(t.updateTime)},
          {49, raI(t.updateTimeStamp)},
          {50, raI(t.version)},
          {51, raI(t.hasBg)},
          {52, KestoValue(t.bg)},
          {53, raD(t.gap)},
          {54, raS(t.localUUID)},
          {55, raS(t.localDirectoryName)},
          {56, raI(t.localStorageType)},
          {57, raOpt(t.localTemplateID)},
          {63, KestoValue(t.isFixed)},
          {64, raS(t.localShareID)},
          {66, raI(t.localHistoryPrintNum)},
          {67, raI(t.localHistoryPrintTimeMillis)},
          {68, KestoValue(t.isPreview)},
          {69, raOpt(t.localHistoryPrintDevice)},
          {70, raS(t.bgColorImgStr)},
          {71, raI(t.isVip)},
          {72, KestoValue(t.templateType)},
          {73, raS(t.language)}};
}

// 23 pairs, 21 to 43. The token goes in as plain text, while the adapter seals it, so these bytes
// equal the adapter's only when the token is empty.
RaFields raUserFields(const UserModel& u) {
  return {{21, raI(u.id)},
          {22, raS(u.email)},
          {23, raS(u.nickname)},
          {24, raS(u.accessToken)},
          {25, raS(u.avatar)},
          {26, raI(u.emailVerification)},
          {27, raI(u.isSubscribe)},
          {28, raS(u.language)},
          {29, raS(u.systemLanguage)},
          {30, raS(u.sub)},
          {31, raS(u.uuid)},
          {32, raS(u.amazonId)},
          {33, raS(u.appleId)},
          {34, raS(u.facebookId)},
          {35, raS(u.googleId)},
          {36, raI(u.isVip)},
          {37, raOpt(u.verifyTime)},
          {38, raOpt(u.subscribeRenewalStatus)},
          {39, raOpt(u.vipEndTime)},
          {40, raOpt(u.vipEndTimeStamp)},
          {41, raOpt(u.userSubscribeStatus)},
          {42, raI(u.setCountryId)},
          {43, raI(u.isDesigner)}};
}

// 15 pairs with no number 11, which readRules uses for a field the model does not know.
RaFields raLastOpenFields(const LastOpenModel& e) {
  return {{0, raI(e.id)},
          {1, raI(e.userId)},
          {2, raS(e.name)},
          {3, raD(e.width)},
          {4, raD(e.height)},
          {5, raS(e.preview)},
          {6, raI(e.printNum)},
          {7, raI(e.openTimeMillis)},
          {8, raS(e.localUUID)},
          {9, raS(e.localDirectoryName)},
          {10, raI(e.localStorageType)},
          {12, raS(e.kestoID)},
          {13, raOpt(e.localHistoryPrintNum)},
          {14, raOpt(e.localHistoryPrintDevice)},
          {15, raI(e.isVip)}};
}

// Fields 44 to 79, then 80 (the rows, written by hand), then 81 to 92.
RaFields raPrinterHead(const PrinterInfoModel& p) {
  return {{44, raS(p.deviceName)},
          {45, raS(p.deviceImg)},
          {46, raS(p.paperCode)},
          {47, raS(p.paperType)},
          {48, raI(p.dpi)},
          {49, raD(p.maxWidth)},
          {50, raI(p.isEncrypt)},
          {51, raI(p.isHalfInch)},
          {52, raD(p.maxPrintNum)},
          {53, raI(p.paperMinLength)},
          {54, raI(p.paperMaxLength)},
          {55, raI(p.defaultPaperType)},
          {56, raD(p.defaultTemplateWidth)},
          {57, raD(p.defaultTemplateHeight)},
          {58, raD(p.defaultGap)},
          {59, raI(p.defaultRotation)},
          {60, raI(p.isCompression)},
          {61, raI(p.compressionType)},
          {62, raI(p.compressionParam)},
          {63, raI(p.densityModel)},
          {64, raI(p.command)},
          {65, raI(p.canEnergy)},
          {66, raI(p.energyShow)},
          {67, raI(p.canSet)},
          {68, raOpt(p.setting)},
          {69, raI(p.canUpgrade)},
          {70, raOpt(p.upgradeFirmwareVersion)},
          {71, raS(p.compressionFirmwareVersion)},
          {72, raOpt(p.settingFirmwareVersion)},
          {73, raI(p.upgradeType)},
          {74, raS(p.indexShow)},
          {75, raS(p.allModule)},
          {76, raS(p.platform)},
          {77, raOpt(p.printingHeightJson)},
          {78, raI(p.onlyOnePaper)},
          {79, raS(p.defaultPaperName)}};
}
// Joined to raPrinterHead without the rows, these twelve give a 48-field record that lacks field
// 80.
RaFields raPrinterTail(const PrinterInfoModel& p) {
  return {{81, raOpt(p.printingNonPaperNotify)},
          {82, raOpt(p.templateTypeShowMode)},
          {83, raOpt(p.sort)},
          {84, raOpt(p.color)},
          {85, raOpt(p.maxPicturePrintNum)},
          {86, raOpt(p.printPictureWidth)},
          {87, raOpt(p.printPictureHeight)},
          {88, raS(p.effectivePrintingHeightUnit)},
          {89, raD(p.effectivePrintingHeightValue)},
          {90, raI(p.isGrayscalePrinting)},
          {91, raS(p.grayscalePrintingVersion)},
          {92, raI(p.lowBatteryThreshold)}};
}

QByteArray raPrinterHand(const kesto::TypeRegistry& registry, const PrinterInfoModel& p) {
  BinaryWriterImpl w(registry);
  w.writeByte(35);
  // 36 head fields, the rows and 12 tail fields. The number is fixed here, so it has to change
  // with either table.
  w.writeByte(49);
  auto pairs = [&](const RaFields& fields) {
    for (const auto& [number, value] : fields) {
      w.writeByte(number);
      w.write(value);
    }
  };
  pairs(raPrinterHead(p));
  w.writeByte(80);
  w.writeByte(10);  // a general list of row records
  // The list length takes four bytes, unlike the one-byte field counts. Each row then follows as a
  // whole record, with its own type id.
  w.writeUint32(quint32(p.printingHeightList.size()));
  for (const PrintingHeightList& row : p.printingHeightList) {
    w.writeByte(36);  // declared id 4
    // This 2 is the row's field count; the next is the number of its first field.
    w.writeByte(2);
    w.writeByte(2);
    w.write(raD(row.labelHeight));
    w.writeByte(3);
    w.write(raD(row.printHeight));
  }
  pairs(raPrinterTail(p));
  return w.toBytes();
}

RaFields raExcelFields(const CloudExcelItem& c) {
  return {{0, raOpt(c.userId)},           {1, raS(c.code)},       {2, raOpt(c.createTime)},
          {3, raOpt(c.fileName)},         {4, raOpt(c.fileSize)}, {5, raI(c.id)},
          {6, raS(c.originalName)},       {7, raI(c.size)},       {8, raI(c.timestamp)},
          {9, KestoValue(c.isLocalFile)}, {11, raS(c.kestoId)},   {12, KestoValue(c.select)},
          {13, raS(c.listViewId)}};
}

RaFields raMaterialFields(const MaterialDataModel& m) {
  return {{0, raI(m.id)},
          {1, raI(m.width)},
          {2, raI(m.height)},
          {3, raI(m.density)},
          {4, raI(m.favoriteNum)},
          {5, raS(m.image)},
          {6, raI(m.isMyFavorite)},
          {7, raI(m.isVip)},
          {8, raI(m.style)},
          {9, raI(m.localAddHistoryTime)},
          {10, raS(m.localHistoryId)}};
}

RaFields raResourceFields(const ResourceItem& r) {
  return {{0, raI(r.id)},    {1, raS(r.image)},          {2, raOpt(r.typeIds)},
          {3, raI(r.isVip)}, {4, KestoValue(r.isFrame)}, {5, raI(r.localAddHistoryTime)}};
}

// Drops the fields with the given numbers.
RaFields raWithout(RaFields fields, std::initializer_list<int> numbers) {
  // Dropped pairs also lower the count byte, since raHand takes it from the list: the template
  // without field 37 says 35, not 36. A number that is not in the list changes nothing.
  for (int n : numbers) fields.removeIf([n](const auto& f) { return f.first == n; });
  return fields;
}
RaFields raWith(RaFields fields, int number, const KestoValue& value) {
  // Changes the value in place, so order and count stay. A number missing from the table is not
  // added, and the record would then be tested unaltered.
  for (auto& f : fields)
    if (f.first == number) f.second = value;
  return fields;
}

}  // namespace

class RecordAdaptersTest : public QObject {
  Q_OBJECT

 public:
  RecordAdaptersTest() {
    // The directory comes first because the key path lies in it. Members are destroyed in reverse
    // order of declaration, so the directory, declared first, is removed last.
    keys_ = std::make_unique<QTemporaryDir>();
    tokens_ = std::make_shared<AccessTokenProtector>(keys_->filePath("config/token.key"));
    registry_ = std::make_unique<boxfixture::AppRegistry>(tokens_);
  }

 private:
  QByteArray encode(const KestoValue& v) const { return storetest::encodeValue(*registry_, v); }
  KestoValue decode(const QByteArray& bytes) const { return storetest::decodeValue(*registry_, bytes); }
  template <class R>
  R decodeAs(const QByteArray& bytes) const {
    // Reports by throwing because the QTest check macros return without a value and so do not fit
    // a function that returns a record.
    const KestoValue v = decode(bytes);
    if (!v.is<R>()) throw std::runtime_error("decoded another kind: " + v.typeName().toStdString());
    return v.as<R>();
  }
  QByteArray hand(int storedId, const RaFields& fields) const { return raHand(*registry_, storedId, fields); }

  std::unique_ptr<QTemporaryDir> keys_;
  std::shared_ptr<AccessTokenProtector> tokens_;
  std::unique_ptr<boxfixture::AppRegistry> registry_;

 private slots:
  void registrationOrderAndIds() {
    QStringList seen;
    // Skips the ids the registry keeps for itself. The rest is compared in registration order,
    // which is not id order: 37 comes first and 32 next to last. The id is written at the head of
    // a stored record, so changing one would break the reading of existing boxes.
    for (const auto& r : registry_->registrations())
      if (!kesto::TypeRegistryImpl::isInternalTypeId(r.typeId))
        seen << QStringLiteral("%1=%2").arg(r.adapter->className()).arg(r.typeId);
    QCOMPARE(seen, QStringList({"CloudExcelItemAdapter=37", "LastOpenModelAdapter=34", "MateriaDataModelAdapter=38",
                                "PrinterInfoModelAdapter=35", "PrintingHeightListAdapter=36", "ResourceItemAdapter=39",
                                "TemplateModelAdapter=32", "UserModelAdapter=33"}));
    // Two separate instances of one adapter class count as equal, and adapters of different
    // classes do not. The casts bring both to the common base, where they can be compared.
    QVERIFY(TemplateModelAdapter() == TemplateModelAdapter());
    QVERIFY(!(static_cast<const kesto::TypeAdapterBase&>(TemplateModelAdapter()) ==
              static_cast<const kesto::TypeAdapterBase&>(LastOpenModelAdapter())));
  }

  // The bytes of a full record equal the table written out by hand, and the
  // hand-written bytes read back as the record.
  void layoutsMatchTheTables_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"template", "user", "lastOpen", "printer", "height", "excel", "material", "resource"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }
  void layoutsMatchTheTables() {
    QFETCH(QString, kind);
    QByteArray byHand;
    KestoValue record;
    if (kind == "template") {
      const auto t = boxfixture::fullTemplate();
      record = t;
      byHand = hand(32, raTemplateFields(t));
      QCOMPARE(decodeAs<TemplateModel>(byHand), t);
    } else if (kind == "user") {
      const auto u = boxfixture::fullUser(QString());  // a sealed token differs on every write
      record = u;
      byHand = hand(33, raUserFields(u));
      QCOMPARE(decodeAs<UserModel>(byHand), u);
    } else if (kind == "lastOpen") {
      const auto e = boxfixture::fullLastOpen();
      record = e;
      byHand = hand(34, raLastOpenFields(e));
      QCOMPARE(decodeAs<LastOpenModel>(byHand), e);
    } else if (kind == "printer") {
      const auto p = boxfixture::fullPrinter();
      record = p;
      byHand = raPrinterHand(*registry_, p);
      QCOMPARE(decodeAs<PrinterInfoModel>(byHand), p);
    } else if (kind == "height") {
      const PrintingHeightList row{.labelHeight = 25.5, .printHeight = 24.0};
      record = row;
      byHand = hand(36, {{2, raD(25.5)}, {3, raD(24.0)}});
      QCOMPARE(decodeAs<PrintingHeightList>(byHand), row);
    } else if (kind == "excel") {
      const auto c = boxfixture::fullExcel();
      record = c;
      byHand = hand(37, raExcelFields(c));
      QCOMPARE(decodeAs<CloudExcelItem>(byHand), c);
    } else if (kind == "material") {
      const auto m = boxfixture::fullMaterial();
      record = m;
      byHand = hand(38, raMaterialFields(m));
      QCOMPARE(decodeAs<MaterialDataModel>(byHand), m);
    } else {
      const auto r = boxfixture::fullResource();
      record = r;
      byHand = hand(39, raResourceFields(r));
      QCOMPARE(decodeAs<ResourceItem>(byHand), r);
    }
    // A field out of order is still read, so the checks above would not notice a changed order of
    // writing. Comparing the bytes does, and also catches a wrong count or value kind.
    QCOMPARE(storetest::spaced(encode(record)), storetest::spaced(byHand));
    QVERIFY(decode(encode(record)) == record);
  }

  void fieldCounts() {
    // Byte 0 is the type id and byte 1 the field count. QByteArray holds char, which may be
    // signed, hence the casts. The printer's 49 counts its list of rows as one field.
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullTemplate()))[1]), quint8(36));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullUser()))[1]), quint8(23));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullLastOpen()))[1]), quint8(15));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullPrinter()))[1]), quint8(49));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullExcel()))[1]), quint8(13));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullMaterial()))[1]), quint8(11));
    QCOMPARE(quint8(encode(KestoValue(boxfixture::fullResource()))[1]), quint8(6));
  }

  void readRules() {
    const TemplateModel t = boxfixture::fullTemplate();
    // null written as null, read as the default
    const TemplateModel noId = t.copyWith({.localTemplateID = std::nullopt});
    QVERIFY(encode(noId).contains(QByteArray("\x39\x00", 2)));  // field 57, null
    // A null here comes back as 0, not as an empty optional, so such a record does not survive a
    // round trip unchanged.
    QCOMPARE(decodeAs<TemplateModel>(encode(noId)).localTemplateID, std::optional<qint64>(0));
    QVERIFY(!decodeAs<TemplateModel>(hand(32, raWith(raTemplateFields(t), 68, KestoValue()))).isPreview);
    QCOMPARE(decodeAs<TemplateModel>(hand(32, raWithout(raTemplateFields(t), {37}))).paperCode, QString());
    // numbers are cut toward zero
    QCOMPARE(decodeAs<TemplateModel>(hand(32, raWith(raTemplateFields(t), 36, raD(3.9)))).paperType, qint64(3));
    // -2.5 gives -2; rounding down would give -3.
    QCOMPARE(decodeAs<TemplateModel>(hand(32, raWith(raTemplateFields(t), 46, raD(-2.5)))).rotation, qint64(-2));
    // The other way round, a whole number is accepted for a double: 40 becomes 40.0.
    QCOMPARE(decodeAs<TemplateModel>(hand(32, raWith(raTemplateFields(t), 38, raI(40)))).width, 40.0);
    // a list of texts may come as a general list
    QCOMPARE(
        decodeAs<TemplateModel>(hand(32, raWith(raTemplateFields(t), 52, KestoValue(KestoValueList{"a", "b"})))).bg,
        QStringList({"a", "b"}));
    const UserModel u = boxfixture::fullUser(QString());
    // Defaults differ by field: isSubscribe falls back to 1, not 0, and verifyTime below stays
    // empty.
    QCOMPARE(decodeAs<UserModel>(hand(33, raWithout(raUserFields(u), {27}))).isSubscribe, qint64(1));
    QVERIFY(!decodeAs<UserModel>(hand(33, raWithout(raUserFields(u), {37}))).verifyTime.has_value());
    // an unknown number is ignored; a repeated number keeps the later value
    const LastOpenModel e = boxfixture::fullLastOpen();
    RaFields extra = raLastOpenFields(e);
    // Pairs 0 to 10 fill the first eleven places, so index 11 puts the unknown number between 10
    // and 12, and reading has to go on past it to the fields after.
    extra.insert(11, {11, raS("old field")});
    // Field 2 now comes twice. The count becomes 17, and the second name wins.
    extra.append({2, raS("Later name")});
    QCOMPARE(decodeAs<LastOpenModel>(hand(34, extra)), e.copyWith({.name = QStringLiteral("Later name")}));
    // printer models
    const PrinterInfoModel p = boxfixture::fullPrinter();
    // Nulls are written for these fields, but reading fills them: setting and printingHeightJson
    // come back as empty texts, sort as 0 and printPictureHeight as 0.0, each as an optional that
    // holds a value.
    const PrinterInfoModel nulls = p.copyWith({.setting = std::nullopt,
                                               .upgradeFirmwareVersion = std::nullopt,
                                               .settingFirmwareVersion = std::nullopt,
                                               .printingHeightJson = std::nullopt,
                                               .printingNonPaperNotify = std::nullopt,
                                               .templateTypeShowMode = std::nullopt,
                                               .sort = std::nullopt,
                                               .color = std::nullopt,
                                               .maxPicturePrintNum = std::nullopt,
                                               .printPictureWidth = std::nullopt,
                                               .printPictureHeight = std::nullopt});
    const PrinterInfoModel back = decodeAs<PrinterInfoModel>(encode(nulls));
    QCOMPARE(back.setting, std::optional<QString>(QString()));
    QCOMPARE(back.printingHeightJson, std::optional<QString>(QString()));
    QCOMPARE(back.sort, std::optional<qint64>(0));
    QCOMPARE(back.printPictureHeight, std::optional<double>(0.0));
    // An empty list and a record with no field 80 at all must read as the same thing, no rows.
    const PrinterInfoModel noRows = p.copyWith({.printingHeightList = QList<PrintingHeightList>()});
    QVERIFY(decodeAs<PrinterInfoModel>(encode(noRows)) == noRows);
    const QByteArray withoutRows = raHand(*registry_, 35, raPrinterHead(p) + raPrinterTail(p));
    QVERIFY(decodeAs<PrinterInfoModel>(withoutRows) == noRows);
    // the other kinds
    QCOMPARE(decodeAs<MaterialDataModel>(hand(38, raWithout(raMaterialFields(boxfixture::fullMaterial()), {5}))).image,
             QStringLiteral("String"));
    const CloudExcelItem c = boxfixture::fullExcel();
    // Unlike the printer's, these optionals keep null: the record read back equals the one
    // written.
    CloudExcelItem cNulls = c;
    cNulls.userId.reset();
    cNulls.createTime.reset();
    cNulls.fileName.reset();
    cNulls.fileSize.reset();
    QVERIFY(decodeAs<CloudExcelItem>(encode(cNulls)) == cNulls);
    QVERIFY(!decodeAs<CloudExcelItem>(hand(37, raWithout(raExcelFields(c), {9}))).isLocalFile);
    QVERIFY(!decodeAs<ResourceItem>(hand(39, raWithout(raResourceFields(boxfixture::fullResource()), {4}))).isFrame);
  }

  void undecodableBodies_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const kesto::TypeRegistry& reg = *registry_;
    const TemplateModel t = boxfixture::fullTemplate();
    // A required field fails alike when it is missing, as here, and when it holds null, as in the
    // next row.
    QTest::newRow("template without device") << raHand(reg, 32, raWithout(raTemplateFields(t), {33}))
                                             << "TypeError: TemplateModel: field 33 (device) is required";
    QTest::newRow("template null name") << raHand(reg, 32, raWith(raTemplateFields(t), 35, KestoValue()))
                                        << "TypeError: TemplateModel: field 35 (name) is required";
    QTest::newRow("text in an int")
        << raHand(reg, 32, raWith(raTemplateFields(t), 40, raS("12")))
        << "TypeError: TemplateModel: field 40 (cableLength) holds a text, expected a number";
    QTest::newRow("number in a flag")
        << raHand(reg, 32, raWith(raTemplateFields(t), 63, raI(1)))
        << "TypeError: TemplateModel: field 63 (isFixed) holds a number, expected a boolean";
    // A double is otherwise cut toward zero for an integer field, but NaN has no integer to cut
    // to, so it gets its own message.
    QTest::newRow("NaN in an int") << raHand(reg, 32,
                                             raWith(raTemplateFields(t), 50,
                                                    raD(std::numeric_limits<double>::quiet_NaN())))
                                   << "TypeError: TemplateModel: field 50 (version) holds nan, which is no integer";
    QTest::newRow("text list of numbers")
        << raHand(reg, 32, raWith(raTemplateFields(t), 52, KestoValue(QList<qint64>{1})))
        << "TypeError: TemplateModel: field 52 (bg) holds a list, expected a list of texts";
    QTest::newRow("printer without name") << raHand(reg, 35, raWithout(raPrinterHead(boxfixture::fullPrinter()), {44}))
                                          << "TypeError: PrinterInfoModel: field 44 (deviceName) is required";
    // deviceName is given so that the failure comes from the rows and not from the required field.
    QTest::newRow("rows not records")
        << raHand(reg, 35, {{44, raS("X")}, {80, KestoValue(KestoValueList{raI(1)})}})
        << "TypeError: PrinterInfoModel: field 80 (printingHeightList) holds a number, expected PrintingHeightList";
    QTest::newRow("resource without image")
        << raHand(reg, 39, {{0, raI(1)}}) << "TypeError: ResourceItem: field 1 (image) is required";
    QTest::newRow("last-open entry without its key")
        << raHand(reg, 34, raWithout(raLastOpenFields(boxfixture::fullLastOpen()), {12}))
        << "TypeError: LastOpenModel: field 12 (kestoID) is required";
    QTest::newRow("user without id") << raHand(reg, 33, {{22, raS("a@b")}})
                                     << "TypeError: UserModel: field 21 (id) is required";
    // The count still promises eleven fields while the last one has lost three bytes, so reading
    // runs out of data: a RangeError, not a TypeError about a field.
    QByteArray cut = raHand(reg, 38, raMaterialFields(boxfixture::fullMaterial()));
    cut.chop(3);
    QTest::newRow("body cut short") << cut << "RangeError: Not enough bytes available.";
  }
  void undecodableBodies() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
      // Catching KestoException takes in both kinds of error; the message compared below starts
      // with the kind, so a wrong kind fails too.
      decode(bytes);
      QFAIL("decoded");
    } catch (const kesto::KestoException& e) {
      QCOMPARE(e.toString(), message);
    }
  }

  // The layout from a field list: numbered fields only, written in number
  // order, the box's own required rule; two fields under one number are
  // refused when the layout is made.
  void layoutFromTheFieldList() {
    const kesto::RecordLayout<RaProbe> layout(raProbeFields());
    BinaryWriterImpl w(*registry_);
    // The layout writes only the body, with no type id, so the first byte is the field count.
    // jsonOnly is set to 3 to show that it leaves no trace.
    layout.write(w, RaProbe{.late = 5, .early = QStringLiteral("e"), .jsonOnly = 3});
    BinaryWriterImpl expected(*registry_);
    expected.writeByte(2);
    expected.writeByte(2);
    expected.write(raS("e"));
    expected.writeByte(9);
    expected.write(raI(5));
    QCOMPARE(storetest::spaced(w.toBytes()), storetest::spaced(expected.toBytes()));
    const QByteArray bytes = w.toBytes();
    BinaryReaderImpl r(bytes.constData(), bytes.size(), registry_.get());
    // The added parentheses keep the commas inside the braces from splitting the macro's
    // arguments. jsonOnly is left at its default of 0, since it was not stored.
    QCOMPARE(layout.read(r), (RaProbe{.late = 5, .early = QStringLiteral("e")}));

    // A body with just number 9. JSON may lack early, but the box form may not, so reading must
    // refuse it rather than use the empty default.
    BinaryWriterImpl noEarly(*registry_);
    noEarly.writeByte(1);
    noEarly.writeByte(9);
    noEarly.write(raI(5));
    const QByteArray cut = noEarly.toBytes();
    BinaryReaderImpl r2(cut.constData(), cut.size(), registry_.get());
    try {
      (void)layout.read(r2);
      QFAIL("read without the required field");
    } catch (const kesto::KestoException& e) {
      QCOMPARE(e.toString(), QStringLiteral("TypeError: RaProbe: field 2 (early) is required"));
    }

    auto twins = raProbeFields();
    // A copy of the first field gives number 9 twice. The refusal is a std::logic_error from the
    // constructor, before any bytes are read or written.
    twins.push_back(twins.front());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, kesto::RecordLayout<RaProbe>(std::move(twins)));
  }

  void tokenIsSealed() {
    const QString token = QStringLiteral("tok-3f9a2c71e5d84b60");
    const UserModel u = boxfixture::fullUser(token);
    const QByteArray bytes = encode(KestoValue(u));
    QVERIFY(!bytes.contains(token.toUtf8()));
    QVERIFY(bytes.contains(AccessTokenProtector::kPrefix.toLatin1()));
    QCOMPARE(decodeAs<UserModel>(bytes), u);
    QVERIFY(encode(KestoValue(u)) != bytes);  // a fresh nonce every time
    // A record from before sealing keeps its user signed in.
    QCOMPARE(decodeAs<UserModel>(hand(33, raUserFields(u))).accessToken, token);
    // Under another user's key the token is gone: signed out, nothing else lost.
    QTemporaryDir other;
    boxfixture::AppRegistry elsewhere(std::make_shared<AccessTokenProtector>(other.filePath("token.key")));
    const KestoValue foreign = storetest::decodeValue(elsewhere, bytes);
    // The expected record differs in the token alone. Comparing whole records shows that a token
    // that cannot be opened clears that one field and does not make the read fail.
    UserModel signedOut = u;
    signedOut.accessToken.clear();
    QCOMPARE(foreign.as<UserModel>(), signedOut);
  }
};

ZANTRO_TEST(RecordAdaptersTest)
#include "test_record_adapters.moc"
