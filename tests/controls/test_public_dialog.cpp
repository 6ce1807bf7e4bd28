/*
 * Opens dialogs on a test window's layer and checks their buttons, sizes, texts and closing, for
 * the confirm dialog, the plain frame and the spreadsheet notice. customDialog and
 * showCustomDialog get no layer passed in, yet their dialog is found on window.layer, so those
 * tests build the LayerWindow first. The helpers pick the last open dialog, find its buttons by
 * object name and map their centres to the window's coordinates for window.click. Tests of the
 * frame alone build it without a layer and read its geometry directly.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>

namespace {
// Gives null when no dialog is open; with several, the last in the layer's list.
QWidget* publicDialogOpenFrame(DialogLayer* layer) {
  const QWidgetList open = layer->openContents(LayerEntryKind::dialog);
  return open.isEmpty() ? nullptr : open.last();
}

// Accepts a null frame and gives null for a missing button, so a button left out can be tested
// for.
AppButton* publicDialogButton(QWidget* frame, const char* name) {
  return frame ? frame->findChild<AppButton*>(QString::fromLatin1(name)) : nullptr;
}

QPoint publicDialogCentreIn(QWidget* root, QWidget* w) { return w->mapTo(root, w->rect().center()); }
}  // namespace

class PublicDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // OK runs onRefOK then onOK, cancel runs onCancel, and each after the
  // dialog has begun to close; the cross and the mask run nothing.
  void confirmCallbacks_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("ok") << "ok" << QStringList({"ref", "ok"});
    QTest::newRow("cancel") << "cancel" << QStringList({"cancel"});
    QTest::newRow("cross") << "cross" << QStringList();
    QTest::newRow("mask") << "mask" << QStringList();
  }
  void confirmCallbacks() {
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    ztest::LayerWindow window;
    QStringList seen;
    QWidget* refHandle = nullptr;
    // Runs inside each callback: if the layer still has the dialog open, an extra entry makes seen
    // differ from the expected calls.
    auto note = [&](const QString& what) {
      seen << what;
      if (window.layer->isOpen("confirm")) seen << "still open";
    };
    customDialog({.onOK = [&] { note("ok"); },
                  .onRefOK =
                      [&](QWidget* dialog) {
                        refHandle = dialog;
                        note("ref");
                      },
                  .onCancel = [&] { note("cancel"); },
                  .tag = "confirm"});
    QWidget* frame = publicDialogOpenFrame(window.layer);
    QVERIFY(frame);
    QVERIFY(window.waitSettled());
    // This point lies on the mask, outside the dialog, and stays in use for the mask row.
    QPoint at(5, 5);
    if (action == "ok") at = publicDialogCentreIn(window.root.get(), publicDialogButton(frame, kCustomDialogOkName));
    if (action == "cancel")
      at = publicDialogCentreIn(window.root.get(), publicDialogButton(frame, kCustomDialogCancelName));
    if (action == "cross")
      at = publicDialogCentreIn(window.root.get(), publicDialogButton(frame, kPublicDialogCloseName));
    window.click(at);
    QCOMPARE(seen, calls);
    QVERIFY(!window.layer->isOpen("confirm"));
    // onRefOK is handed the whole frame, not the button; only the addresses are compared, since
    // the dialog has closed by now.
    if (action == "ok") QCOMPARE(refHandle, frame);
  }

  void buttonRow_data() {
    QTest::addColumn<QString>("cancelTitle");
    QTest::addColumn<QString>("oktitle");
    QTest::addColumn<int>("buttons");
    QTest::newRow("both") << "button_cancel" << "button_ok" << 2;
    // An empty title leaves its button out altogether.
    QTest::newRow("ok alone") << "" << "button_ok" << 1;
    QTest::newRow("cancel alone") << "button_cancel" << "" << 1;
    QTest::newRow("none") << "" << "" << 0;
  }
  void buttonRow() {
    QFETCH(QString, cancelTitle);
    QFETCH(QString, oktitle);
    QFETCH(int, buttons);
    ztest::LayerWindow window;
    customDialog({.oktitle = oktitle, .cancelTitle = cancelTitle});
    QWidget* frame = publicDialogOpenFrame(window.layer);
    QCOMPARE(frame->size(), QSize(500, 270));
    QList<AppButton*> row;
    // Cancel is looked up first, so with two buttons row[0] is cancel and row[1] is OK.
    for (const char* name : {kCustomDialogCancelName, kCustomDialogOkName})
      if (AppButton* b = publicDialogButton(frame, name)) row << b;
    QCOMPARE(row.size(), buttons);
    const int middle = frame->width() / 2;
    for (AppButton* b : row) {
      // 205 wide: two of them take 410 of the 440 left between margins of 30.
      QCOMPARE(b->size(), QSize(500 / 2 - 45, 40));
      // 10 units above the body's lower edge.
      QCOMPARE(b->mapTo(frame, QPoint(0, b->height())).y(), 270 - 10);
    }
    if (buttons == 1) QVERIFY(qAbs(row[0]->mapTo(frame, row[0]->rect().center()).x() - middle) <= 1);
    // The 30 units left over split into three equal gaps of 10: cancel runs from 40 to 245 and OK
    // from 255 to 460, and the right margin starts at 470. The check allows 1 unit for rounding.
    if (buttons == 2) {
      const int left = row[0]->mapTo(frame, QPoint(0, 0)).x();
      const int gap = row[1]->mapTo(frame, QPoint(0, 0)).x() - (left + row[0]->width());
      const int right = frame->width() - 30 - (row[1]->mapTo(frame, QPoint(0, 0)).x() + row[1]->width());
      QVERIFY(qAbs(left - 30 - gap) <= 1 && qAbs(right - gap) <= 1);
    }
  }

  void frameWithoutTitleBar() {
    ztest::LayerWindow window;
    customDialog({.showBlueTitleWidget = false});
    auto* frame = static_cast<PublicDialogWidget*>(publicDialogOpenFrame(window.layer));
    QVERIFY(!frame->titleBar());
    QVERIFY(!frame->closeButton());
    QCOMPARE(frame->bodyBox()->geometry(), QRect(0, 0, 500, 270));
    // The message panel keeps its 110 units of room for the buttons.
    QCOMPARE(frame->findChild<QWidget*>("customDialogPanel")->height(), 270 - 110);
  }

  void frameDefaults() {
    ztest::ScopedCatalog catalog({{"tips", "Prompt"}});
    // Made without a layer or parent, so the test owns the frame. The catalog above turns the key
    // tips into Prompt.
    std::unique_ptr<PublicDialogWidget> frame(publicDialogWidget(new QLabel("body"), "tips"));
    QCOMPARE(frame->size(), QSize(1000, 650));
    QCOMPARE(frame->titleBar()->size(), QSize(1000, 50));
    QCOMPARE(frame->titleView()->shownText(), QStringLiteral("Prompt"));
    // The title is 910 wide, from 30 to 940, exactly where the cross begins: 60 are kept for its
    // 50 and the 10 beside it.
    QCOMPARE(frame->titleView()->geometry(), QRect(30, 0, 1000 - 30 - 60, 50));
    QCOMPARE(frame->closeButton()->geometry(), QRect(1000 - 10 - 50, 0, 50, 50));
    QCOMPARE(frame->closeButton()->titleView()->shownText(), QStringLiteral("✕"));
    std::unique_ptr<PublicDialogWidget> bare(
        publicDialogWidget(new QLabel("body"), "tips", {.showCloseBtn = false, .width = 400}));
    QVERIFY(bare->titleBar());
    QCOMPARE(bare->titleBar()->width(), 400);
    QVERIFY(!bare->closeButton());
  }

  // In a right-to-left language the title starts at the right and the cross
  // closes at the left, whether the direction is known at construction or
  // arrives later from the window the dialog is shown in.
  void titleBarMirrorsRightToLeft_data() {
    QTest::addColumn<bool>("setBefore");
    QTest::newRow("direction at construction") << true;
    QTest::newRow("direction changed after") << false;
  }
  void titleBarMirrorsRightToLeft() {
    QFETCH(bool, setBefore);
    auto* body = new QLabel("body");
    QWidget host;
    if (setBefore) host.setLayoutDirection(Qt::RightToLeft);
    // The frame is a child of host, so it takes over host's direction and is deleted with it.
    auto* frame = new PublicDialogWidget(body, "tips", {}, &host);
    if (!setBefore) host.setLayoutDirection(Qt::RightToLeft);
    // Mirrored within 1000: the title's margin of 30 moves to the right, so it starts at 1000 - 30
    // - 910 = 60, and the cross moves from 940 to 10.
    QCOMPARE(frame->titleView()->geometry(), QRect(60, 0, 1000 - 30 - 60, 50));
    QCOMPARE(frame->closeButton()->geometry(), QRect(10, 0, 50, 50));
    host.setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(frame->closeButton()->geometry(), QRect(1000 - 10 - 50, 0, 50, 50));
  }

  void crossRunsTheOpenersClose() {
    ztest::LayerWindow window;
    int closes = 0;
    const QString tag = window.layer->showDialog(
        publicDialogWidget(new QLabel("body"), "tips", {.height = 300, .onTapClose = [&] { ++closes; }, .width = 400}));
    auto* frame = static_cast<PublicDialogWidget*>(publicDialogOpenFrame(window.layer));
    window.click(publicDialogCentreIn(window.root.get(), frame->closeButton()));
    QCOMPARE(closes, 1);
    // With onTapClose given, the cross only calls it; closing is left to the opener, so the dialog
    // is still on the layer.
    QVERIFY(window.layer->isOpen(tag));
  }

  void customWidgetReplacesThePanel() {
    ztest::LayerWindow window;
    // A plain pointer kept for the check below; ownership goes to the dialog through the
    // unique_ptr.
    auto* own = new QLabel("own");
    customDialog({.content = "ignored", .customWidget = std::unique_ptr<QWidget>(own)});
    QWidget* frame = publicDialogOpenFrame(window.layer);
    QVERIFY(frame->isAncestorOf(own));
    QVERIFY(!frame->findChild<QWidget*>("customDialogPanel"));
    QVERIFY(publicDialogButton(frame, kCustomDialogOkName));
  }

  void spreadsheetNotice() {
    ztest::ScopedCatalog catalog({{"excelParseFail", "Excel file parsing failed, automatically unbound"}});
    ztest::LayerWindow window;
    showCustomDialog();
    auto* frame = static_cast<PublicDialogWidget*>(publicDialogOpenFrame(window.layer));
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(500, 300));
    bool found = false;
    for (auto* text : frame->findChildren<TextLocalize*>())
      found = found || text->shownText() == QStringLiteral("Excel file parsing failed, automatically unbound");
    QVERIFY(found);
    // The OK button is found by elimination, as the button that is not the cross.
    AppButton* ok = nullptr;
    for (auto* b : frame->findChildren<AppButton*>())
      if (b != frame->closeButton()) ok = b;
    QVERIFY(ok);
    QCOMPARE(ok->size(), QSize(150, 40));
    QCOMPARE(ok->titleView()->textStyle().fontWeight, QFont::ExtraBold);
    QVERIFY(window.waitSettled());
    window.click(publicDialogCentreIn(window.root.get(), ok));
    QVERIFY(window.layer->openContents(LayerEntryKind::dialog).isEmpty());
  }

  // Looks: the title bar in the theme colour, square corners rounded off.
  void confirmDialogLook() {
    ztest::LayerWindow window;
    customDialog({.content = "Delete?"});
    QWidget* frame = publicDialogOpenFrame(window.layer);
    QVERIFY(window.waitSettled());
    const QImage shot = window.shot();
    const QPoint origin = frame->mapTo(window.root.get(), QPoint(0, 0));
    QCOMPARE(shot.pixel(origin + QPoint(250, 5)), kThemeColor.rgba());
    // The corner pixel has to match one 3 units outside the dialog, so what lies behind shows
    // through the rounded corner.
    QCOMPARE(shot.pixel(origin + QPoint(0, 0)), shot.pixel(origin - QPoint(3, 3)));
    QCOMPARE(shot.pixel(origin + QPoint(250, 100)), 0xFFFFFFFFu);
  }
};

ZANTRO_TEST(PublicDialogTest)
#include "test_public_dialog.moc"
