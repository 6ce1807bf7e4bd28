#include "app/core/file_tool.h"
#include "app/core/key_value_store.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>

using namespace libtest;

namespace {

// The kinds and the text elements' binding and content, in list order.
struct ElementView {
  qint64 type;
  QString content, file, column, coordinate;
  qint64 isVip;
  qint64 position;
};
// Reads the serialized elements back through the transform tool, so the tests compare what the
// board was really handed. Elements that are not text keep their wrapper fields and leave the
// strings empty, so indexes still follow the list.
QList<ElementView> elementsOf(const QString& ribbonData) {
  QList<ElementView> out;
  for (const EditRibbonBaseModel& w : ribbonTransformTool().getRibbonDataToModel(ribbonData)) {
    ElementView v{w.type, {}, {}, {}, {}, w.isVip, w.position};
    if (const auto m = getRibbonModel(w))
      if (const auto* t = m->getIf<TextRibbonModel>()) {
        v.content = t->content;
        v.file = t->excelFileName;
        v.column = t->excelColumnName;
        v.coordinate = t->excelColumnCoordinate;
      }
    out << v;
  }
  return out;
}

// What the layer opened, in order, alongside the boards' changes.
struct OpeningLog {
  // Both connections capture this, so the log must stay where it was built and outlive the
  // openings it records. The layer is the context object, which ends the connections when it is
  // destroyed.
  QStringList events;
  OpeningLog(DialogLayer* layer, OpenBoardsViewModel& boards) {
    QObject::connect(layer, &DialogLayer::entryOpened, layer, [this, layer](const QString& tag) {
      // Joins the texts of an entry with spaces, so a dialog becomes one event that starts with
      // its title, such as "tips ... button_ok".
      QString texts;
      if (QWidget* w = layer->openContent(tag))
        for (auto* t : w->findChildren<TextLocalize*>()) texts += t->text() + u' ';
      events << (tag == QLatin1String(kLoadingTag) ? QStringLiteral("loading") : texts.trimmed());
    });
    // Records the number of boards after the change, so the first board to open appears as "boards
    // 1".
    QObject::connect(&boards, &OpenBoardsViewModel::changed, layer,
                     [this, &boards] { events << QStringLiteral("boards %1").arg(boards.openBoards().size()); });
  }
};

// Keeps values in memory for one test, so nothing carries over from another run. A key that is
// missing reads as an empty string.
struct MemoryStore final : KeyValueStore {
  QMap<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values.insert(key, value); }
};

// Content and font share one name, and y follows the position: 1 for position 0, 5 for position 1.
// The position is set on the wrapper after the conversion, because it belongs there and not to the
// text model.
EditRibbonBaseModel textInFont(const QString& font, qint64 position) {
  TextRibbonModel m = makeTextModel();
  m.y = 1 + 4 * double(position);
  m.content = font;
  m.font = font;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = position;
  return w;
}

}  // namespace

class TemplateOpeningTest : public ztest::EditScopeTest {
  Q_OBJECT
 public:
  TemplateOpeningTest() : ztest::EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void initTestCase() {
    // HOME must point to the temporary folder before the file tool sets up its directories.
    // Otherwise the tests below would write their spreadsheets into the real home of whoever runs
    // them.
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }

  // Five open: a sixth is refused with the toast and changes nothing; one of
  // the five comes forward with its unsaved edits, without a loading box.
  void limitAndReuse() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    QVERIFY(boxes.started);
    TemplateLibraryScope ref({});
    OpenBoardsViewModel& boards = editorBoards(ref.services().edit());
    QList<TemplateModel> five;
    for (int i = 0; i < 5; ++i) {
      five << storedTemplate(boxes, QStringLiteral("T%1").arg(i), i + 1);
      QVERIFY(ref.opener().openLocalTemplateWithID(five.last().localDirectoryName));
      // The call above only starts the opening. The next one waits until the board is there and
      // the loading box is gone, so the openings do not overlap.
      QVERIFY(advanceUntil([&] { return boards.openBoards().size() == i + 1 && !window.layer->isOpen(kLoadingTag); }));
    }
    QCOMPARE(ref.lastOpen()->state().size(), 5);
    // Kept to show that neither a refused opening nor a return to an open board changes the list
    // or its order.
    const auto lastOpenBefore = ref.lastOpen()->state();

    // An unsaved edit on the second board.
    OpenBoard* second = boards.getLabelEditBoard(boards.openBoards()[1]->id());
    editStep(second->allRibbon(), [&] { second->allRibbon()->state().front()->location().updateDX(8); });
    // Lets work that is already due run before the edited data is read for the later comparison.
    AppTimer::instance().advance(0);
    const QString editedData = getRibbonData(second->allRibbon()->getAllRibbonModel());
    // Puts the home page in front, so the check of homeSwitch() further down proves that the
    // editor was really brought forward.
    ref.services().edit().homeSwitch().showHome(true);

    // Created after the five openings, whose loading boxes would otherwise be in the log and break
    // the check for "loading".
    OpeningLog log(window.layer, boards);
    const TemplateModel sixth = storedTemplate(boxes, QStringLiteral("T6"), 6);
    // Both ways in are tried, by folder name and by model. Each refuses with its own toast, hence
    // the count of 2.
    QVERIFY(!ref.opener().openLocalTemplateWithID(sixth.localDirectoryName));
    QVERIFY(!driveTask(ref.opener().openTemplate(false, sixth)));
    QCOMPARE(estest::toastKeys(window.layer).count("maxOpen5Template"), 2);
    QCOMPARE(controlsMessage("maxOpen5Template"), QString("You Can Only Add Up to 5 Templates"));
    QCOMPARE(boards.openBoards().size(), 5);
    QCOMPARE(ref.lastOpen()->state(), lastOpenBefore);

    // The second of the five, as the box holds it (without the edit).
    const TemplateModel again = boxes.kesto().getTemplateModel(five[1].localDirectoryName);
    // The limit is reached, yet the check passes because this template already has a board.
    QVERIFY(ref.opener().checkOpenTemplateMax(again));
    QVERIFY(driveTask(ref.opener().openTemplate(false, again)));
    QCOMPARE(boards.openBoards().size(), 5);
    QCOMPARE(boards.currentBoard(), second);
    QVERIFY(!ref.services().edit().homeSwitch().state());
    // The box holds the template without the edit, so equal data here means the board was reused
    // and not loaded again.
    QCOMPARE(getRibbonData(second->allRibbon()->getAllRibbonModel()), editedData);
    QVERIFY(second->record()->isDirty());
    QVERIFY(!log.events.contains("loading"));
    QCOMPARE(ref.lastOpen()->state(), lastOpenBefore);
  }

  // A template without a local id twice (as a cloud page gives it): one
  // board; a system template: id 0, keyed by its system id.
  void identityOfNewDocuments() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    OpenBoardsViewModel& boards = editorBoards(ref.services().edit());

    // The model keeps its id but has no localUUID, and openTemplate leaves it so: the second call
    // brings the same blank field. The board gets a fresh UUID and holds 5012 both as id and as
    // localTemplateID.
    TemplateModel cloud = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
    cloud.id = 5012;
    cloud.localUUID.clear();
    cloud.localStorageType = 2;
    QVERIFY(driveTask(ref.opener().openTemplate(false, cloud)));
    QVERIFY(driveTask(ref.opener().openTemplate(false, cloud)));
    QCOMPARE(boards.openBoards().size(), 1);
    const TemplateModel opened = boards.openBoards()[0]->getLastState();
    QCOMPARE(opened.localTemplateID, std::optional<qint64>(5012));
    QCOMPARE(opened.id, 5012);
    // The form of a random UUID, version 4: the third group starts with 4 and the fourth with 8,
    // 9, a or b. Letters are lower case, with no braces around it.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(opened.localUUID)
                .hasMatch());

    TemplateModel system = estest::labelTemplate({});
    system.id = 77;
    system.localUUID.clear();
    QVERIFY(driveTask(ref.opener().openTemplate(true, system)));
    QCOMPARE(boards.openBoards().size(), 2);
    const TemplateModel sys = boards.currentBoard()->getLastState();
    // The opened copy gives up the system id: id becomes 0 and 77 moves to localTemplateID. The
    // last-open entry still carries 77, as number and as key.
    QCOMPARE(sys.id, 0);
    QCOMPARE(sys.localTemplateID, std::optional<qint64>(77));
    QVERIFY(!sys.localUUID.isEmpty());
    const LastOpenModel top = ref.lastOpen()->state().front();
    QCOMPARE(top.kestoID, QString("77"));
    QCOMPARE(top.id, 77);
    QCOMPARE(top.localUUID, QString());  // as it arrived
    QVERIFY(boxes.kesto().checkHasLastOpenModel("77"));

    // Opened without an entry (the new system-label dialog's way), and by
    // share code: neither is recorded.
    TemplateModel quiet = estest::labelTemplate({});
    quiet.id = 78;
    // The third argument turns off the last-open entry; the board is added all the same.
    QVERIFY(driveTask(ref.opener().openTemplate(true, quiet, false)));
    TemplateModel shared = estest::labelTemplate({});
    shared.localShareID = QStringLiteral("share-1");
    QVERIFY(driveTask(ref.opener().openTemplate(false, shared)));
    QCOMPARE(boards.openBoards().size(), 4);
    QVERIFY(!boxes.kesto().checkHasLastOpenModel("78"));
    QVERIFY(!boxes.kesto().checkHasLastOpenModel("share-1"));
    // Four boards but two entries: only the cloud template and the first system template were
    // recorded.
    QCOMPARE(ref.lastOpen()->state().size(), 2);
  }

  // The spreadsheet check: missing while signed out unbinds (stored fields
  // of each wrapper kept), drops the spreadsheet element and tells the user
  // after the board; present keeps the binding; no element still unbinds.
  void spreadsheetBindings_data() {
    QTest::addColumn<bool>("withSheet");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("notice");
    QTest::newRow("missing") << true << "gone.csv" << false << true;
    QTest::newRow("present") << true << "here.csv" << true << false;
    // The text is bound to a file that does not exist, so it is unbound, but with no spreadsheet
    // element to drop there is no notice.
    QTest::newRow("no spreadsheet element") << false << "gone.csv" << false << false;
  }
  void spreadsheetBindings() {
    QFETCH(bool, withSheet);
    QFETCH(QString, file);
    QFETCH(bool, bound);
    QFETCH(bool, notice);
    // Written anew for each row, while gone.csv is never created. The header "Name" in the first
    // column is what the binding refers to, as column "Name" and coordinate "A".
    QFile csv(fileTool().excelDirPath() + "/here.csv");
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("Name\nAda\nBob\n");
    csv.close();

    ztest::LayerWindow window;
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    QList<EditRibbonBaseModel> wrappers{boundText("Ada", file, 1), estest::barcodeAt(1, 8, 1)};
    // Marked so that unbinding, which rewrites the list, can be caught losing a wrapper's own
    // fields; both isVip checks below depend on it.
    wrappers[1].isVip = 1;
    if (withSheet) wrappers << excelElement(file);
    TemplateModel t = estest::labelTemplate(wrappers);
    OpeningLog log(window.layer, editorBoards(ref.services().edit()));
    QVERIFY(driveTask(ref.opener().openTemplate(false, t)));

    OpenBoard* board = editorBoards(ref.services().edit()).currentBoard();
    QVERIFY(board);
    const QList<ElementView> handed = elementsOf(board->templateModel().ribbonData);
    // Three when bound: text, barcode and spreadsheet. Otherwise two, because the spreadsheet
    // element was dropped or, in the last row, was never there.
    QCOMPARE(handed.size(), bound ? 3 : 2);
    QCOMPARE(handed[0].content, QString("Ada"));
    QCOMPARE(handed[0].isVip, 1);  // the wrapper's own fields stay
    QCOMPARE(handed[1].isVip, 1);
    QCOMPARE(handed[1].type, 2);
    QCOMPARE(handed[0].file, bound ? file : QString());
    QCOMPARE(handed[0].column, bound ? QString("Name") : QString());
    QCOMPARE(handed[0].coordinate, bound ? QString("A") : QString());
    QCOMPARE(board->scope().excelRibbonModel().has_value(), bound);
    if (bound) QCOMPARE(handed[2].type, 13);

    QCOMPARE(log.events.first(), QString("loading"));
    // Cuts off everything up to and including the board's own event, so a notice shown too early
    // does not count.
    const QStringList afterBoard = log.events.mid(log.events.indexOf("boards 1") + 1);
    const bool noticeShown = std::any_of(afterBoard.begin(), afterBoard.end(), [](const QString& e) {
      return e.startsWith("tips ") && e.contains("excelParseFail") && e.contains("button_ok");
    });
    QVERIFY2(noticeShown == notice, qPrintable(log.events.join(" | ")));
    QVERIFY(!window.layer->isOpen(kLoadingTag));
    QCOMPARE(controlsMessage("tips"), QString("Prompt"));
  }

  // A failing step closes the loading box, adds no board and tells the user.
  void failingStepsAddNoBoard_data() {
    QTest::addColumn<QString>("ribbonData");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("unlisted");  // the downloads folder cannot be listed
    // An empty ribbonData keeps the template's own elements. A lone "{" takes their place here and
    // cannot be read as a list.
    QTest::newRow("not an array") << "{" << "" << "docParseError" << false;
    QTest::newRow("unreadable spreadsheet") << "" << "bad.csv" << "openExcelError" << false;
    QTest::newRow("spreadsheet folder unlisted") << "" << "bad.csv" << "docParseError" << true;
  }
  void failingStepsAddNoBoard() {
    QFETCH(QString, ribbonData);
    QFETCH(QString, file);
    QFETCH(QString, toast);
    QFETCH(bool, unlisted);
    QFile bad(fileTool().excelDirPath() + "/bad.csv");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The byte 0xFF never occurs in UTF-8, so the spreadsheet is found but reading it fails. That
    // is a different case from a missing file, which only unbinds.
    bad.write("a,\xFF\n");
    bad.close();
    // Filled only for the row that needs it and alive to the end of the test, so the folder stays
    // unlisted during the whole opening.
    std::optional<UnlistedFolder> blocked;
    if (unlisted) QVERIFY(blocked.emplace(fileTool().excelNetDirPath()).made);
    ztest::LayerWindow window;
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    TemplateModel t = estest::labelTemplate({boundText("x", file), excelElement(file)});
    if (!ribbonData.isEmpty()) t.ribbonData = ribbonData;
    QVERIFY(!driveTask(ref.opener().openTemplate(false, t)));
    QVERIFY(editorBoards(ref.services().edit()).openBoards().isEmpty());
    QVERIFY(!window.layer->isOpen(kLoadingTag));
    QVERIFY(estest::toastKeys(window.layer).contains(toast));
    // A failed opening leaves no trace: no entry in the list, and the home page stays in front.
    QVERIFY(ref.lastOpen()->state().isEmpty());
    QVERIFY(ref.services().edit().homeSwitch().state());
  }

  // Each text's font is looked up on the service before the next one is
  // asked for: the second look-up leaves only once the first (held 300 ms)
  // was answered, and the board comes after both.
  void fontsAskedOneAfterAnother() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    ztest::CloudDouble cloud;
    // The service, the store and the font view model are declared before the scope that is given
    // pointers to them, so they are destroyed after it.
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MemoryStore store;
    QTemporaryDir fontDir;
    FontDownViewModel fonts(nullptr, &net, &store, fontDir.filePath(QStringLiteral("Font")));
    QElapsedTimer wall;
    wall.start();
    QList<QPair<QString, qint64>> asked;
    // Notes the font's name and the arrival time of each request. The entry is added before the
    // size is tested, so size 1 means the first request, and only its answer is held back.
    cloud.on("GET", "/api/fontVip/getFontInfoByName", [&](const ztest::RecordedRequest& r) {
      asked << qMakePair(r.query.value(0).second, wall.elapsed());
      const ztest::CloudReply notFound = ztest::CloudReply::envelope(200, {});
      return asked.size() == 1 ? notFound.after(300) : notFound;
    });
    TemplateLibraryScope ref(LibraryParts{.net = &net, .fonts = &fonts});
    const TemplateModel t =
        estest::labelTemplate({textInFont(QStringLiteral("Font A"), 0), textInFont(QStringLiteral("Font B"), 1)});
    QVERIFY(driveTask(ref.opener().openTemplate(false, t)));
    const qint64 opened = wall.elapsed();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].first, QStringLiteral("Font A"));
    QCOMPARE(asked[1].first, QStringLiteral("Font B"));
    // If the first request arrives at 50 ms, the second may not come before 350. Requests sent
    // together would arrive almost at the same time and fail here.
    QVERIFY2(asked[1].second - asked[0].second >= 300, qPrintable(QString::number(asked[1].second - asked[0].second)));
    // The board may come only after the last look-up, so the end of the task cannot lie before the
    // second request.
    QVERIFY(opened >= asked[1].second);
    QCOMPARE(editorBoards(ref.services().edit()).openBoards().size(), 1);
    QVERIFY(fonts.downloading().isEmpty());
    QTest::qWait(50);
  }

  // The name is the text before the first comma: "P1,P2" gives "P1". Without a comma the whole
  // text is returned, and an empty one stays empty.
  void deviceName_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::newRow("two") << "P1,P2" << "P1";
    QTest::newRow("one") << "P12" << "P12";
    QTest::newRow("empty") << "" << "";
  }
  void deviceName() {
    QFETCH(QString, device);
    QFETCH(QString, name);
    QCOMPARE(TemplateTool::getDeviceName(device), name);
  }

 private:
  // Exists before initTestCase reads its path and lasts as long as the test object, since HOME
  // points into it throughout.
  QTemporaryDir home_;
};

ZANTRO_TEST(TemplateOpeningTest)
#include "test_template_opening.moc"
