// The new-label and custom-label dialogs on a real layer with real clicks,
// the loopback double and the virtual clock: a label opens a blank document
// once however often it is clicked, the chooser answers with the custom
// paper code, and the custom-label dialog's kinds, inch inputs and outline.
#include "app/controls/input_num_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/qz_button.h"
#include "app/controls/segmented_control.h"
#include "app/core/screen_manage.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "new_label_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

using namespace libtest;

using libtest_labeldialog::clickCard;

namespace {
// Pixels of the area that pass the test.
int pixelsIn(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
  return n;
}
bool nearGrey(QColor c, int level, int tolerance) {
  return qAbs(c.red() - level) <= tolerance && qAbs(c.green() - level) <= tolerance &&
         qAbs(c.blue() - level) <= tolerance;
}
}  // namespace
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
    window.layer->openContent(kNewSystemLabelTag)
        ->grab()
        .save(QStringLiteral("/work/shots/library/new_label_all_sizes.png"));
    // The custom card: its ground's faint outline along the top, the grey
    // add sign at the centre of its box.
    QWidget* card = window.layer->openContent(kNewSystemLabelTag)->findChild<QWidget*>("customLabelCard");
    QVERIFY(card);
    const QImage cardShot = card->grab().toImage();
    const QRect band(0, 0, cardShot.width(), cardShot.height() / 5);
    QVERIFY(pixelsIn(cardShot, band, [](QColor c) { return c.alpha() == 255 && c.red() < 0xF8; }) > 20);
    QWidget* plusBox = nullptr;
    for (QWidget* w : card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->size() == QSize(qRound(uiRatio(70)), qRound(uiRatio(70)))) plusBox = w;
    QVERIFY(plusBox);
    const QPoint centre = plusBox->geometry().center();
    QVERIFY(pixelsIn(cardShot, QRect(centre - QPoint(2, 2), QSize(5, 5)),
                     [](QColor c) { return nearGrey(c, 0xAE, 12); }) >= 20);
    // A second opening while it shows does nothing.
    showNewSystemLabelDialog(*parts.ref);
    QCOMPARE(window.layer->openTags(LayerEntryKind::dialog).count(kNewSystemLabelTag), 1);

    OpenBoardsViewModel& boards = editorBoards(parts.ref->services().edit());
    for (int i = 0; i < 3; ++i) {
      clickCard(body->grid(), 1);
      clock_->advance(50);
    }
    QVERIFY(advanceUntil([&] { return !boards.openBoards().isEmpty(); }));
    QVERIFY(advanceUntil([&] { return !window.layer->isOpen(kNewSystemLabelTag); }));
    clock_->advance(400);
    QCOMPARE(boards.openBoards().size(), 1);
    const TemplateModel opened = boards.currentBoard()->templateModel();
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
    QVERIFY(editorBoards(parts.ref->services().edit()).openBoards().isEmpty());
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
    QCOMPARE(fixPaperType(list), codes);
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
    NewCustomLabelDialog dialog(
        *parts.ref, true, [&done](const TemplateModel& t) { done << t; }, start, MeasurementUnitsEnum::inch);
    dialog.show();
    QVERIFY(!dialog.isFixedSize());
    QCOMPARE(dialog.offeredKinds(), (QList<PrintPaper>{PrintPaper::transparent, PrintPaper::blackLabel}));
    QCOMPARE(dialog.widthInput()->qty()->text(), QStringLiteral("2.0"));
    QCOMPARE(dialog.heightInput()->qty()->text(), QStringLiteral("1.2"));
    QCOMPARE(dialog.previewWidthText(), QStringLiteral("50.0mm"));
    QDir().mkpath(QStringLiteral("/work/shots/lib2"));
    dialog.grab().save(QStringLiteral("/work/shots/lib2/custom_label_new_inch.png"));
    // The direction control draws each arrow: white on the chosen segment
    // (up, the model's direction), black on the others.
    QVERIFY(QTest::qWaitFor([&] { return !dialog.directions()->isSliding(); }, ::ztest::kWaitMs));
    const QImage arrows = dialog.directions()->grab().toImage();
    for (int i = 0; i < 4; ++i) {
      const QPointF mid = dialog.directions()->segmentRect(i).center();
      const int side = qRound(uiRatio(20));
      const QRect box(QPoint(qRound(mid.x()) - side / 2, qRound(mid.y()) - side / 2), QSize(side, side));
      const bool chosen = dialog.directions()->segments()[i].value == 90;
      const int ink =
          pixelsIn(arrows, box, [chosen](QColor c) { return chosen ? c.lightness() > 235 : c.lightness() < 60; });
      QVERIFY2(ink > 15, qPrintable(QString("segment %1: %2").arg(i).arg(ink)));
    }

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
      QVERIFY2(qAbs(dialog.workingCopy().height - l.mm) < 1e-9,
               qPrintable(QString::number(dialog.workingCopy().height)));
    }
    QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done[0].width, 50.8);
    QVERIFY(!done[0].updateTime.isEmpty());
  }
};

ZANTRO_TEST(NewLabelDialogTest)
#include "test_new_label_dialog.moc"
