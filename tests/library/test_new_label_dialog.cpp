// The new-label and custom-label dialogs on a real layer with real clicks,
// the loopback double and the virtual clock: a label opens a blank document
// once however often it is clicked, the chooser answers with the custom
// paper code, and the custom-label dialog's kinds, inch inputs and outline.
#include "app/controls/input_num_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/qz_button.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>

using namespace libtest;
using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {

QCoro::Task<QList<PrinterInfoModel>> oneModel() {
  PrinterInfoModel m;
  m.deviceName = QStringLiteral("P1");
  m.paperType = QStringLiteral("1,2");
  m.defaultTemplateWidth = 50;
  m.defaultTemplateHeight = 30;
  m.defaultRotation = 90;
  m.defaultGap = 3;
  co_return QList<PrinterInfoModel>{m};
}

Json labelRows() {
  Json rows = Json::array();
  rows.push_back({{"id", 7}, {"name", "No code"}, {"labelWidth", 40}, {"labelHeight", 30}, {"modelType", "P1"}});
  rows.push_back({{"id", 8}, {"name", "Coded"}, {"labelWidth", 50}, {"labelHeight", 25}, {"modelType", "P1"}, {"code", "K8"}});
  return {{"total", 2}, {"pageCount", 1}, {"rows", rows}};
}

void clickCard(PagedGrid* grid, int index) {
  QWidget* cell = grid->cell(index);
  QVERIFY(cell);
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
}

}  // namespace

namespace libtest_labeldialog {
struct DialogParts {
  CloudDouble cloud;
  TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  print::PrinterInfoViewModel models{boxes.kesto(), oneModel};
  std::unique_ptr<TemplateLibraryScope> ref;

  ~DialogParts() { QTest::qWait(400); }
  DialogParts() {
    ztest::runTask(models.build());
    printer.update(models.listInUse().value(0), false);
    cloud.on("GET", "/api/label/getTypeList/P1",
             CloudReply::envelope(200, {}, Json::array({{{"id", 3}, {"typeName", "Food"}}})));
    cloud.on("POST", "/api/label/getLabelList", CloudReply::envelope(200, {}, labelRows()));
    ref = std::make_unique<TemplateLibraryScope>(
        LibraryServices{.printer = &printer, .net = &net, .printerModels = &models});
  }
};
}  // namespace libtest_labeldialog
using libtest_labeldialog::DialogParts;

class NewLabelDialogTest : public ztest::EditScopeTest {
  Q_OBJECT
 public:
  NewLabelDialogTest() : ztest::EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // All Sizes (nothing used yet): the custom card, then the labels. Three
  // clicks on a label without a paper code within 180 ms open one board
  // named "Create New Template" with id 0 and no last-opened entry; the
  // label is remembered and the dialog closes 150 ms later.
  void labelOpensOneBlankDocument() {
    ztest::LayerWindow window(QSize(1400, 900));
    DialogParts parts;
    showNewSystemLabelDialog(*parts.ref);
    QVERIFY(window.layer->isOpen(kNewSystemLabelTag));
    auto* body = window.layer->openContent(kNewSystemLabelTag)->findChild<SystemLabel*>();
    QVERIFY(body);
    QCOMPARE(body->viewModel().state().typeIndex, 1);
    QVERIFY(advanceUntil([&] { return body->grid()->cellCount() == 3 && body->typeRows().size() == 3; }));
    QVERIFY(window.waitSettled());
    QDir().mkpath(QStringLiteral("/work/shots/library"));
    window.layer->openContent(kNewSystemLabelTag)->grab().save(QStringLiteral("/work/shots/library/new_label_all_sizes.png"));
    // A second opening while it shows does nothing.
    showNewSystemLabelDialog(*parts.ref);
    QCOMPARE(window.layer->openTags(LayerEntryKind::dialog).count(kNewSystemLabelTag), 1);

    EditAllEditorBoardViewModel& boards = parts.ref->edit().boards();
    for (int i = 0; i < 3; ++i) {
      clickCard(body->grid(), 1);
      clock_->advance(50);
    }
    QVERIFY(advanceUntil([&] { return !boards.openBoards().isEmpty(); }));
    QVERIFY(advanceUntil([&] { return !window.layer->isOpen(kNewSystemLabelTag); }));
    clock_->advance(400);
    QCOMPARE(boards.openBoards().size(), 1);
    const TemplateModel opened = boards.currentEditorBoard()->templateModel();
    QCOMPARE(opened.name, QStringLiteral("Create New Template"));
    QCOMPARE(opened.id, 0);
    QCOMPARE(opened.preview, QString());
    QVERIFY(parts.ref->lastOpen()->state().isEmpty());
    TempBoxes::settle();
    const QList<TemplateModel> used = parts.boxes.kesto().getAllLastOpenLabelModel();
    QCOMPARE(used.size(), 1);
    QCOMPARE(used[0].name, QStringLiteral("Create New Template"));
    QCOMPARE(used[0].localUUID, QString());
    // The view model goes with the dialog.
    QVERIFY(advanceUntil([&] { return !parts.ref->newTemplateIfAlive(false); }, 5000));
  }

  // The paper chooser: its custom card answers with "Customize" and the
  // dialog's model; nothing opens, nothing is remembered.
  void chooserAnswersTheCustomCard() {
    ztest::LayerWindow window(QSize(1400, 900));
    DialogParts parts;
    QList<TemplateModel> answers;
    showPaperCodeSelect(*parts.ref, [&answers](const TemplateModel& t) { answers << t; });
    auto* body = window.layer->openContent(kPaperCodeSelectTag)->findChild<SystemLabel*>();
    QVERIFY(body);
    QVERIFY(advanceUntil([&] { return body->grid()->cellCount() == 3; }));
    clickCard(body->grid(), 0);
    QVERIFY(advanceUntil([&] { return !answers.isEmpty(); }));
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].paperCode, QStringLiteral("Customize"));
    QCOMPARE(answers[0].device, QStringLiteral("P1"));
    QVERIFY(advanceUntil([&] { return !window.layer->isOpen(kPaperCodeSelectTag); }));
    QVERIFY(parts.ref->edit().boards().openBoards().isEmpty());
    TempBoxes::settle();
    QVERIFY(parts.boxes.kesto().getAllLastOpenLabelModel().isEmpty());
  }

  void fixPaperCodes_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("swapped") << "1,2" << QStringList{"0", "2"};
    QTest::newRow("both and others") << "0,1,5" << QStringList{"1", "0", "5"};
    QTest::newRow("untrimmed") << " 1,0" << QStringList{" 1", "1"};
    QTest::newRow("empty") << "" << QStringList{""};
  }
  void fixPaperCodes() {
    QFETCH(QString, list);
    QFETCH(QStringList, codes);
    QCOMPARE(fixPapeType(list), codes);
  }

  // A new custom label for "P1" (papers "1,2"): paper kind 0, kinds 0 and
  // 2 offered, the custom code; in inches 50 x 30 reads 2.0 and 1.2, 2
  // stores 50.8 mm and the limits 10.16 and 1000.76 mm; the outline keeps
  // millimetres.
  void customLabelInInches() {
    ztest::LayerWindow window(QSize(1400, 900));
    DialogParts parts;
    const TemplateModel start = newCustomLabelDefaults(*parts.ref);
    QCOMPARE(start.paperType, 0);
    QCOMPARE(start.paperCode, QStringLiteral("Customize"));
    QCOMPARE(start.gap, 3.0);
    QList<TemplateModel> done;
    NewCustomLabelDialog dialog(*parts.ref, true, [&done](const TemplateModel& t) { done << t; }, start,
                                MeasurementUnitsEnum::inch);
    dialog.show();
    QVERIFY(!dialog.isFixedSize());
    QCOMPARE(dialog.offeredKinds(), (QList<PrintPaper>{PrintPaper::transparent, PrintPaper::blackLabel}));
    QCOMPARE(dialog.widthInput()->qty()->text(), QStringLiteral("2.0"));
    QCOMPARE(dialog.heightInput()->qty()->text(), QStringLiteral("1.2"));
    QCOMPARE(dialog.previewWidthText(), QStringLiteral("50.0mm"));

    QLineEdit* width = dialog.widthInput()->qty()->field();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("2"));
    QCOMPARE(dialog.workingCopy().width, 50.8);
    QCOMPARE(dialog.previewWidthText(), QStringLiteral("50.8mm"));
    struct Limit {
      double inches, mm;
    };
    for (const Limit& l : {Limit{0.4, 10.16}, Limit{39.4, 1000.76}}) {
      dialog.setHeightInUnit(l.inches);
      QVERIFY2(qAbs(dialog.workingCopy().height - l.mm) < 1e-9, qPrintable(QString::number(dialog.workingCopy().height)));
    }
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done[0].width, 50.8);
    QVERIFY(!done[0].updateTime.isEmpty());
  }
};

ZANTRO_TEST(NewLabelDialogTest)
#include "test_new_label_dialog.moc"
