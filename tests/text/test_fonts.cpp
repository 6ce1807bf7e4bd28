// The font catalog and downloads over real HTTP on the loopback cloud
// double: pages, a real font served gzipped and registered under its
// catalog name, failures that leave nothing behind, and a new run that
// finds its stored font without asking.
#include "app/core/key_value_store.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/net/api.h"
#include "app/net/font_requests.h"
#include "app/net/net_address.h"
#include "app/net/net_service.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/render/text_measure.h"
#include "platform/zip/gzip.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QMap>
#include <QTest>
#include <QVBoxLayout>

using ztest::CloudDouble;
using ztest::CloudReply;

struct FontsMemoryStore final : KeyValueStore {
  QMap<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values.insert(key, value); }
};

namespace {

// A monospaced face: its "iiii" is as wide as its "MMMM", unlike the
// default family's.
const char* kMonoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

nlohmann::ordered_json fontRows(int count, int from = 0) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int i = from; i < from + count; ++i)
    rows.push_back({{"id", i + 1},
                    {"name", "Font " + std::to_string(i)},
                    {"attachmentUrl", "http://127.0.0.1:9/f" + std::to_string(i) + ".gz"},
                    {"image", nullptr},
                    {"isVip", 1.0},
                    {"fontTypeIdList", {1, 2.7}}});
  return {{"total", 100}, {"pageCount", 3}, {"rows", rows}};
}

double widthOf(const QString& text, const QString& family) {
  render::TextStyle s;
  s.family = family;
  s.fontSize = 40;
  return render::TextMeasure::size(text, s).width();
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<CloudDouble> cloud;
  std::unique_ptr<NetService> net;
  FontsMemoryStore store;

  QString folder() const { return dir->filePath(QStringLiteral("Font")); }
  std::unique_ptr<FontDownViewModel> downloads(FontDataViewModel* catalog = nullptr) {
    return std::make_unique<FontDownViewModel>(catalog, net.get(), &store, folder());
  }
  qsizetype requestsTo(const QString& path) const {
    qsizetype n = 0;
    for (const auto& r : cloud->requests()) n += r.path == path;
    return n;
  }
  FontModel served(const QString& name, const QString& path) const {
    FontModel f;
    f.name = name;
    f.attachmentUrl = cloud->baseUrl() + path;
    return f;
  }
  static QByteArray monoBytes() {
    QFile f(QString::fromLatin1(kMonoFile));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store.values.clear();
    cloud = std::make_unique<CloudDouble>();
    net = std::make_unique<NetService>(cloud->baseUrl(), API::defHeaders(QStringLiteral("1")));
    net->updateHeaders(QStringLiteral("TOKEN-1"));
  }
  void cleanup() {
    QTest::qWait(20);
    net.reset();
    cloud.reset();
  }

  // A first page of 39 fonts gives 40 entries with the system font, so the
  // next page is asked for; a short page ends the list.
  void pagesOfForty() {
    cloud->onSequence("POST", "/api/fontVip/getFontList",
                      {CloudReply::envelope(200, {}, fontRows(39)), CloudReply::envelope(200, {}, fontRows(3, 39))});
    FontDataViewModel catalog(net.get(), &store);
    ztest::runTask(catalog.loadNextPage());
    QCOMPARE(catalog.entries().size(), qsizetype(40));
    QCOMPARE(catalog.entries().front(), systemFontEntry());
    QCOMPARE(catalog.entries()[1].name, QStringLiteral("Font 0"));
    QCOMPARE(catalog.entries()[1].isVip, 1);
    QCOMPARE(catalog.entries()[1].fontTypeIdList, (QList<qint64>{1, 2}));
    QVERIFY(!catalog.isLastPage());
    QVERIFY(cloud->requests().at(0).jsonBody() ==
            nlohmann::ordered_json({{"pageNo", 1}, {"pageSize", 40}, {"typeId", 0}}));
    QCOMPARE(store.values.value(QStringLiteral("font_net_Font 3")), QStringLiteral("http://127.0.0.1:9/f3.gz"));
    QVERIFY(store.hasValue(QStringLiteral("font_net_editor_systemFont")));
    ztest::runTask(catalog.loadNextPage());
    QCOMPARE(catalog.entries().size(), qsizetype(43));
    QVERIFY(catalog.isLastPage());
    QVERIFY(cloud->requests().at(1).jsonBody()["pageNo"] == 2);
    ztest::runTask(catalog.loadNextPage());
    QCOMPARE(requestsTo(QStringLiteral("/api/fontVip/getFontList")), qsizetype(2));
  }

  // A real font served gzipped: unpacked as "<name, blanks as ->.ttf", the
  // download gone, no access token sent, the key keeping the name, text in
  // the catalog name drawn with it. In a new run the stored font registers
  // without a request.
  void downloadRegistersUnderTheCatalogName() {
    const QByteArray ttf = monoBytes();
    QVERIFY2(!ttf.isEmpty(), kMonoFile);
    cloud->on("GET", "/fonts/mono.ttf.gz", CloudReply::raw(platform::zip::gzip(ttf), 200, "application/gzip"));
    const QString family = QStringLiteral("Catalog Mono Face");
    QVERIFY(widthOf(QStringLiteral("iiii"), family) < widthOf(QStringLiteral("MMMM"), family) * 0.8);
    auto down = downloads();
    QSignalSpy changes(down.get(), &FontDownViewModel::changed);
    ztest::runTask(down->downFont(served(family, QStringLiteral("/fonts/mono.ttf.gz"))));
    QVERIFY(down->isDownLoading(family));
    QTRY_VERIFY(!down->isDownLoading(family));
    QCOMPARE(changes.size(), 2);
    const QString path = QDir(folder()).filePath(QStringLiteral("Catalog-Mono-Face.ttf"));
    QCOMPARE(down->ttfFilePath(family), path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), ttf);
    QVERIFY(!QFile::exists(QDir(folder()).filePath(QStringLiteral("mono.ttf.gz"))));
    QCOMPARE(store.values.value(QStringLiteral("font_db_Catalog Mono Face")), path);
    const auto& fetch = cloud->requests().back();
    QCOMPARE(fetch.path, QStringLiteral("/fonts/mono.ttf.gz"));
    QVERIFY(!fetch.hasHeader("accessToken"));
    QCOMPARE(down->registered(), QStringList{family});
    QCOMPARE(render::resolvedFamily(family), family);
    QCOMPARE(widthOf(QStringLiteral("iiii"), family), widthOf(QStringLiteral("MMMM"), family));

    const qsizetype asked = cloud->requests().size();
    auto nextRun = downloads();
    ztest::runTask(nextRun->downFont(served(family, QStringLiteral("/fonts/mono.ttf.gz"))));
    QCOMPARE(nextRun->registered(), QStringList{family});
    QVERIFY(!nextRun->isDownLoading(family));
    ztest::runTask(nextRun->downFont(served(family, QStringLiteral("/fonts/mono.ttf.gz"))));
    QCOMPARE(cloud->requests().size(), asked);
  }

  // 404 and a 200 that is no gzip data fail: nothing stored, no font file,
  // and the next call tries again.
  void failuresLeaveNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404") << 404 << QByteArray("missing");
    QTest::newRow("200, not gzip") << 200 << QByteArray("plain bytes, not packed");
    QTest::newRow("200, cut-off gzip") << 200 << platform::zip::gzip(QByteArray(5000, 'x')).left(30);
  }
  void failuresLeaveNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    cloud->on("GET", "/fonts/bad.gz", CloudReply::raw(body, status, "application/gzip"));
    auto down = downloads();
    const QString name = QStringLiteral("Bad Font");
    for (int attempt = 1; attempt <= 2; ++attempt) {
      ztest::runTask(down->downFont(served(name, QStringLiteral("/fonts/bad.gz"))));
      QTRY_VERIFY(!down->isDownLoading(name));
      QCOMPARE(requestsTo(QStringLiteral("/fonts/bad.gz")), qsizetype(attempt));
    }
    QVERIFY(!QFile::exists(down->ttfFilePath(name)));
    QVERIFY(!down->hasDownFont(name));
    QVERIFY(down->registered().isEmpty());
  }

  // Two calls in a row download once, also while the address is still
  // being looked up; an address found nowhere downloads nothing.
  void oneDownloadAtATime() {
    cloud->on("GET", "/fonts/slow.gz", CloudReply::raw(platform::zip::gzip(monoBytes())).after(200));
    auto down = downloads();
    const FontModel f = served(QStringLiteral("Slow Font"), QStringLiteral("/fonts/slow.gz"));
    ztest::runTask(down->downFont(f));
    ztest::runTask(down->downFont(f));
    QTRY_VERIFY(!down->isDownLoading(f.name));
    QCOMPARE(requestsTo(QStringLiteral("/fonts/slow.gz")), qsizetype(1));

    nlohmann::ordered_json found = {{"name", "Looked Up"},
                                    {"attachmentUrl", (cloud->baseUrl() + "/fonts/slow.gz").toStdString()}};
    cloud->on("GET", "/api/fontVip/getFontInfoByName", CloudReply::envelope(200, {}, found).after(200));
    FontModel bare;
    bare.name = QStringLiteral("Looked Up");
    auto first = down->downFont(bare);
    ztest::runTask(down->downFont(bare));
    ztest::runTask(std::move(first));
    QTRY_VERIFY(!down->isDownLoading(bare.name));
    QCOMPARE(requestsTo(QStringLiteral("/api/fontVip/getFontInfoByName")), qsizetype(1));
    QCOMPARE(cloud->requests().last().path, QStringLiteral("/fonts/slow.gz"));
    QCOMPARE(cloud->requests().at(cloud->requests().size() - 2).query.value(0).second, QStringLiteral("Looked Up"));

    // Not in the loaded catalog: no request, nothing downloaded.
    FontDataViewModel catalog(net.get(), &store);
    cloud->on("POST", "/api/fontVip/getFontList", CloudReply::envelope(200, {}, fontRows(2)));
    ztest::runTask(catalog.loadNextPage());
    auto listed = downloads(&catalog);
    const qsizetype asked = cloud->requests().size();
    FontModel unknown;
    unknown.name = QStringLiteral("Nowhere");
    ztest::runTask(listed->downFont(unknown));
    QVERIFY(!listed->isDownLoading(unknown.name));
    QCOMPARE(cloud->requests().size(), asked);
  }

  // The open list: five rows tall, the system font first and current for
  // an empty font, no licence button on it; an available row selects (the
  // check mark moves, the list stays), a row not yet downloaded starts its
  // download and selects nothing.
  void pickerRows() {
    nlohmann::ordered_json page = {{"rows",
                                    {{{"id", 7}, {"name", "Plain Font"}, {"image", ""}},
                                     {{"id", 8},
                                      {"name", "Remote Font"},
                                      {"image", "http://127.0.0.1:9/name.png"},
                                      {"attachmentUrl", (cloud->baseUrl() + "/fonts/remote.gz").toStdString()}}}}};
    cloud->on("POST", "/api/fontVip/getFontList", CloudReply::envelope(200, {}, page));
    cloud->on("GET", "/fonts/remote.gz", CloudReply::raw(platform::zip::gzip(monoBytes())).after(100));
    ztest::LayerWindow win(QSize(1000, 700));
    FontDataViewModel catalog(net.get(), &store);
    auto down = downloads(&catalog);
    QList<QPair<int, FontModel>> chosen;
    FontSelectButton* button = fontSelectListWidget(
        [&](int i, const FontModel& f) {
          chosen.append({i, f});
        },
        {}, 45, 180, 300, {&catalog, down.get()});
    // The button's place in a panel column, as the panels give it.
    auto* place = new QWidget(win.root.get());
    place->setGeometry(60, 40, qRound(uiRatio(380)), qRound(uiRatio(40)));
    auto* placeRow = new QVBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->addWidget(button);
    place->show();
    QCOMPARE(button->shownName(), QStringLiteral("   System Font"));
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* list = win.layer->openContent(button->openedTag());
    QVERIFY(list);
    QTRY_COMPARE(catalog.entries().size(), qsizetype(3));
    QCOMPARE(list->height(), qRound(uiRatio(45) * 5) + 2);
    // Under the button, 10 below it, centred on it and as wide as the
    // button's place, not hanging out to the left of it.
    QVERIFY(win.waitSettled());
    const QRect placed(place->mapTo(win.root.get(), QPoint()), place->size());
    const QRect shownList(list->mapTo(win.root.get(), QPoint()), list->size());
    const QRect shownButton(button->mapTo(win.root.get(), QPoint()), button->size());
    QCOMPARE(shownList.top(), shownButton.bottom() + 1 + qRound(uiRatio(10)));
    QCOMPARE(shownList.width(), placed.width());
    QCOMPARE(button->box().width(), uiRatio(300));
    QVERIFY2(shownList.left() >= placed.left() && shownList.right() <= placed.right(),
             qPrintable(QStringLiteral("list %1..%2, place %3..%4")
                            .arg(shownList.left())
                            .arg(shownList.right())
                            .arg(placed.left())
                            .arg(placed.right())));
    QCOMPARE(shownList.left() + shownList.width() / 2.0, shownButton.left() + button->box().center().x());
    const auto row = [&](int i) { return list->findChild<QWidget*>(QStringLiteral("fontRow:%1").arg(i)); };
    QTRY_VERIFY(row(2));
    QVERIFY(!row(0)->findChild<QWidget*>(QStringLiteral("fontLicence")));
    QVERIFY(row(1)->findChild<QWidget*>(QStringLiteral("fontLicence")));
    const auto shot = [&](const char* name) {
      const QString folder = qEnvironmentVariable("ZANTRO_TEXT_SHOTS");
      if (folder.isEmpty()) return;
      QDir().mkpath(folder);
      QVERIFY(win.shot().save(folder + QLatin1Char('/') + QLatin1String(name)));
    };
    QVERIFY(win.waitSettled());
    shot("font-list.png");
    const auto current = [&]() {
      QList<int> marked;
      for (int i = 0; i < 3; ++i)
        if (row(i) && row(i)->property("fontCurrent").toBool()) marked << i;
      return marked;
    };
    QCOMPARE(current(), QList<int>{0});
    QTest::mouseClick(row(1), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0].first, 1);
    QCOMPARE(chosen[0].second.name, QStringLiteral("Plain Font"));
    QTRY_COMPARE(current(), QList<int>{1});
    QTest::mouseClick(row(0), Qt::LeftButton);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen[1].second.name, QStringLiteral("System Font"));
    QCOMPARE(chosen[1].second.id, 0);
    QTRY_COMPARE(current(), QList<int>{0});
    // Not on this computer: the download starts, the row shows it running.
    QTest::mouseClick(row(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 2);
    QVERIFY(down->isDownLoading(QStringLiteral("Remote Font")));
    QTRY_VERIFY(row(2) && row(2)->findChild<QWidget*>(QStringLiteral("fontDownloading")));
    QTest::mouseClick(row(2), Qt::LeftButton);
    QTRY_VERIFY(!down->isDownLoading(QStringLiteral("Remote Font")));
    QCOMPARE(requestsTo(QStringLiteral("/fonts/remote.gz")), qsizetype(1));
    QTRY_VERIFY(row(2) && !row(2)->findChild<QWidget*>(QStringLiteral("fontDownloading")));
    QVERIFY(win.layer->isOpen(button->openedTag()));
    QTest::mouseClick(row(2), Qt::LeftButton);
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen[2].second.name, QStringLiteral("Remote Font"));
  }

  // Names from outside stay one file inside the font folder.
  void namesStayInTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("blanks") << "A B  C" << "A-B--C.ttf";
    QTest::newRow("parent steps") << "../../etc/passwd" << "_._.._etc_passwd.ttf";
    QTest::newRow("backslashes") << "..\\x" << "_._x.ttf";
    QTest::newRow("dots only") << ".." << "_..ttf";
    QTest::newRow("colon") << "Mono:Face" << "Mono_Face.ttf";
  }
  void namesStayInTheFolder() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    auto down = downloads();
    const QString path = down->ttfFilePath(name);
    QCOMPARE(QFileInfo(path).fileName(), file);
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    QCOMPARE(netSafeFileName(QStringLiteral("..")), QStringLiteral("_."));
    QCOMPARE(netSafeFileName(QStringLiteral("a/b")), QStringLiteral("a_b"));
  }

  // A font stored under the file name an earlier form of the safe name
  // gave ("Old:Mono.ttf", now "Old_Mono.ttf") is still registered in a new
  // run, from the path its key holds, with no request.
  void storedUnderAnEarlierName() {
    QDir().mkpath(folder());
    const QString earlier = QDir(folder()).filePath(QStringLiteral("Old:Mono.ttf"));
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(monoBytes()) > 0);
    f.close();
    const QString name = QStringLiteral("Old:Mono");
    store.addKeyValue(QStringLiteral("font_db_") + name, earlier);
    auto down = downloads();
    QVERIFY(down->ttfFilePath(name) != earlier);
    ztest::runTask(down->downFont(served(name, QStringLiteral("/fonts/old.gz"))));
    QCOMPARE(down->registered(), QStringList{name});
    QVERIFY(cloud->requests().isEmpty());
  }
};

ZANTRO_TEST(FontsTest)
#include "test_fonts.moc"
