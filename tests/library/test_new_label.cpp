// The new-label dialog and what it is made of: catalogue papers as
// templates.
#include "app/pages/library/new_label_catalog.h"
#include "support/test_registry.h"

#include <QTest>

using Json = nlohmann::ordered_json;

namespace {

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

class NewLabelTest : public QObject {
  Q_OBJECT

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
         {{"labelWidth", 40},   {"labelHeight", 30.5},         {"cableLength", 2.7}, {"cableRotation", 1},
          {"code", "C-40"},     {"gap", 3},                    {"hasBg", 1},         {"id", 77},
          {"image", "https://h/p.png"}, {"isCable", 1},        {"labelType", "L"},   {"modelType", " P1,P2"},
          {"modelTypeList", {"P9"}},    {"name", "Forty"},     {"rotation", 180},    {"type", 2},
          {"bg", {"https://h/b1.png", "https://h/b2.png"}}},
         "77| P1,P2|Forty|2|C-40|40x30.5|cable 2,1,1|fixed 0|https://h/p.png|rot 180|bg 1 "
         "https://h/b1.png,https://h/b2.png|gap 3|kind 0"},
        {"nothing given", Json::object(), "0|||0||0x0|cable 0,0,0|fixed 0||rot 0|bg 0 |gap 0|kind 0"},
    };
    QList<LabelModel> papers;
    for (const Case& c : cases) papers << LabelModel::fromJson(c.paper);
    const QList<TemplateModel> made = corverLabelModelToTemplateModel(papers);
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
};

ZANTRO_TEST(NewLabelTest)
#include "test_new_label.moc"
