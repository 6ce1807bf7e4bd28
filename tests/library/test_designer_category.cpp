// The designer's choices before publishing: the desk types read once a run
// (a refused read stays empty), and the type choice toggling in order.
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/library/designer_category.h"
#include "support/cloud_double.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QTest>

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

// Neither test needs a window: the view models are driven directly, the first through its
// coroutine and the second by plain calls.
class DesignerCategoryTest : public QObject {
  Q_OBJECT

 private slots:
  void typesReadOnce_data() {
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("error");
    // A refusal and an unreadable reply both give no types; only the unreadable one sets the
    // error.
    QTest::newRow("given") << 200 << 2 << false;
    QTest::newRow("refused") << 500 << 0 << false;
    QTest::newRow("unreadable") << 0 << 0 << true;
  }
  void typesReadOnce() {
    QFETCH(int, ret);
    QFETCH(int, count);
    QFETCH(bool, error);
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    const Json types =
        Json::array({{{"id", 1},
                      {"name", "Food"},
                      {"children", Json::array({{{"id", 11}, {"name", "Fruit"}, {"children", Json::array()}}})}},
                     {{"id", 2}, {"name", "Retail"}, {"children", Json::array()}}});
    // ret 0 stands for a good reply whose list is no list.
    cloud.on("GET", "/api/templateVip/getDeskTemplateTypeList",
             ret ? CloudReply::envelope(ret, {}, types) : CloudReply::raw(R"({"ret":200,"msg":"","data":{"id":1}})"));
    DesignerCategoryViewModel vm(&net);
    const QList<CategoryModel> first = ztest::runTask(vm.state());
    QCOMPARE(first.size(), count);
    if (count) QCOMPARE(first[0].children.value(0).name, QStringLiteral("Fruit"));
    QCOMPARE(vm.hasError(), error);
    // The second call must give the same list without a new request. This holds for the refused
    // and unreadable rows too, so a failed read is kept and not tried again.
    QCOMPARE(ztest::runTask(vm.state()), first);
    QCOMPARE(cloud.requestsTo("GET", "/api/templateVip/getDeskTemplateTypeList").size(), qsizetype(1));
  }

  void choiceTogglesInOrder() {
    struct Step {
      qint64 id;
      const char* name;
      QList<qint64> after;
    };
    // Choosing an id again removes it, and a later choice puts it at the end: 5 starts first,
    // leaves at the third step and comes back behind 3 and 7.
    const QList<Step> steps{
        {5, "Food", {5}}, {3, "Retail", {5, 3}}, {5, "Food", {3}}, {7, "Shoes", {3, 7}}, {5, "Food", {3, 7, 5}}};
    DesignerSystemTypeVM vm;
    QCOMPARE(vm.state(), DesignerSystemTypeVM::NewSizeModel{});
    // Set before the choices, so the checks at the end show that toggling types leaves the
    // language alone.
    vm.updateLang(QStringLiteral("en"), QStringLiteral("English"));
    for (const Step& s : steps) {
      vm.updateTemplateType(s.id, QString::fromLatin1(s.name));
      QList<qint64> ids;
      // Despite its name templateTypeMap is walked as a sequence of id and name pairs, in the
      // order chosen.
      for (const auto& t : vm.state().templateTypeMap) ids << t.first;
      QCOMPARE(ids, s.after);
    }
    // 0 is a position and not an id: the last step leaves 3, 7, 5, so the first pair is 3 with
    // "Retail".
    QCOMPARE(vm.state().templateTypeMap.value(0).second, QStringLiteral("Retail"));
    QCOMPARE(vm.state().langID, QStringLiteral("en"));
    QCOMPARE(vm.state().langStr, QStringLiteral("English"));
    // A new opening starts empty.
    QCOMPARE(DesignerSystemTypeVM().state(), DesignerSystemTypeVM::NewSizeModel{});
  }
};

ZANTRO_TEST(DesignerCategoryTest)
#include "test_designer_category.moc"
