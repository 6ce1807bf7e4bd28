/*
 * Opens dialogs, pop-ups and toasts in a dialog layer over a test window and checks where they
 * stand, what they let through, which one a dismissal picks and when they disappear. An entry has
 * two ends: isOpen turns false as soon as it is dismissed, while shownCount drops only after its
 * closing animation, so tests wait for the latter. The layer and the application timer are shared
 * through instance(), so a test that turns on the virtual clock relies on cleanup() to turn it
 * off.
 */
#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/toast.h"
#include "app/core/app_timer.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {
// A box without a parent, to be handed to the layer. Its fixed size lets the tests work out by
// arithmetic where it must stand.
QWidget* dialogLayerBox(int w, int h) {
  auto* box = new QWidget;
  box->setFixedSize(w, h);
  return box;
}

// A page button that counts its clicks.
QPushButton* dialogLayerPageButton(QWidget* root, const QRect& geometry, int* clicks) {
  auto* button = new QPushButton("page", root);
  button->setGeometry(geometry);
  // A child added to a window that is already visible stays hidden until it is shown.
  button->show();
  // The counter is written through the pointer, so it must live as long as the button can still be
  // clicked.
  QObject::connect(button, &QPushButton::clicked, root, [clicks] { ++*clicks; });
  return button;
}

// Qt keeps child widgets in stacking order, the topmost last, so a higher index means nearer the
// top. The result is -1 when the widget is not a direct child of root.
int dialogLayerStackIndex(QWidget* root, QWidget* w) { return int(root->children().indexOf(w)); }
}  // namespace

class DialogLayerTest : public QObject {
  Q_OBJECT

 private slots:
  void accessorFollowsInstall() {
    auto window = std::make_unique<ztest::LayerWindow>();
    QCOMPARE(DialogLayer::instance(), window->layer);
    // Destroying the window takes its layer along, and instance() must then give null instead of a
    // dangling pointer.
    window.reset();
    QVERIFY(!DialogLayer::instance());
    dismissDialog();  // no layer: nothing happens
    showToastLocalize("tips");
  }

  void dialogIsCentred() {
    ztest::LayerWindow window;
    QWidget* box = dialogLayerBox(300, 200);
    window.layer->showDialog(box);
    // Half of what is left over in the 1200 x 800 window: (1200 - 300) / 2 = 450 and (800 - 200) /
    // 2 = 300.
    QCOMPARE(box->mapTo(window.root.get(), QPoint(0, 0)), QPoint(450, 300));
    window.root->resize(1000, 600);
    // The dialog moves during the resize itself, with no event processing between: (1000 - 300) /
    // 2 = 350 and (600 - 200) / 2 = 200.
    QCOMPARE(box->mapTo(window.root.get(), QPoint(0, 0)), QPoint(350, 200));
  }

  // Runs after every test, also after one that failed halfway, so the virtual clock never carries
  // over into tests that wait in real time.
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // Three toasts within a second are all up, newest on top, and each goes
  // 2500 ms after it was shown.
  void toastsStackAndExpireIndependently() {
    AppTimer& clock = AppTimer::instance();
    clock.setVirtualClock(true);
    ztest::LayerWindow window;
    QStringList tags;
    for (int i = 0; i < 3; ++i) {
      if (i) clock.advance(300);
      tags << window.layer->showTextToast(QString::number(i));
    }
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), tags);
    QList<int> stack;
    // The parent of a toast's content is its holder, which stands directly in the window. Were it
    // nested deeper, every index would be -1 and the strict comparison would fail.
    for (const QString& tag : tags)
      stack << dialogLayerStackIndex(window.root.get(), window.layer->openContent(tag)->parentWidget());
    QVERIFY(stack[0] < stack[1] && stack[1] < stack[2]);
    // The toasts were shown at 0, 300 and 600 ms and the clock stands at 600. This step reaches
    // 2499, one short of the first toast's end; the next ones reach 2500, 2799, 2800 and 3100.
    clock.advance(1899);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), tags);
    clock.advance(1);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), tags.mid(1));
    clock.advance(299);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), tags.mid(1));
    clock.advance(1);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), tags.mid(2));
    clock.advance(300);
    QVERIFY(window.layer->openTags(LayerEntryKind::toast).isEmpty());
    // The closed toasts may still be fading out, so the count is polled.
    QTRY_COMPARE(window.layer->shownCount(), 0);
  }

  // A toast closed by its tag takes its timer along: the next toast keeps
  // its own full time.
  void toastClosedByTagCancelsItsTimer() {
    AppTimer& clock = AppTimer::instance();
    clock.setVirtualClock(true);
    ztest::LayerWindow window;
    showToastLocalize("first");
    clock.advance(1000);
    showToastLocalize("second");
    // All toasts share this tag and the oldest one with it is closed, here "first".
    dismissDialog(kToastTag);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast).size(), 1);
    // Now at 2600 ms, past the 2500 at which the first toast's timer would have fired. The second,
    // shown at 1000, has until 3500, which the next step reaches.
    clock.advance(1600);
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast).size(), 1);
    clock.advance(900);
    QVERIFY(window.layer->openTags(LayerEntryKind::toast).isEmpty());
  }

  void layerToastSettings() {
    ztest::LayerWindow window(QSize(800, 600));
    QWidget& root = *window.root;
    const ToastLayerSettings defaults = window.layer->toastSettings();
    QCOMPARE(defaults.radius, 10.0);
    QCOMPARE(defaults.position, Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(defaults.background.rgba(), 0xDD000000u);
    QCOMPARE(defaults.textDirection, Qt::LeftToRight);
    QVERIFY(!defaults.dismissOtherOnShow);
    QVERIFY(defaults.followWindowChanges);
    QVERIFY(!defaults.takesPointer);
    QCOMPARE(defaults.animationMs, 250);
    // Installing again on the same window makes the new layer the current one, and its settings
    // hold for the toasts shown through it.
    DialogLayer* layer = DialogLayer::install(&root, {.dismissOtherOnShow = true, .followWindowChanges = false});
    QCOMPARE(DialogLayer::instance(), layer);
    layer->showTextToast("a");
    const QString second = layer->showTextToast("b");
    // With dismissOtherOnShow the second toast closes the first, so one tag is left.
    QCOMPARE(layer->openTags(LayerEntryKind::toast), QStringList({second}));
    QWidget* holder = layer->openContent(second)->parentWidget();
    const QPoint before = holder->pos();
    root.resize(400, 300);
    // Gives a move that was queued by the resize the chance to happen, so that the next check
    // cannot pass too early.
    QCoreApplication::processEvents();
    QCOMPARE(holder->pos(), before);
    // By default a toast keeps to its place in the window.
    DialogLayer* following = DialogLayer::install(&root);
    QWidget* box = following->openContent(following->showTextToast("c"))->parentWidget();
    const QPoint centred = box->pos();
    root.resize(800, 600);
    QCoreApplication::processEvents();
    // The window grows by 400 x 300, so its centre, and the toast with it, moves by half of that.
    QCOMPARE(box->pos(), centred + QPoint(200, 150));
  }

  void toastLetsClicksThrough() {
    ztest::LayerWindow window;
    int clicks = 0;
    // Exactly the area of a centred 200 x 60 toast in the 1200 x 800 window, so the click at (600,
    // 400) meets the toast and the button together.
    dialogLayerPageButton(window.root.get(), QRect(500, 370, 200, 60), &clicks);
    showToastLocalize("tips");
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast).size(), 1);
    window.click(QPoint(600, 400));
    QCOMPARE(clicks, 1);
  }

  void toastLookAndPlace_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("topLeft");
    // (1200 - 200) / 2 = 500 and (800 - 60) / 2 = 370.
    QTest::newRow("centre") << int(Qt::AlignCenter) << QPoint(500, 370);
    QTest::newRow("top centre") << int(Qt::AlignTop | Qt::AlignHCenter) << QPoint(500, 0);
  }
  void toastLookAndPlace() {
    QFETCH(int, alignment);
    QFETCH(QPoint, topLeft);
    ztest::ScopedCatalog catalog({{"tips", "Prompt"}});
    ztest::LayerWindow window;
    // The centre row leaves the alignment out, so it checks the default value as well.
    if (alignment == Qt::AlignCenter)
      showToastLocalize("tips");
    else
      showToastLocalize("tips", Qt::Alignment(alignment));
    auto* box = qobject_cast<QWidget*>(window.layer->openContent(kToastTag));
    QVERIFY(box);
    QCOMPARE(box->size(), QSize(200, 60));
    QCOMPARE(box->mapTo(window.root.get(), QPoint(0, 0)), topLeft);
    QCOMPARE(static_cast<ToastTextBox*>(box)->textView()->shownText(), QStringLiteral("Prompt"));
    // While the toast fades in its colours are still blended, so the pixels are read only after it
    // has settled.
    QVERIFY(window.waitSettled());
    const QImage shot = window.shot();
    // The page shows through in the share 255 - 0xCF = 48 of 255. A page value of 240 would give
    // 240 x 48 / 255, about 45, with 2 allowed for rounding.
    const int page = qRed(shot.pixel(QPoint(5, 5)));
    const QRgb ground = shot.pixel(topLeft + QPoint(100, 3));
    // 0xCF000000 over the page.
    QVERIFY2(qAbs(qRed(ground) - qRound(page * (255 - 0xCF) / 255.0)) <= 2, qPrintable(QString::number(qRed(ground))));
    QCOMPARE(shot.pixel(topLeft + QPoint(0, 0)), shot.pixel(QPoint(5, 5)));  // corner rounded off
  }

  // Dismissing without a tag passes over toasts, even newer ones. The first call closes the pop-up
  // below toast "b", the second the dialog, and the third finds only toasts and does nothing.
  void untaggedDismissalClosesNewestDialogOrPopUp() {
    ztest::LayerWindow window;
    int clicks = 0;
    auto* anchor = dialogLayerPageButton(window.root.get(), QRect(100, 100, 80, 30), &clicks);
    const QString dialog = window.layer->showDialog(dialogLayerBox(300, 200));
    const QString toastBefore = window.layer->showTextToast("a");
    const QString popUp = window.layer->showAttach(dialogLayerBox(100, 100), anchor);
    const QString toastAfter = window.layer->showTextToast("b");
    window.layer->dismiss();
    QVERIFY(!window.layer->isOpen(popUp));
    QVERIFY(window.layer->isOpen(dialog));
    dismissTopDialog();
    QVERIFY(!window.layer->isOpen(dialog));
    dismissDialog();
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast), QStringList({toastBefore, toastAfter}));
  }

  void taggedDismissal_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("stillOpen");
    // Of two entries with one tag the older is closed, and the newer stays open under that same
    // tag.
    QTest::newRow("first of two with the tag") << "twice" << QStringList({"once", "twice#2", "toast1", "toast2"});
    QTest::newRow("unknown tag") << "none" << QStringList({"once", "twice#1", "twice#2", "toast1", "toast2"});
    QTest::newRow("oldest toast") << QString(kToastTag) << QStringList({"once", "twice#1", "twice#2", "toast2"});
  }
  void taggedDismissal() {
    QFETCH(QString, tag);
    QFETCH(QStringList, stillOpen);
    ztest::LayerWindow window;
    // Keyed by the box, because two of the dialogs share a tag and could not be told apart by it.
    QHash<QWidget*, QString> names;
    auto open = [&](const QString& name, const QString& entryTag) {
      QWidget* box = dialogLayerBox(50, 50);
      names[box] = name;
      window.layer->showDialog(box, {.tag = entryTag});
    };
    open("once", "once");
    open("twice#1", "twice");
    showToastLocalize("1");
    open("twice#2", "twice");
    showToastLocalize("2");
    dismissDialog(tag);
    QStringList seen;
    for (QWidget* box : window.layer->openContents(LayerEntryKind::dialog)) seen << names.value(box);
    for (QWidget* box : window.layer->openContents(LayerEntryKind::toast))
      seen << "toast" + static_cast<ToastTextBox*>(box)->textView()->text();
    // The contents are collected by kind and not in opening order, so both lists are sorted before
    // they are compared.
    seen.sort();
    stillOpen.sort();
    QCOMPARE(seen, stillOpen);
  }

  void maskBlocksThePage_data() {
    QTest::addColumn<bool>("clickMaskDismiss");
    QTest::newRow("closes on a tap beside it") << true;
    QTest::newRow("stays") << false;
  }
  void maskBlocksThePage() {
    QFETCH(bool, clickMaskDismiss);
    ztest::LayerWindow window;
    int clicks = 0;
    dialogLayerPageButton(window.root.get(), QRect(10, 10, 200, 60), &clicks);
    const QString tag = window.layer->showDialog(dialogLayerBox(300, 200), {.clickMaskDismiss = clickMaskDismiss});
    window.click(QPoint(600, 400));  // on the dialog itself
    QVERIFY(window.layer->isOpen(tag));
    // Beside the dialog and right on the page button. In both rows the click must not reach the
    // button; only whether the dialog closes differs.
    window.click(QPoint(50, 30));
    QCOMPARE(clicks, 0);
    QCOMPARE(window.layer->isOpen(tag), !clickMaskDismiss);
    QVERIFY(window.waitSettled());
    // Dimmed by black at 46 % while it is open.
    if (!clickMaskDismiss) {
      // Black at 46 % leaves 54 % of the page's own colour: a page value of 240 would come out as
      // about 130. The point read lies outside the centred dialog.
      const int page = qRed(window.root->palette().color(QPalette::Window).rgb());
      QVERIFY(qAbs(qRed(window.shot().pixel(1100, 700)) - qRound(page * 0.54)) <= 1);
    }
    // In the row where the click already closed the dialog there is nothing left to dismiss, and
    // the call does nothing.
    window.layer->dismiss();
    // Waits until the mask has gone from the window too; the click that follows must then be the
    // first one the button receives.
    QTRY_COMPARE(window.layer->shownCount(), 0);
    window.click(QPoint(50, 30));
    QCOMPARE(clicks, 1);
  }

  void popUpClosesOnReleaseBesideIt() {
    ztest::LayerWindow window;
    int clicks = 0;
    auto* anchor = dialogLayerPageButton(window.root.get(), QRect(100, 100, 80, 30), &clicks);
    const QString tag = window.layer->showAttach(dialogLayerBox(100, 100), anchor);
    window.click(QPoint(140, 180));  // inside the list
    QVERIFY(window.layer->isOpen(tag));
    window.click(QPoint(140, 115));  // on the anchor, under the mask
    QVERIFY(!window.layer->isOpen(tag));
    // The click that closes the pop-up is used up by the mask, so it does not press the anchor as
    // well, which in a real page could open the list again.
    QCOMPARE(clicks, 0);
  }

  // A 100 x 100 list beside an 80 x 30 anchor in the 1200 x 800 window: on
  // the asked side when it fits there, else on the other side, moved in
  // from the edges, cut to the roomier side when it fits on neither.
  void popUpPlacement_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("list");
    QTest::addColumn<QRect>("placed");
    const int below = int(AttachAlignment::belowCenter), above = int(AttachAlignment::aboveCenter);
    // Centred on the anchor: 100 + (80 - 100) / 2 = 90. The top is the anchor's lower edge, 100 +
    // 30 = 130.
    QTest::newRow("below") << below << QPointF() << QRect(100, 100, 80, 30) << QSize(100, 100)
                           << QRect(90, 130, 100, 100);
    // The shift is added to the centred place: 90 - 3 = 87, and 300 - 100 - 5 = 195.
    QTest::newRow("above, shifted") << above << QPointF(-3, -5) << QRect(100, 300, 80, 30) << QSize(100, 100)
                                    << QRect(87, 195, 100, 100);
    // Above, the list would start at 100 - 100 - 5 = -5, outside the window. Below, the shift
    // keeps its sign: 130 - 5 = 125.
    QTest::newRow("above without room: below")
        << above << QPointF(-3, -5) << QRect(100, 100, 80, 30) << QSize(100, 100) << QRect(87, 125, 100, 100);
    // Below, the list would end at 770 + 100 = 870, past the window's 800, so it goes above at 740
    // - 100 = 640.
    QTest::newRow("below without room: above")
        << below << QPointF() << QRect(100, 740, 80, 30) << QSize(100, 100) << QRect(90, 640, 100, 100);
    // Centred, the list would run from 1095 to 1255. It is moved left until it ends at 1200, which
    // puts it at 1040.
    QTest::newRow("at the right edge: moved in")
        << below << QPointF() << QRect(1150, 100, 50, 30) << QSize(160, 100) << QRect(1040, 130, 160, 100);
    // Centred, the list would start at 20 - 80 = -60, so it is held at 0.
    QTest::newRow("at the left edge: moved in")
        << below << QPointF() << QRect(0, 100, 40, 30) << QSize(160, 100) << QRect(0, 130, 160, 100);
    // There are 300 above the anchor and 800 - 330 = 470 below, so the 600 high list stays below
    // and is cut to 470.
    QTest::newRow("room on neither side: the roomier, cut")
        << below << QPointF() << QRect(500, 300, 80, 30) << QSize(100, 600) << QRect(490, 330, 100, 470);
    // Here 500 are free above and 270 below, so the list leaves the asked side and is cut to 500.
    QTest::newRow("room on neither side, more above")
        << below << QPointF() << QRect(500, 500, 80, 30) << QSize(100, 600) << QRect(490, 0, 100, 500);
  }
  void popUpPlacement() {
    QFETCH(int, alignment);
    QFETCH(QPointF, shift);
    QFETCH(QRect, anchor);
    QFETCH(QSize, list);
    QFETCH(QRect, placed);
    ztest::LayerWindow window;
    auto* anchorWidget = new QWidget(window.root.get());
    anchorWidget->setGeometry(anchor);
    anchorWidget->show();
    QWidget* box = dialogLayerBox(list.width(), list.height());
    window.layer->showAttach(box, anchorWidget, {.alignment = AttachAlignment(alignment), .shift = shift});
    // The layer puts the list into a scroll area: the box's parent is the viewport, and the
    // viewport's parent the scroll area, whose rectangle is the one placed.
    auto* scroll = qobject_cast<QScrollArea*>(box->parentWidget()->parentWidget());
    QVERIFY(scroll);
    QCOMPARE(QRect(scroll->mapTo(window.root.get(), QPoint(0, 0)), scroll->size()), placed);
    // A list cut to its room scrolls to the rest.
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, placed.height() < list.height());
  }

  // Escape closes the newest entry that a click beside it would close, and
  // nothing else.
  void escapeClosesWhatAClickBesideWould_data() {
    QTest::addColumn<int>("kind");  // 0 dialog, 1 dialog a click beside keeps, 2 pop-up
    QTest::addColumn<bool>("closes");
    QTest::newRow("dialog") << 0 << true;
    QTest::newRow("dialog kept by its mask") << 1 << false;
    QTest::newRow("pop-up") << 2 << true;
  }
  void escapeClosesWhatAClickBesideWould() {
    QFETCH(int, kind);
    QFETCH(bool, closes);
    ztest::LayerWindow window;
    auto* anchor = new QWidget(window.root.get());
    anchor->setGeometry(100, 100, 80, 30);
    anchor->show();
    // A second dialog lies under the tested one, to show that a single Escape closes no more than
    // one entry.
    const QString under = window.layer->showDialog(dialogLayerBox(500, 400));
    QWidget* box = dialogLayerBox(200, 100);
    auto* field = new QLineEdit(box);  // Escape typed where the focus is
    const QString tag = kind == 2 ? window.layer->showAttach(box, anchor)
                                  : window.layer->showDialog(box, {.clickMaskDismiss = kind == 0});
    QVERIFY(window.waitSettled());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Sent to the focused field inside the entry, so the key must find its way from there to the
    // layer.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(window.waitSettled());
    QCOMPARE(window.layer->isOpen(tag), !closes);
    // Also holds when the top dialog refuses to close: Escape does not pass through it to the
    // dialog below.
    QVERIFY(window.layer->isOpen(under));
  }

  void loadingBoxIgnoresMaskAndOutlivesItsToast() {
    ztest::LayerWindow window;
    showLoadingLocalize("tips_saving");
    QVERIFY(window.layer->isOpen(kLoadingTag));
    QCOMPARE(window.layer->openContent(kLoadingTag)->size(), QSize(150, 150));
    window.click(QPoint(5, 5));
    QVERIFY(window.layer->isOpen(kLoadingTag));
    showToastLocalize("net error connectionTimeout");
    // The toast is newer, yet the untagged dismissal takes the loading box and leaves the message
    // to be read.
    dismissDialog();
    QVERIFY(!window.layer->isOpen(kLoadingTag));
    QCOMPARE(window.layer->openTags(LayerEntryKind::toast).size(), 1);
  }

  void entryGoesAfterItsAnimation() {
    ztest::LayerWindow window;
    QSignalSpy removed(window.layer, &DialogLayer::entryRemoved);
    // A set animation time gives the test a known span to measure.
    const QString tag = window.layer->showDialog(dialogLayerBox(100, 100), {.animationMs = 150});
    QElapsedTimer clock;
    clock.start();
    window.layer->dismiss();
    QVERIFY(!window.layer->isOpen(tag));
    // Already closed for isOpen, but still counted as shown while it fades.
    QCOMPARE(window.layer->shownCount(), 1);
    QVERIFY(removed.wait(2000));
    // 10 ms less than the animation, to allow for the rounding of timers.
    QVERIFY(clock.elapsed() >= 140);
    QCOMPARE(removed.first().first().toString(), tag);
    QCOMPARE(window.layer->shownCount(), 0);
  }

  void laterPageWidgetsStayUnder() {
    ztest::LayerWindow window;
    const QString tag = window.layer->showDialog(dialogLayerBox(100, 100));
    int clicks = 0;
    // A widget created later normally lies on top of its siblings, so the layer has to come back
    // above it, or the click below would reach the button.
    dialogLayerPageButton(window.root.get(), QRect(10, 10, 200, 60), &clicks);
    QCoreApplication::processEvents();
    window.click(QPoint(50, 30));
    QCOMPARE(clicks, 0);
    QVERIFY(!window.layer->isOpen(tag));
  }

  // No widget under the layer is painted through a graphics effect, while
  // entries open, stay or close: on a real screen an effect over a widget
  // tree (a scroll area above all) leaves it unpainted or stale. While an
  // entry fades, a picture of it stands in and the entry is masked off;
  // once open, the entry itself shows.
  void entriesPaintWithoutGraphicsEffects() {
    ztest::LayerWindow window;
    int clicks = 0;
    auto* anchor = dialogLayerPageButton(window.root.get(), QRect(100, 100, 80, 30), &clicks);
    // Counts the effects on every widget below the window, at any depth, so one set deep inside an
    // entry is found too.
    auto effects = [&window] {
      int n = 0;
      for (QWidget* w : window.root->findChildren<QWidget*>()) n += w->graphicsEffect() != nullptr;
      return n;
    };
    const QString dialog =
        window.layer->showDialog(publicDialogWidget(new QScrollArea, "tips", {.height = 300, .width = 400}));
    const QString list = dropDownlistDialog({}, anchor, {{1, "a", ""}, {1, "b", ""}}, {});
    showToastLocalize("tips");
    QCOMPARE(effects(), 0);
    QWidget* holder = window.layer->openContent(dialog)->parentWidget();
    QVERIFY(!holder->mask().isEmpty());
    // In Qt an empty mask means no mask at all, so a widget is hidden by a region that is not
    // empty but lies wholly outside its rectangle.
    QVERIFY(!holder->mask().intersects(holder->rect()));
    QVERIFY(window.waitSettled());
    QTRY_VERIFY(holder->mask().isEmpty());
    QVERIFY(window.layer->openContent(list)->parentWidget()->mask().isEmpty());
    QCOMPARE(effects(), 0);
    // The dialog's rounded corners are cut by a mask of its own.
    QWidget* frame = window.layer->openContent(dialog);
    // The corner point is cut away while the centre stays in, so the frame's mask shapes it and
    // does not hide it.
    QVERIFY(!frame->mask().contains(QPoint(0, 0)));
    QVERIFY(frame->mask().contains(frame->rect().center()));
    // The first call closes the list, which is the newest, and the second the dialog. The effects
    // are counted again while both are closing.
    window.layer->dismiss();
    window.layer->dismiss();
    QCOMPARE(effects(), 0);
    QTRY_VERIFY(window.layer->shownCount() <= 1);  // the toast keeps to its timer
  }

  // While its window is being shown there is nothing on screen to fade
  // from: the entry shows as it is, without a picture of it standing in
  // (taking one would lay the whole window out in the middle of its show).
  // Once the window is on screen, entries fade again.
  void noFadeBeforeTheWindowIsOnScreen() {
    QWidget root;
    root.resize(800, 600);
    DialogLayer* layer = DialogLayer::install(&root);
    root.show();
    // The test needs the moment between show() and the first exposure. A platform that exposes the
    // window within show() has no such moment, so the test is skipped there.
    if (root.windowHandle()->isExposed()) QSKIP("this platform exposes a window as it is shown");
    const QString first = layer->showDialog(dialogLayerBox(300, 200));
    // An empty mask means that the content itself is showing, with no picture in its place.
    QVERIFY(layer->openContent(first)->parentWidget()->mask().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&root, ::ztest::kWaitMs));
    // The same call after the exposure does fade, so its holder starts out masked off entirely.
    const QString second = layer->showDialog(dialogLayerBox(100, 100));
    const QRegion mask = layer->openContent(second)->parentWidget()->mask();
    QVERIFY(!mask.isEmpty());
    QVERIFY(!mask.intersects(layer->openContent(second)->parentWidget()->rect()));
  }

  void fontAlertIgnoresTheLayer() {
    ztest::LayerWindow window;
    showIOSDialog(window.root.get(), QColor(Qt::green));
    auto* alert = window.root->findChild<QWidget*>("iosAlert");
    QVERIFY(alert);
    showLoadingLocalize();
    // A dialog's content lies two levels below the window, so the grandparent is compared with the
    // alert. The lower index puts the alert under the loading box.
    QVERIFY(dialogLayerStackIndex(window.root.get(), alert) <
            dialogLayerStackIndex(window.root.get(),
                                  window.layer->openContent(kLoadingTag)->parentWidget()->parentWidget()));
    // The first call closes the loading box. The second finds no entry left and must not touch the
    // alert, which the layer does not manage.
    dismissDialog();
    dismissDialog();
    QTRY_COMPARE(window.layer->shownCount(), 0);
    QVERIFY(window.root->findChild<QWidget*>("iosAlert"));
    auto* action = alert->findChild<QWidget*>("iosAlertAction");
    QVERIFY(action);
    // The alert goes only through its own action, clicked here at its centre in window
    // coordinates.
    window.click(action->mapTo(window.root.get(), action->rect().center()));
    QTRY_VERIFY(!window.root->findChild<QWidget*>("iosAlert"));
  }
};

ZANTRO_TEST(DialogLayerTest)
#include "test_dialog_layer.moc"
