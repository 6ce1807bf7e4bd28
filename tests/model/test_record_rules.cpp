// The shared record rules: copyWith, equality and hash over every field in
// declaration order, the text form.
#include "app/model/edit_ribbon_location_model.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>
#include <cmath>

// A record holding secrets of several kinds beside an open field.
#define RECORD_RULES_VAULT_FIELDS(F)                                \
  F(QString, owner, "owner", {}, rec::kOptional)                    \
  F(QString, token, "token", {}, rec::kHidden)                      \
  F(std::optional<QString>, key, "key", std::nullopt, rec::kHidden) \
  F(QString, seal, "seal", {}, rec::kLocal | rec::kKept | rec::kHidden)
// Used as an aggregate: designated initializers must follow the order of the field list, which is
// owner, token, key, seal.
struct RecordRulesVault {
  ZANTRO_RECORD(RecordRulesVault, RECORD_RULES_VAULT_FIELDS)
};
// One field list feeds the declaration, the definition and the reader, so a field added to it
// reaches all three together.
ZANTRO_RECORD_DEFINE(RecordRulesVault, RECORD_RULES_VAULT_FIELDS)
ZANTRO_RECORD_DEFINE_READER(RecordRulesVault, RECORD_RULES_VAULT_FIELDS)

namespace {
// copyWith does not take these fields: the argument does not even compile.
template <class C>
concept RecordRulesTakesIsFixed = requires {
  C{.isFixed = true};
};
// Naming a member that does not exist inside a requires expression of a template makes the concept
// false and does not stop the build. That lets a refused argument be tested at compile time.
template <class C>
concept RecordRulesTakesIsPreview = requires {
  C{.isPreview = true};
};
template <class C>
concept RecordRulesTakesType = requires {
  C{.type = 1};
};
template <class C>
concept RecordRulesTakesTag = requires {
  C{.tag = 1};
};
template <class C>
concept RecordRulesTakesCodeString = requires {
  C{.codeString = QString()};
};
template <class C>
concept RecordRulesTakesWordSpacing = requires {
  C{.wordSpacing = 1};
};

static_assert(!RecordRulesTakesIsFixed<TemplateModel::Changes>);
static_assert(!RecordRulesTakesIsPreview<TemplateModel::Changes>);
static_assert(!RecordRulesTakesType<EditRibbonBaseModel::Changes>);
// A concept that is true for one record shows that its false result for another comes from the
// field and not from a misspelled name. Tag is accepted for the base model and refused for the
// location model; wordSpacing is accepted for the text and refused for the barcode.
static_assert(RecordRulesTakesTag<EditRibbonBaseModel::Changes>);
static_assert(!RecordRulesTakesTag<EditRibbonLocationModel::Changes>);
static_assert(!RecordRulesTakesCodeString<BarcodeRibbonModel::Changes>);
static_assert(!RecordRulesTakesWordSpacing<BarcodeRibbonModel::Changes>);
static_assert(RecordRulesTakesWordSpacing<TextRibbonModel::Changes>);
}  // namespace

// The cases compare whole records, so they rely on the generated equality covering all the fields,
// including those left out of the JSON.
class RecordRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void copyWithNoArgumentsIsEqual() {
    const TemplateModel t = makeTemplateModel("T");
    const TemplateModel c = t.copyWith();
    QVERIFY(&c != &t);
    QVERIFY(c == t);
    QCOMPARE(c.hashCode(), t.hashCode());
    // An empty change set has to mean the same as no argument: every field is kept.
    const TemplateModel d = t.copyWith({});
    QVERIFY(d == t);
  }

  // A change names its fields through designated initializers, and a field that is not named, such
  // as y or ribbonUUID here, is carried over from the source.
  void copyWithReplacesOnlyWhatIsGiven() {
    const TextRibbonModel m = makeTextModel();
    const TextRibbonModel c = m.copyWith({.x = 7, .content = QStringLiteral("abc")});
    QCOMPARE(c.x, 7.0);
    QCOMPARE(c.content, QString("abc"));
    QCOMPARE(c.y, m.y);
    QCOMPARE(c.ribbonUUID, m.ribbonUUID);
    QVERIFY(!(c == m));
  }

  // A field that cannot be null still accepts an empty optional in the change set. It is read as
  // nothing given, so name stays T and width stays 50.0.
  void nullForNonNullableKeeps() {
    const TemplateModel t = makeTemplateModel("T");
    const std::optional<QString> none;
    QCOMPARE(t.copyWith({.name = none}).name, QString("T"));
    QCOMPARE(t.copyWith({.width = std::optional<double>()}).width, 50.0);
  }

  // For a nullable field, not given and given as null are two different requests, and the change
  // set has to tell them apart. A plain optional could not: leaving the field out keeps P1, while
  // passing nullopt clears it.
  void nullForNullableClears() {
    const TemplateModel t = makeTemplateModel("T").copyWith({.localTemplateID = 4, .localHistoryPrintDevice = "P1"});
    QCOMPARE(t.localHistoryPrintDevice, std::optional<QString>("P1"));
    QCOMPARE(t.localTemplateID, std::optional<qint64>(4));
    const TemplateModel kept = t.copyWith({.name = QStringLiteral("U")});
    QCOMPARE(kept.localHistoryPrintDevice, std::optional<QString>("P1"));
    const TemplateModel cleared =
        t.copyWith({.localTemplateID = std::nullopt, .localHistoryPrintDevice = std::nullopt});
    QVERIFY(!cleared.localHistoryPrintDevice.has_value());
    QVERIFY(!cleared.localTemplateID.has_value());

    // The braces hold a single key and value pair, which makes this a JSON object; the next line
    // confirms it. For an untyped field the cleared state is JSON null, requested with nullptr.
    EditRibbonBaseModel w = makeBaseQrModel().copyWith({.ribbonModelx = rec::Json{{"a", 1}}});
    QVERIFY(w.ribbonModelx.is_object());
    QVERIFY(w.copyWith({.position = 2}).ribbonModelx.is_object());
    QVERIFY(w.copyWith({.ribbonModelx = nullptr}).ribbonModelx.is_null());
  }

  void fieldsTheWriterLeavesOutStillCount() {
    const TemplateModel t = makeTemplateModel("T");
    const TemplateModel u = t.copyWith({.localShareID = QStringLiteral("s")});
    // Both records have the same written text, yet they must differ. Comparing records by their
    // JSON would therefore miss a changed local field.
    QCOMPARE(templateModelToJson(t), templateModelToJson(u));
    QVERIFY(!(t == u));
    const EditRibbonBaseModel w = makeBaseTextModel("a");
    QVERIFY(!(w == w.copyWith({.tag = 3})));
    TemplateModel p = t;
    // isPreview is not part of the change set, as asserted at the top, so it can only be altered
    // by assigning to a copy.
    p.isPreview = true;
    QVERIFY(!(p == t));
  }

  void listsCompareByContent() {
    TemplateModel a = makeTemplateModel("T");
    a.bg = QStringList{"a", "b"};
    TemplateModel b = a;
    // The list is built again from new strings, so equality cannot come from two copies sharing
    // the same storage.
    b.bg = QStringList{QString("a"), QString("b")};
    b.localUUID = a.localUUID;
    QVERIFY(a == b);
    QCOMPARE(a.hashCode(), b.hashCode());
    b.bg = QStringList{"b", "a"};
    QVERIFY(!(a == b));
    // bg is made equal again first, so the last check can fail only through the order of
    // templateType.
    b.bg = a.bg;
    b.templateType = {1, 2};
    a.templateType = {2, 1};
    QVERIFY(!(a == b));
  }

  // Two doubles are equal when either their values or their bits match. 0.0 and -0.0 differ in
  // bits but not in value, so the hash must treat them alike. NaN differs from itself by value,
  // and only the comparison of bits makes a copied record equal to its source.
  void doublesCompareByValueOrBits() {
    const EditRibbonLocationModel a{.x = 0.0};
    const EditRibbonLocationModel b{.x = -0.0};
    QVERIFY(a == b);
    QCOMPARE(a.hashCode(), b.hashCode());
    const EditRibbonLocationModel n{.x = std::nan("")};
    QVERIFY(n == n.copyWith());
    QVERIFY(!(n == a));
  }

  void untypedValuesCompareDeeply() {
    const EditRibbonBaseModel base = makeBaseTextModel("a");
    const auto a = base.copyWith({.ribbonModelx = rec::Json::parse(R"({"a":1,"b":[1,{"c":true}]})")});
    // The keys are in another order and 1 is written as 1.0, but the values still count as equal.
    // The hash must therefore depend neither on key order nor on the number kind. Array order does
    // matter, as c shows.
    const auto b = base.copyWith({.ribbonModelx = rec::Json::parse(R"({"b":[1.0,{"c":true}],"a":1})")});
    QVERIFY(a == b);
    QCOMPARE(a.hashCode(), b.hashCode());
    const auto c = base.copyWith({.ribbonModelx = rec::Json::parse(R"({"a":1,"b":[{"c":true},1]})")});
    QVERIFY(!(a == c));
    // A key holding null is not the same as an absent key: the additional e makes the two objects
    // different.
    const auto d = base.copyWith({.ribbonModelx = rec::Json::parse(R"({"a":1,"b":[1,{"c":true}],"e":null})")});
    QVERIFY(!(a == d));
  }

  void hashFollowsTheClass() {
    // Same field values, different record classes.
    const QrRibbonModel qr{};
    const BarcodeRibbonModel bar{};
    QVERIFY(qr.hashCode() != bar.hashCode());
  }

  void textForm() {
    const EditRibbonLocationModel loc{.x = 1,
                                      .y = 2.5,
                                      .height = 3,
                                      .width = 4,
                                      .rotation = 90,
                                      .position = 2,
                                      .tag = 7,
                                      .isLock = true,
                                      .localUUID = "u"};
    // Doubles always show a decimal point, so 1 prints as 1.0, and texts appear without quotes.
    // The label isFreeDarg is part of the expected text even though the member is called
    // isFreeDrag.
    QCOMPARE(loc.toString(), QString("EditRibbonLocationModel(x: 1.0, y: 2.5, height: 3.0, width: 4.0, rotation: 90.0, "
                                     "position: 2, tag: 7, isLock: true, isFreeDarg: false, localUUID: u)"));
    const TemplateModel t = makeTemplateModel("T");
    const QString text = t.toString();
    QVERIFY(
        text.startsWith("TemplateModel(id: 0, device: , userId: 0, name: T, paperType: 1, paperCode: , "
                        "width: 50.0, height: 30.0, "));
    QVERIFY(text.contains(", bg: [], gap: 5.0, "));
    QVERIFY(text.contains(", templateType: [], "));
    // An optional holding 0 prints as 0, while an empty one prints as null, as
    // localHistoryPrintDevice does below.
    QVERIFY(text.contains(", localTemplateID: 0, "));
    QVERIFY(text.endsWith(", localHistoryPrintDevice: null, localHistoryPrintTimeMillis: 0, isPreview: false)"));
    const EditRibbonBaseModel w =
        EditRibbonBaseModel{.data = "{}", .ribbonModelx = rec::Json::parse(R"({"a":[1,2.0,"s"]})")};
    // An untyped value is printed by the same rules all the way down: keys and texts lose their
    // quotes, and 2.0 stays apart from 1.
    QCOMPARE(w.toString(), QString("EditRibbonBaseModel(data: {}, position: 0, type: 0, isVip: 0, tag: 0, "
                                   "isPreview: false, ribbonUUID: , useOrignalTag: false, newExcelPreview: false, "
                                   "newExcelIndedx: 0, newExcelColName: false, ribbonModelx: {a: [1, 2.0, s]})"));
    QVERIFY(BarcodeRibbonModel{}.toString().startsWith("BarcodeRibbonModel(x: 0.0, y: "));
    QVERIFY(QrRibbonModel{}.toString().startsWith("QrRibbonModel(x: "));
  }

  // A hidden field never shows in the text form, whatever it holds, yet it
  // is written, read, compared and hashed like any other.
  void hiddenFieldsStayOutOfTheTextForm_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("keyText");  // "-": null
    QTest::newRow("both set") << "T0K3N-secret" << "K3Y-secret";
    QTest::newRow("empty token, null key") << "" << "-";
    // This token begins with the mask itself, so a text form that altered or extended the mask
    // depending on the value would be noticed.
    QTest::newRow("token like the mask") << "<hidden>x" << "";
  }
  void hiddenFieldsStayOutOfTheTextForm() {
    QFETCH(QString, token);
    QFETCH(QString, keyText);
    const std::optional<QString> key = keyText == "-" ? std::nullopt : std::optional<QString>(keyText);
    RecordRulesVault v{.owner = "ann", .token = token, .key = key, .seal = "S3AL-secret"};
    QCOMPARE(v.toString(), QString("RecordRulesVault(owner: ann, token: <hidden>, key: <hidden>, seal: <hidden>)"));
    const rec::Json j = v.toJson();
    QCOMPARE(QString::fromStdString(j.at("token").get<std::string>()), token);
    QCOMPARE(j.contains("seal"), false);
    RecordRulesVault back = RecordRulesVault::fromJson(j);
    // seal is never written, so the record read back lacks it. It has to be copied over before the
    // whole records can be compared.
    back.seal = v.seal;
    QVERIFY(back == v);
    QCOMPARE(back.hashCode(), v.hashCode());
    const RecordRulesVault other = v.copyWith({.token = token + "2"});
    QVERIFY(!(other == v));
    // The records differ in their token but print the same, so the text form does not even show
    // that a hidden value has changed.
    QCOMPARE(other.toString(), v.toString());
  }

  // A lookup needs both the hash and equality to agree. The copy finds the stored 1, while the
  // record with another localUUID gets the fallback -1.
  void qHashMatchesHashCode() {
    QHash<EditRibbonLocationModel, int> h;
    const EditRibbonLocationModel a{.x = 1, .localUUID = "a"};
    h.insert(a, 1);
    QCOMPARE(h.value(a.copyWith()), 1);
    QCOMPARE(h.value(a.copyWith({.localUUID = QStringLiteral("b")}), -1), -1);
  }
};

ZANTRO_TEST(RecordRulesTest)
#include "test_record_rules.moc"
