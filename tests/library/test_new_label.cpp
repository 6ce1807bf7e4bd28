// The new-label dialog and what it is made of: catalogue papers as
// templates, the sections and their pages on the loopback double, the
// recently used labels.
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/library/new_label_catalog.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QTest>

using namespace libtest;
using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

// The program's parts over the double and temporary boxes, printer model
// "P1" chosen. Named (not file-local): tests' lambdas capture it.
namespace libtest_newlabel {
struct LabelParts {
  CloudDouble cloud;
  TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  std::unique_ptr<TemplateLibraryScope> ref;

  ~LabelParts() { QTest::qWait(400); }
  LabelParts() {
    choose("P1");
    ref = std::make_unique<TemplateLibraryScope>(LibraryParts{.printer = &printer, .net = &net});
  }
  void choose(const QString& device) {
    PrinterInfoModel m;
    m.deviceName = device;
    printer.update(m, false);
  }
  void used(const QString& device, const QString& code, const QString& createTime) {
    TemplateModel t = makeTemplateModel(code);
    t.device = device;
    t.paperCode = code;
    t.createTime = createTime;
    boxes.kesto().addLastOpenLabelModel(t);
    TempBoxes::settle();
  }
  QList<ztest::RecordedRequest> labelPosts() const { return cloud.requestsTo("POST", "/api/label/getLabelList"); }
};
}  // namespace libtest_newlabel
using libtest_newlabel::LabelParts;

namespace {

Json labels(int n, int firstId) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) {
    // Built through QString: GCC 12 at -O3 warns falsely on "L" + std::to_string(...).
    out.push_back({{"id", firstId + i},
                   {"name", QStringLiteral("L%1").arg(firstId + i).toStdString()},
                   {"labelWidth", 40},
                   {"labelHeight", 30},
                   {"modelType", "P1"},
                   {"code", QStringLiteral("C%1").arg(firstId + i).toStdString()}});
  }
  return out;
}
Json labelPage(const Json& rows) { return {{"total", 99}, {"pageCount", 3}, {"rows", rows}}; }

QStringList names(const QList<TemplateModel>& cards) {
  QStringList out;
  for (const TemplateModel& t : cards) out << t.name;
  return out;
}

// The template fields a paper sets, in one line for comparing.
QString facts(const TemplateModel& t) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6x%7|cable %8,%9,%10|fixed %11|%12|rot %13|bg %14 %15|gap %16|kind %17")
      .arg(t.id)
      .arg(t.device, t.name)
      .arg(t.paperType)
      .arg(t.paperCode)
      .arg(t.width)
      .arg(t.height)
      .arg(t.cableLength)
      .arg(t.cableRotation)
      .arg(t.isCable)
      .arg(t.isLengthFixed)
      .arg(t.preview)
      .arg(t.rotation)
      .arg(t.hasBg)
      .arg(t.bg.join(u','))
      .arg(t.gap)
      .arg(t.localStorageType);
}

}  // namespace

class NewLabelTest : public ztest::EditScopeTest {
  Q_OBJECT
 public:
  NewLabelTest() : ztest::EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Each paper's facts reach its template; a paper without them leaves
  // zeros, not a new template's own 50 x 30, paper 1, turn 90, gap 5.
  void papersBecomeTemplates() {
    struct Case {
      const char* label;
      Json paper;
      QString expected;
    };
    const QList<Case> cases{
        {"every field",
         {{"labelWidth", 40},
          {"labelHeight", 30.5},
          {"cableLength", 2.7},
          {"cableRotation", 1},
          {"code", "C-40"},
          {"gap", 3},
          {"hasBg", 1},
          {"id", 77},
          {"image", "https://h/p.png"},
          {"isCable", 1},
          {"labelType", "L"},
          {"modelType", " P1,P2"},
          {"modelTypeList", {"P9"}},
          {"name", "Forty"},
          {"rotation", 180},
          {"type", 2},
          {"bg", {"https://h/b1.png", "https://h/b2.png"}}},
         "77| P1,P2|Forty|2|C-40|40x30.5|cable 2,1,1|fixed 0|https://h/p.png|rot 180|bg 1 "
         "https://h/b1.png,https://h/b2.png|gap 3|kind 0"},
        {"nothing given", Json::object(), "0|||0||0x0|cable 0,0,0|fixed 0||rot 0|bg 0 |gap 0|kind 0"},
    };
    QList<LabelModel> papers;
    for (const Case& c : cases) papers << LabelModel::fromJson(c.paper);
    const QList<TemplateModel> made = convertLabelModelToTemplateModel(papers);
    QCOMPARE(made.size(), cases.size());
    QSet<QString> localIds;
    for (int i = 0; i < cases.size(); ++i) {
      const TemplateModel& t = made[i];
      QVERIFY2(facts(t) == cases[i].expected, qPrintable(QString::fromLatin1(cases[i].label) + u'\n' + facts(t)));
      // As a new template has them.
      QCOMPARE(t.userId, 0);
      QCOMPARE(t.ribbonData, QStringLiteral("[]"));
      QCOMPARE(t.version, 6);
      QCOMPARE(t.updateTime, QString());
      QCOMPARE(t.updateTimeStamp, 0);
      QVERIFY(!t.isFixed);
      QCOMPARE(t.localDirectoryName, QString());
      QCOMPARE(t.localTemplateID, std::optional<qint64>(0));
      QVERIFY(QDateTime::fromString(t.createTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
      QCOMPARE(QUuid::fromString(t.localUUID).version(), QUuid::Random);
      localIds << t.localUUID;
    }
    QCOMPARE(localIds.size(), cases.size());
  }

  // Recent when some recently used label names the model (a record for
  // several models counts for each), else All Sizes.
  void firstSection_data() {
    QTest::addColumn<QString>("usedFor");
    QTest::addColumn<qint64>("typeIndex");
    QTest::newRow("none") << "" << qint64(1);
    QTest::newRow("this model") << "P1" << qint64(0);
    QTest::newRow("among several") << "P2,P1" << qint64(0);
    QTest::newRow("another model") << "P2" << qint64(1);
  }
  void firstSection() {
    QFETCH(QString, usedFor);
    QFETCH(qint64, typeIndex);
    LabelParts parts;
    if (!usedFor.isEmpty()) parts.used(usedFor, QStringLiteral("C1"), QStringLiteral("2024-01-01 10:00:00"));
    const auto vm = parts.ref->newTemplate(false);
    QCOMPARE(vm->state(), (NewSizeModel{0, QStringLiteral("P1"), typeIndex}));
    // Each dialog has its own, dropped when unwatched.
    QVERIFY(parts.ref->newTemplate(true) != vm);
    QCOMPARE(parts.ref->newTemplate(false), vm);
    QVERIFY(!parts.ref->newTemplateIfAlive(true));
  }

  // All Sizes: 40 labels bring page 2 (the custom card stands once, first),
  // a short page ends; the bodies exactly; a type section sends its id and
  // has no custom card.
  void allSizesPages() {
    LabelParts parts;
    parts.cloud.onSequence("POST", "/api/label/getLabelList",
                           {CloudReply::envelope(200, {}, labelPage(labels(40, 1))),
                            CloudReply::envelope(200, {}, labelPage(labels(3, 41))),
                            CloudReply::envelope(200, {}, labelPage(labels(2, 90)))});
    const auto vm = parts.ref->newTemplate(false);
    PagingController<TemplateModel>* pages = vm->controller();
    ztest::runTask(pages->fetchMore());
    QCOMPARE(pages->count(), 41);
    QCOMPARE(pages->status(), PagingList::Status::more);
    QCOMPARE(vm->pageNumber(), 2);
    ztest::runTask(pages->fetchMore());
    QCOMPARE(pages->status(), PagingList::Status::ended);
    QCOMPARE(pages->count(), 44);
    const QStringList shown = names(pages->items());
    QCOMPARE(shown.count(QStringLiteral("custom")), 1);
    QCOMPARE(shown.first(), QStringLiteral("custom"));
    QCOMPARE(pages->items()[1].paperCode, QStringLiteral("C1"));
    QCOMPARE(parts.labelPosts().size(), qsizetype(2));
    QVERIFY(parts.labelPosts()[0].jsonBody() == Json({{"dev", "P1"}, {"pageNo", 1}, {"pageSize", 40}}));
    QVERIFY(parts.labelPosts()[1].jsonBody() == Json({{"dev", "P1"}, {"pageNo", 2}, {"pageSize", 40}}));

    vm->updateTypeId(12, 2);
    QCOMPARE(pages->count(), 0);
    ztest::runTask(pages->fetchMore());
    QCOMPARE(names(pages->items()), (QStringList{"L90", "L91"}));
    QVERIFY(parts.labelPosts()[2].jsonBody() == Json({{"dev", "P1"}, {"pageNo", 1}, {"pageSize", 40}, {"typeId", 12}}));
  }

  // Recent: this model's records, newest first, after the custom card; one
  // page, nothing asked of the service. A label used again is one record.
  void recentSection() {
    LabelParts parts;
    parts.used(QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("2024-01-01 10:00:00"));
    parts.used(QStringLiteral("P2"), QStringLiteral("B"), QStringLiteral("2024-03-01 10:00:00"));
    parts.used(QStringLiteral("P1,P3"), QStringLiteral("C"), QStringLiteral("2024-02-01 10:00:00"));
    const auto vm = parts.ref->newTemplate(false);
    TemplateModel again = makeTemplateModel(QStringLiteral("A"));
    again.device = QStringLiteral("P1");
    again.paperCode = QStringLiteral("A");
    again.createTime = QStringLiteral("2024-05-01 10:00:00");
    vm->addToLastUse(again);
    TempBoxes::settle();
    QCOMPARE(parts.boxes.kesto().getAllLastOpenLabelModel().size(), 3);
    for (const TemplateModel& t : parts.boxes.kesto().getAllLastOpenLabelModel())
      if (t.paperCode == QLatin1String("A")) QCOMPARE(t.localUUID, QString());
    ztest::runTask(vm->controller()->fetchMore());
    QCOMPARE(names(vm->controller()->items()), (QStringList{"custom", "A", "C"}));
    QCOMPARE(vm->controller()->status(), PagingList::Status::ended);
    QVERIFY(parts.labelPosts().isEmpty());
  }

  // A page answered after a restart never lands; a failed request ends All
  // Sizes with the custom card alone; a reply that does not read fails the
  // list (the grid's error state).
  void stalePagesAndFailures() {
    LabelParts parts;
    parts.cloud.onSequence("POST", "/api/label/getLabelList",
                           {CloudReply::envelope(200, {}, labelPage(labels(2, 1))).after(300),
                            CloudReply::envelope(200, {}, labelPage(labels(1, 50))), CloudReply::withStatus(500),
                            CloudReply::envelope(200, {}, Json{{"rows", 3}})});
    const auto vm = parts.ref->newTemplate(false);
    PagingController<TemplateModel>* pages = vm->controller();
    auto late = pages->fetchMore();
    QVERIFY(parts.cloud.waitForRequests(1));
    vm->updateTypeId(4, 2);
    ztest::runTask(pages->fetchMore());
    QCOMPARE(names(pages->items()), QStringList{"L50"});
    ztest::runTask(std::move(late));
    QCOMPARE(names(pages->items()), QStringList{"L50"});

    vm->updateTypeId(0, 1);
    ztest::runTask(pages->fetchMore());
    QCOMPARE(names(pages->items()), QStringList{"custom"});
    QCOMPARE(pages->status(), PagingList::Status::ended);
    vm->refresh();
    ztest::runTask(pages->fetchMore());
    QCOMPARE(pages->status(), PagingList::Status::failed);
  }
};

ZANTRO_TEST(NewLabelTest)
#include "test_new_label.moc"
