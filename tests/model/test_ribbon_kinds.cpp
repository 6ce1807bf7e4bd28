// The table of element kinds: every kind is in it once, its operations agree
// with each other, and a kind from outside the model joins with one
// registration.
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "model_test_util.h"
#include "support/fake_kinds.h"
#include "support/layer_kinds.h"
#include "support/stored_code_rows.h"
#include "support/test_registry.h"

#include <QTest>

// A record no kind registers.
#define KINDS_TEST_STRAY_FIELDS(F)          \
  F(qint64, isVip, "isVip", 0, rec::kLocal) \
  F(QString, ribbonUUID, "ribbonUUID", {}, rec::kLocal)
struct KindsTestStray {
  ZANTRO_RECORD(KindsTestStray, KINDS_TEST_STRAY_FIELDS)
};
ZANTRO_RECORD_DEFINE(KindsTestStray, KINDS_TEST_STRAY_FIELDS)
ZANTRO_RECORD_DEFINE_READER(KindsTestStray, KINDS_TEST_STRAY_FIELDS)

namespace {

using fakekinds::kStampCode;
using fakekinds::kStampType;

// Every kind of the program's table, as test rows.
void kindsRows() {
  QTest::addColumn<int>("type");
  for (RibbonType t : ribbonKinds().types()) QTest::newRow(qPrintable(enumText(t))) << int(t);
}

}  // namespace

class RibbonKindsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    LLog::setSink([](LogLevel, const QString&) {});
  }
  void cleanup() { LLog::setSink({}); }

  // Each member but empty is one kind, found by its type, its stored code
  // and its model type alike.
  void everyMemberIsOneKind() {
    QList<RibbonType> expected;
    for (RibbonType t : kRibbonTypeMembers)
      if (t != RibbonType::empty) expected.push_back(t);
    QCOMPARE(ribbonKinds().types(), expected);
    for (RibbonType t : expected) {
      const RibbonKind* kind = ribbonKinds().find(t);
      QVERIFY(kind);
      QCOMPARE(kind->code, value(t));
      QCOMPARE(ribbonKinds().findByCode(value(t)), kind);
      QCOMPARE(ribbonKinds().findByModel(kind->modelType), kind);
    }
    QVERIFY(!ribbonKinds().find(RibbonType::empty));
    QVERIFY(!ribbonKinds().findByCode(value(RibbonType::empty)));
    QVERIFY(!ribbonKinds().findByCode(12));
  }

  // A new element of each kind carries valid stored codes, a fresh identity,
  // and comes back from its wrapper as it was.
  void madeElementsRoundTrip_data() { kindsRows(); }
  void madeElementsRoundTrip() {
    QFETCH(int, type);
    const RibbonKind& kind = *ribbonKinds().find(RibbonType(type));
    const RibbonModel made = kind.make();
    QCOMPARE(made.type(), RibbonType(type));
    QCOMPARE(&made.kind(), &kind);
    kind.checkStoredCodes(made);
    QVERIFY(!(kind.make() == made));  // another ribbonUUID
    const RibbonModel back = kind.decode(made.toJson(), QStringLiteral("uuid-1"), 1);
    QCOMPARE(back.toJson(), made.toJson());
    QVERIFY(back == kind.decode(made.toJson(), QStringLiteral("uuid-1"), 1));
    QVERIFY(!(back == kind.decode(made.toJson(), QStringLiteral("uuid-2"), 1)));
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, kind.decode(QStringLiteral("[]"), {}, 0));
  }

  // A kind's check knows each code its views turn into a member and refuses
  // any other; reading the data alone refuses none.
  void storedCodesChecked_data() { ztest::storedCodeData(); }
  void storedCodesChecked() {
    QFETCH(qint64, kind);
    QFETCH(QString, data);
    QFETCH(bool, known);
    const RibbonKind& k = *ribbonKinds().findByCode(kind);
    const RibbonModel model = k.decode(data, QStringLiteral("uuid-1"), 0);
    if (known)
      k.checkStoredCodes(model);
    else
      QVERIFY_THROWS_EXCEPTION(std::invalid_argument, k.checkStoredCodes(model));
  }

  void erasedModelAccess() {
    const RibbonModel text = makeTextModel().copyWith({.content = QStringLiteral("abc")});
    QVERIFY(text.holds<TextRibbonModel>());
    QVERIFY(!text.holds<SerialRibbonModel>());
    QCOMPARE(text.get<TextRibbonModel>().content, QStringLiteral("abc"));
    QVERIFY(!text.getIf<SerialRibbonModel>());
    QVERIFY_THROWS_EXCEPTION(std::bad_cast, (void)text.get<SerialRibbonModel>());
    // equal content of another kind is another element
    QVERIFY(!(RibbonModel(TextRibbonModel{}) == RibbonModel(SerialRibbonModel{})));
    QVERIFY(RibbonModel(TextRibbonModel{}) == RibbonModel(TextRibbonModel{}));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, RibbonModel(KindsTestStray{}));
  }

  void aKindRegistersOnce() {
    RibbonKindTable table;
    table.add(fakekinds::stampSpec());
    auto sameCode = fakekinds::stampSpec();
    sameCode.type = RibbonType(91);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.add(sameCode));
    auto sameType = fakekinds::stampSpec();
    sameType.code = 91;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.add(sameType));
    QCOMPARE(table.types(), QList<RibbonType>{kStampType});
    auto noMaker = fakekinds::stampSpec();
    noMaker.make = {};
    QVERIFY_THROWS_EXCEPTION(std::logic_error, RibbonKindTable().add(noMaker));
    // a kind without a frame must say how it is placed
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             RibbonKindTable().add(RibbonKindSpec<KindsTestStray>{
                                 .type = RibbonType(92), .code = 92, .make = [] { return KindsTestStray{}; }}));
  }

  // A framed kind placed on the board keeps the board's lock through its
  // text, as it keeps the position: a locked element stays locked after a
  // save and a reopen.
  void placingCarriesTheLock_data() { kindsRows(); }
  void placingCarriesTheLock() {
    QFETCH(int, type);
    const RibbonKind* kind = ribbonKinds().find(RibbonType(type));
    QVERIFY(kind);
    if (!kind->framed) QSKIP("no frame of its own");
    const RibbonModel made = kind->make();
    for (const bool locked : {true, false}) {
      EditRibbonLocationModel g = kind->locate(made, {});
      g.isLock = locked;
      g.x += 1;
      const RibbonModel placed = kind->place(made, g);
      const RibbonModel reopened = kind->decode(kind->encode(placed), QStringLiteral("u"), 0);
      const EditRibbonLocationModel back = kind->locate(reopened, {});
      QCOMPARE(back.isLock, locked);
      QCOMPARE(back.x, g.x);
    }
  }

  // One registration makes a new kind open, wrap, place and check like the
  // built-in ones, and shows it missing from a higher layer's map.
  void aNewKindNeedsOneRegistration() {
    const QString stamp =
        QStringLiteral(R"({"x":1.0,"y":2.0,"width":3.0,"height":4.0,"rotation":90.0,"isLock":true,"ink":2})");
    const QList<EditRibbonBaseModel> wrappers = {
        makeBaseTextModel("before"), ribbonTransformTool().makeBaseModel(stamp, kStampCode),
        ribbonTransformTool().makeBaseModel(R"({"ink":7})", kStampCode),  // an ink no one knows
        ribbonTransformTool().makeBaseModel(R"({"x":1})", kStampCode),    // no ink at all
    };
    const QString ribbonData = getRibbonData(wrappers);
    {
      // The test's own table: the built-in kinds and the stamp.
      RibbonKindTable kinds;
      ztest::addModelLayerKinds(kinds);
      kinds.add(fakekinds::stampSpec());
      const RibbonTransformTool tool(kinds);

      const QList<DecodedRibbon> opened = tool.decodeRibbonElements(ribbonData);
      QCOMPARE(opened.size(), 2);
      QCOMPARE(opened[1].model.type(), kStampType);
      QCOMPARE(&opened[1].model.kind(), kinds.find(kStampType));
      QCOMPARE(opened[1].model.get<FakeStamp>().ink, qint64(2));
      QCOMPARE(opened[1].model.get<FakeStamp>().ribbonUUID, opened[1].wrapper.ribbonUUID);
      QCOMPARE(opened[1].location.getRect(), QRectF(8, 16, 24, 32));
      QCOMPARE(opened[1].location.rotation, 90.0);
      QVERIFY(opened[1].location.isLock);

      const EditRibbonBaseModel wrapped = tool.getRibbonBaseModel(opened[1].model);
      QCOMPARE(wrapped.type, kStampCode);
      QCOMPARE(wrapped.data, stamp);
      QCOMPARE(ribbonTypeOf<FakeStamp>(kinds), kStampType);
      QCOMPARE(kinds.find(kStampType)->make().get<FakeStamp>().ink, qint64(1));
      QCOMPARE(kinds.find(kStampType)->place(opened[1].model, opened[1].location.copyWith({.x = 2})).kind().type,
               kStampType);

      // a higher layer's map that knows only the built-in kinds
      RibbonKindMap<std::function<QString(const RibbonModel&, const QString&)>> labels;
      for (RibbonType t : kRibbonTypeMembers)
        if (t != RibbonType::empty) labels.add(t, [](const RibbonModel&, const QString& p) { return p; });
      QCOMPARE(labels.missingKinds(kinds), QList<RibbonType>{kStampType});
      QVERIFY(labels.missingKinds().isEmpty());  // the program's table has no stamp
      labels.addFor<FakeStamp>(forRibbonModel<FakeStamp>([](const FakeStamp& m, const QString& prefix) {
                                 return prefix + QString::number(m.ink);
                               }),
                               kinds);
      QVERIFY(labels.missingKinds(kinds).isEmpty());
      QCOMPARE((*labels.find(opened[1].model))(opened[1].model, QStringLiteral("ink ")), QStringLiteral("ink 2"));
      QVERIFY_THROWS_EXCEPTION(std::logic_error,
                               labels.add(kStampType, [](const RibbonModel&, const QString&) { return QString(); }));
      // a stamp made outside its table has no kind in the program's
      QVERIFY_THROWS_EXCEPTION(std::logic_error, RibbonModel(FakeStamp{}));
    }
    // the program's table never had it: the element is skipped with the notice
    QVERIFY(!ribbonKinds().find(kStampType));
    qsizetype kept = 0;
    QString notices;
    {
      modeltest::StdioRedirect out;
      kept = ribbonTransformTool().decodeRibbonElements(ribbonData).size();
      notices = out.text();
    }
    QCOMPARE(kept, qsizetype(1));
    QCOMPARE(notices, QString::fromUtf8("!!!  未添加支持类型\n").repeated(3));
  }
};

ZANTRO_TEST(RibbonKindsTest)
#include "test_ribbon_kinds.moc"

// The tests of the model run with the kinds of the layers below the pages.
ZANTRO_TEST_KINDS(ztest::useModelLayerKinds)
