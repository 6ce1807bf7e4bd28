/*
 * Drives the print dialog as a user would, with clicks and typed keys in an offscreen window, and
 * checks its state, its widgets and the jobs it hands over. open() builds the services and shows
 * the dialog, tap() and typeAndEnter() act on it, and printAndWait() presses print and waits for
 * the outcome; pagesOf() then turns the recorded PDFs into pictures for decoding. The window, the
 * boxes and the printer list are made once in initTestCase and shared, so slots that print choose
 * their queue themselves, and cleanup() closes the dialogs between them.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_settings.h"
#include "app/l10n/global_messages.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"
#include "edit_state/edit_state_fixture.h"
#include "print_fixture.h"
#include "support/code_grid.h"
#include "support/controls_fixture.h"
#include "support/mute_print_server.h"
#include "support/pdf_oracle.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDir>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace print_panel_test {

using namespace print_fixture;

// A Code 128 on the left part of a 50 x 30 label, bound to column "code"
// when `bound`.
EditRibbonBaseModel code128(qint64 position, bool bound) {
  return print_fixture::code128(QRectF(2, 4, 24, 20), bound, position);
}

// Pages as drawn.
TemplateModel labelWith(const QList<EditRibbonBaseModel>& elements, double w = 50, double h = 30) {
  // At 90 the page is not turned, so what stands on the left of the label also stands on the left
  // of the printed page. The leftHeaviness checks depend on that.
  return labelOf(w, h, 90, elements, QStringLiteral("Shelf"));
}

QString decode(const QImage& picture) { return decodeCode128(picture); }

// Dark pixels in the left half less those in the right half: above 0 when
// the code stands on the left.
qint64 leftHeaviness(const QImage& picture) {
  // A pixel counts as dark below 128 of 255. With an odd width the middle column goes to the right
  // half: for a width of 5, columns 0 and 1 add and columns 2 to 4 subtract. White areas do not
  // count at all.
  qint64 balance = 0;
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (line[x] < 128) balance += x < grey.width() / 2 ? 1 : -1;
  }
  return balance;
}

// Has no model for any name, so the panel's runs have no printer resolution to take from a lookup.
class FixedModels : public PrinterModelLookup {
 public:
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString&) const override { return std::nullopt; }
};

// The print panel driven by clicks on its own controls, offscreen; runs go
// to a recording sink and their pages are read back with poppler and zxing.
class PrintPanelTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  std::unique_ptr<ztest::LayerWindow> window_;
  std::unique_ptr<estest::TempBoxes> boxes_;
  std::shared_ptr<print::PrinterList> printers_;
  FixedModels models_;

  // Without a sink the jobs go to the print server.
  print::PrintTemplateDialog* open(const TemplateModel& t, std::optional<ExcelRibbonModel> binding,
                                   std::shared_ptr<RecordingSink> sink, double maxPrintNum = 99) {
    // The callbacks capture the limit and the sink by value because the dialog keeps calling them
    // after open() has returned. The models go in as a plain pointer to a member of this test
    // object, so the dialog must not outlive it.
    print::PrintPanelServices services;
    services.printers = printers_;
    services.models = &models_;
    services.maxPrintNum = [maxPrintNum] { return maxPrintNum; };
    if (sink) services.sinkFor = [sink](const QString&) { return sink; };
    services.renderWorkers = 2;
    // Showing the dialog gives back a tag and not the widget, so the panel is looked up below the
    // content that the layer holds under this tag.
    const QString tag = print::showPrintTemplateDialog(t, std::move(binding), false, services);
    (void)window_->waitSettled();
    auto* panel = qobject_cast<print::PrintTemplateDialog*>(
        window_->layer->openContent(tag)->findChild<print::PrintTemplateDialog*>());
    return panel;
  }
  void closeAll() {
    while (!window_->layer->openTags(LayerEntryKind::dialog).isEmpty()) window_->layer->dismiss();
    (void)window_->waitSettled();
  }
  template <typename W>
  W* child(QWidget* panel, const char* name) {
    W* w = panel->findChild<W*>(QString::fromLatin1(name));
    // The warning names the missing widget in the log; without it a renamed object would show up
    // only as a null pointer in the caller.
    if (!w) qWarning("no %s", name);
    return w;
  }
  bool toastShows(const QString& key) const {
    // The toast's own text is the message key, not its English wording, so callers pass keys such
    // as printFailedRetry. This differs from shownText() elsewhere, which gives the translated
    // text.
    for (QWidget* w : window_->layer->openContents(LayerEntryKind::toast))
      if (auto* box = qobject_cast<ToastTextBox*>(w); box && box->textView()->text() == key) return true;
    return false;
  }
  static void tap(QWidget* w) {
    // A hidden control fails here instead of being clicked. QVERIFY returns from tap() alone: the
    // test is marked as failed, but the calling slot runs on.
    QVERIFY(w && w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  static void typeAndEnter(InputNumWidget* field, const QString& text) {
    QLineEdit* edit = field->qty()->field();
    edit->setFocus();
    // With the old text selected, the typed keys replace it instead of being added to it: "9"
    // typed over "1" gives 9, not 19 or 91. Return then completes the entry as a user would.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QList<QImage> pagesOf(const RecordingSink& sink) {
    QList<QImage> out;
    // Numbers the files so that each job of a run gets its own. The count starts again with every
    // call, which works because each page is turned into a picture as soon as its file is written.
    int n = 0;
    for (const QByteArray& pdf : sink.documents())
      out << ztest::pdfPage(ztest::writeBytes(dir_.path(), QStringLiteral("job%1.pdf").arg(++n), pdf), 1, 300);
    return out;
  }
  print::RunOutcome printAndWait(print::PrintTemplateDialog* panel) {
    // The spy has to exist before the click, or a quick run could end unseen.
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    tap(child<QWidget>(panel, "printButton"));
    // wait() reports only signals that arrive while it is waiting, so the run has to finish from
    // the event loop and not inside the click. After 60 s without a signal a default-built outcome
    // is returned, and the caller's checks decide what that means.
    if (!done.wait(60000)) return {};
    return done.at(0).at(0).value<print::RunOutcome>();
  }

 private slots:
  void initTestCase() {
    // The English texts, as a user sees them in the screenshot.
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    boxes_ = std::make_unique<estest::TempBoxes>();
    // Stands in for the query of the system's queues, so the list holds zlab on any machine. The
    // list is built here once, before a slot selects that queue. It takes a box from boxes_, which
    // must therefore be made first.
    printers_ = std::make_shared<print::PrinterList>(boxes_->kesto(), [](const std::atomic_bool&) -> print::QueueList {
      platform::PrinterEntry e;
      e.name = "zlab";
      e.url = "file:/dev/null";
      return QList<platform::PrinterEntry>{e};
    });
    ztest::runTask(printers_->build());
  }
  // Qt Test calls this after each slot and each data row, also when a check has ended the slot
  // early, so an open dialog does not reach the next one.
  void cleanup() { closeAll(); }

  void fixedTexts_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal width") << 62.5 << 40.0 << "62.5 x 40 mm";
    QTest::newRow("whole") << 50.0 << 30.0 << "50 x 30 mm";
    QTest::newRow("both decimals") << 12.25 << 7.5 << "12.25 x 7.5 mm";
  }
  void fixedTexts() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QString, text);
    QCOMPARE(print::labelSizeText(w, h), text);
    auto sink = std::make_shared<RecordingSink>();
    print::PrintTemplateDialog* panel = open(labelWith({}, w, h), std::nullopt, sink);
    QVERIFY(panel);
    // The colon fixes where the size starts: without it "150 x 30 mm" would also pass for "50 x 30
    // mm".
    QVERIFY(child<TextLocalize>(panel, "labelSizeText")->shownText().contains(":" + text));
  }

  void copiesLimits_data() {
    QTest::addColumn<double>("maxPrintNum");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("whole part") << 5.9 << qint64(5);
    QTest::newRow("below 1: one copy") << 0.0 << qint64(1);
    QTest::newRow("negative") << -3.0 << qint64(1);
    // NaN needs its own row: it compares false with every bound, and converting it to an integer
    // is undefined, so a plain clamp and cast would not be enough.
    QTest::newRow("not a number") << std::nan("") << qint64(1);
  }
  void copiesLimits() {
    QFETCH(double, maxPrintNum);
    QFETCH(qint64, limit);
    QCOMPARE(print::copiesLimit(maxPrintNum), limit);
  }

  // No serial number, no sheet: no range, no page bar; the print button
  // with the placeholder prints nothing; a queue and copies 3 (plus pressed
  // twice, then a typed 9 stops at the model's maximum 5) prints copies.
  void plainLabel() {
    auto sink = std::make_shared<RecordingSink>();
    // With this choice there is no queue to print to. The same open panel must later follow the
    // switch to zlab by showing its settings link, without being opened again.
    QVERIFY(printers_->updateCurrentPrint("PDF"));
    print::PrintTemplateDialog* panel = open(labelWith({code128(0, false)}), std::nullopt, sink, 5);
    QVERIFY(panel);
    QVERIFY(!panel->rangeSectionShown());
    QVERIFY(!child<QWidget>(panel, "rangeSection")->isVisible());
    QVERIFY(!child<QWidget>(panel, "pageBar")->isVisible());
    QVERIFY(!child<QWidget>(panel, "printerSettingsLink")->isVisible());
    // Called directly and not through the button, so the checks that follow show that it returned
    // without starting a run.
    panel->printImage();
    QVERIFY(!panel->isPrinting());
    QVERIFY(sink->documents().isEmpty());

    QVERIFY(printers_->updateCurrentPrint("zlab"));
    QVERIFY(child<QWidget>(panel, "printerSettingsLink")->isVisible());
    InputNumWidget* copies = child<InputNumWidget>(panel, "copiesInput");
    typeAndEnter(copies, "9");
    // state().page holds the number of copies; the page on show is state().index. The typed 9 is
    // cut to the maximum of 5 that was passed to open().
    QCOMPARE(panel->pages().state().page, qint64(5));
    // Going back to 1 gives the two clicks a known start: 1, 2, 3.
    typeAndEnter(copies, "1");
    tap(copies->qty()->plusButton());
    tap(copies->qty()->plusButton());
    QCOMPARE(panel->pages().state().page, qint64(3));
    QVERIFY(!child<QWidget>(panel, "pageBar")->isVisible());  // nothing changes page by page
    const print::RunOutcome outcome = printAndWait(panel);
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    QCOMPARE(sink->documents().size(), 3);
    // currentIndex counts the jobs handed over, so it ends at the number of copies.
    QCOMPARE(panel->pages().state().currentIndex, qint64(3));
    for (const QImage& page : pagesOf(*sink)) QCOMPARE(decode(page), QStringLiteral("7"));
  }

  // A serial number: the page bar comes with copies above 1 and steps the
  // preview through the copies' numbers.
  void serialPages() {
    auto sink = std::make_shared<RecordingSink>();
    print::PrintTemplateDialog* panel = open(labelWith({serialElement(0)}), std::nullopt, sink);
    QVERIFY(panel);
    QVERIFY(!child<QWidget>(panel, "pageBar")->isVisible());
    InputNumWidget* copies = child<InputNumWidget>(panel, "copiesInput");
    typeAndEnter(copies, "3");
    QVERIFY(child<QWidget>(panel, "pageBar")->isVisible());
    QCOMPARE(child<TextLocalize>(panel, "pageText")->shownText(), QStringLiteral("1 / 3"));
    // pagePicture() counts from 1, like the page text. Comparing whole pictures shows that the
    // preview itself changed, not only the text beside it.
    QCOMPARE(panel->preview()->shownPicture(), panel->pagePicture(1));
    tap(child<QWidget>(panel, "pageNext"));
    QCOMPARE(child<TextLocalize>(panel, "pageText")->shownText(), QStringLiteral("2 / 3"));
    QCOMPARE(panel->preview()->shownPicture(), panel->pagePicture(2));
    tap(child<QWidget>(panel, "pageLast"));
    QCOMPARE(panel->pages().state().index, qint64(3));
    tap(child<QWidget>(panel, "pageNext"));  // stays on the last page
    QCOMPARE(panel->pages().state().index, qint64(3));
    // From page 3 this goes to 2, so the step to the first page still has something to do.
    tap(child<QWidget>(panel, "pagePrevious"));
    tap(child<QWidget>(panel, "pageFirst"));
    QCOMPARE(panel->pages().state().index, qint64(1));
  }

  // Five bound rows: range section and page bar at once; the custom range
  // 2 - 4 with copies 2 prints rows 2, 3, 4, 2, 3, 4; mirror flips the
  // preview and the pages.
  void boundRowsRangeAndMirror() {
    auto sink = std::make_shared<RecordingSink>();
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    print::PrintTemplateDialog* panel = open(labelWith({sheetElement(0), code128(1, true)}), bindingOf(5), sink);
    QVERIFY(panel);
    QVERIFY(child<QWidget>(panel, "rangeSection")->isVisible());
    QVERIFY(child<QWidget>(panel, "pageBar")->isVisible());
    QCOMPARE(child<TextLocalize>(panel, "pageText")->shownText(), QStringLiteral("1 / 5"));
    // At 8 dots per mm a 50 x 30 label is 400 x 240, so this size doubles both sides and keeps the
    // ratio, which gives the reader wider bars. Row n of the bound sheet decodes as the number n.
    QCOMPARE(decode(panel->preview()->shownPicture().scaled(800, 480)), QStringLiteral("1"));
    tap(child<QWidget>(panel, "pageNext"));
    QCOMPARE(decode(panel->preview()->shownPicture().scaled(800, 480)), QStringLiteral("2"));
    {
      // Climbs from the panel to the dialog around it so that the picture includes the frame. If
      // no such parent exists the climb ends at the topmost widget.
      QWidget* frame = panel;
      while (frame->parentWidget() && !qobject_cast<PublicDialogWidget*>(frame)) frame = frame->parentWidget();
      QTemporaryDir scratch;
      // The picture is kept only when the variable names a directory. Otherwise it goes to a
      // temporary one that is removed at the end of this block, and the check still covers
      // grabbing and saving.
      const QString dir = qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")
                              ? qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR")
                              : scratch.path();
      QVERIFY(frame->grab().save(dir + "/print_panel.png"));
    }

    tap(child<InputNumWidget>(panel, "copiesInput")->qty()->plusButton());
    QCOMPARE(panel->pages().state().page, qint64(2));
    typeAndEnter(child<InputNumWidget>(panel, "rangeStart"), "2");
    typeAndEnter(child<InputNumWidget>(panel, "rangeEnd"), "4");
    // Both bounds are typed before the custom range is chosen, so choosing it must take them over
    // from the fields.
    tap(child<QWidget>(panel, "range_customRange"));
    QCOMPARE(panel->pages().state().printRangeType, PrintRangeType::custom);
    // The range lists each row once. Copies are not multiplied in here; the run repeats the list,
    // so 3 rows and 2 copies make 6 jobs.
    QCOMPARE(panel->pages().getPrintRange(), (QList<qint64>{2, 3, 4}));

    const QImage unmirrored = panel->preview()->shownPicture();
    QVERIFY(leftHeaviness(unmirrored) > 0);
    tap(child<QWidget>(panel, "mirrorSwitch"));
    QVERIFY(panel->printMirror());
    QVERIFY(leftHeaviness(panel->preview()->shownPicture()) < 0);

    const print::RunOutcome outcome = printAndWait(panel);
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    QStringList codes;
    const QList<QImage> pages = pagesOf(*sink);
    for (const QImage& page : pages) {
      // Turns the page back before decoding. Code 128 is made to be read from either end, so the
      // decoded text alone says little about the flip; the side on which the bars stand settles
      // it.
      codes << decode(page.mirrored(true, false));
      QVERIFY(leftHeaviness(page) < 0);  // the code stands on the right
    }
    QCOMPARE(codes, (QStringList{"2", "3", "4", "2", "3", "4"}));

    // The run ends on its last page; mirror off shows it unflipped.
    QCOMPARE(panel->pages().state().index, qint64(4));
    tap(child<QWidget>(panel, "mirrorSwitch"));
    QVERIFY(!panel->printMirror());
    QCOMPARE(panel->preview()->shownPicture(), panel->pagePicture(4));
    QVERIFY(leftHeaviness(panel->preview()->shownPicture()) > 0);
    tap(child<QWidget>(panel, "range_all"));
    QCOMPARE(panel->pages().getPrintRange(), (QList<qint64>{1, 2, 3, 4, 5}));
    // New copies reset the range to every row: the fields show it.
    tap(child<InputNumWidget>(panel, "copiesInput")->qty()->plusButton());
    // The fields held 2 and 4 from the custom range, so 1 and 5 can only come from the reset.
    QCOMPARE(child<InputNumWidget>(panel, "rangeStart")->qty()->text(), QStringLiteral("1"));
    QCOMPARE(child<InputNumWidget>(panel, "rangeEnd")->qty()->text(), QStringLiteral("5"));
  }

  // The label keeps its aspect in the preview, centred, whatever its
  // shape; the painted label fills exactly that box.
  void previewKeepsTheAspect_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::newRow("5 x 5") << 5.0 << 5.0;
    QTest::newRow("50 x 30") << 50.0 << 30.0;
    QTest::newRow("30 x 50") << 30.0 << 50.0;
    QTest::newRow("100 x 20") << 100.0 << 20.0;
  }
  void previewKeepsTheAspect() {
    QFETCH(double, w);
    QFETCH(double, h);
    print::PrintTemplateDialog* panel =
        open(labelWith({code128(0, false)}, w, h), std::nullopt, std::make_shared<RecordingSink>());
    QVERIFY(panel);
    print::PrintPreview* preview = panel->preview();
    const QRect box = preview->pictureRect();
    QVERIFY(!box.isEmpty());
    QVERIFY(QRect(QPoint(), preview->size()).contains(box));
    // Enlarged by the preview's scale, or shrunk until it fits.
    const QSizeF dots(preview->shownPicture().size());
    // The factor comes from the picture's size in dots. Above 1 the box has that enlarged width
    // unless the preview's height stops it first; otherwise one of its sides must reach the
    // preview's edge.
    const double scale = print::PrintPreview::scaleFor(dots);
    if (scale > 1)
      QVERIFY(qAbs(box.width() - dots.width() * scale) <= 1 || box.height() >= preview->height() - 1);
    else
      QVERIFY(box.width() >= preview->width() - 1 || box.height() >= preview->height() - 1);
    // Height must follow from width within one pixel of rounding: a 100 x 20 label in a box 500
    // wide has to be 100 high.
    QVERIFY2(qAbs(box.height() - box.width() * h / w) <= 1.0,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    // QRect::right() is the last column inside the box, hence the extra 1. A box of 80 at left 10
    // in a preview of 100 has right() 89 and a right margin of 100 - 89 - 1 = 10.
    QVERIFY(qAbs(box.left() - (preview->width() - box.right() - 1)) <= 1);
    QVERIFY(qAbs(box.top() - (preview->height() - box.bottom() - 1)) <= 1);

    // A black label of the same size paints exactly that box.
    QImage black(preview->shownPicture().size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    preview->setPicture(black, false);
    QImage shown(preview->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    preview->render(&shown);
    // Grows from an empty rectangle to the bounds of all dark pixels. The comparison is exact, so
    // anything else the preview painted darker than 128 outside the box would fail it too.
    QRect dark;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (qGray(shown.pixel(x, y)) < 128) dark |= QRect(x, y, 1, 1);
    QCOMPARE(dark, box);
  }

  // After a run the preview shows the run's last page.
  void runEndsOnTheLastPage() {
    auto sink = std::make_shared<RecordingSink>();
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    print::PrintTemplateDialog* panel = open(labelWith({serialElement(0)}), std::nullopt, sink);
    // One job per copy, each with its own serial number, so the last page differs from the first
    // and the pictures can tell them apart.
    typeAndEnter(child<InputNumWidget>(panel, "copiesInput"), "5");
    QCOMPARE(child<TextLocalize>(panel, "pageText")->shownText(), QStringLiteral("1 / 5"));
    const print::RunOutcome outcome = printAndWait(panel);
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    QCOMPARE(sink->documents().size(), 5);
    QCOMPARE(panel->pages().state().index, qint64(5));
    QCOMPARE(child<TextLocalize>(panel, "pageText")->shownText(), QStringLiteral("5 / 5"));
    QCOMPARE(panel->preview()->shownPicture(), panel->pagePicture(5));
  }

  // A print server that takes the job and says nothing: the run ends after
  // the setting's time limit, the notice comes with the cause under the
  // print button. A cancel ends such a run at once under a long limit.
  void silentServerEndsTheRun() {
    ztest::MutePrintServer server{ztest::MutePrintServer::Mode::silent};
    QVERIFY(server.isListening());
    ztest::MutePrintServer::Scope scope(server.address());
    // A copy of the settings, so the changed limit goes into a second object and the first can be
    // put back whole.
    const AppSettings before = AppSettings::instance();
    AppSettings limited = before;
    limited.setValue(AppSettings::Key::printServerTimeoutMs, QStringLiteral("300"));
    AppSettings::setInstance(limited);
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    // The null sink sends the run through the real printing path, which the scope above has
    // pointed at the silent server.
    print::PrintTemplateDialog* panel = open(labelWith({code128(0, false)}), std::nullopt, nullptr);
    QVERIFY(panel);
    const print::RunOutcome outcome = printAndWait(panel);
    // Put back before the outcome is checked, because a failed check leaves the slot at once and
    // would carry the 300 ms limit into later slots.
    AppSettings::setInstance(before);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.canceled);
    QVERIFY(outcome.failure);
    QCOMPARE(outcome.failure->kind, print::FailureKind::serverSilent);
    QCOMPARE(panel->runStatus(), QStringLiteral("Network Error. Please Refresh and Try Again."));
    QVERIFY(child<QWidget>(panel, "printRunStatus")->isVisible());
    QVERIFY(toastShows(QStringLiteral("printFailedRetry")));
    QVERIFY(server.bytesReceived() > 0);

    // The default limit (15 s) holds the next run; the progress box's
    // cancel ends it while the server is still silent.
    const qint64 heard = server.bytesReceived();
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    tap(child<QWidget>(panel, "printButton"));
    // Cancels only once the server has received part of the new job; an earlier cancel could end
    // the run before it was ever waiting for an answer.
    QTRY_VERIFY_WITH_TIMEOUT(server.bytesReceived() > heard, 10000);
    QWidget* box = window_->layer->openContent(QString::fromLatin1(print::kPrintProgressTag));
    QVERIFY(box);
    tap(box->findChild<QWidget*>(QStringLiteral("printCancel")));
    // 12 s is less than the 15 s limit, and the canceled flag below tells a cancel from a run that
    // timed out.
    QVERIFY(done.wait(12000));
    const print::RunOutcome canceled = done.at(0).at(0).value<print::RunOutcome>();
    QVERIFY(canceled.canceled);
    QVERIFY(!canceled.ok);
    // A cancel is not shown as a failure, and the network error left by the first run has to be
    // gone as well.
    QCOMPARE(panel->runStatus(), QString());
  }

  // Each way a run fails, as the panel shows it: the notice, and under the
  // print button the catalog text of the failure's kind (in English here)
  // with the queue or the code after it.
  void failureShown_data() {
    QTest::addColumn<int>("ippStatus");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<qint64>("rotation");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no such queue") << 0x0406 << false << qint64(90) << "Please select a device: zlab";
    QTest::newRow("queue takes no jobs") << 0x0506 << false << qint64(90) << "Printing failed, please try again: zlab";
    QTest::newRow("other refusal") << 0x0500 << false << qint64(90) << "Printing failed, please try again: zlab";
    QTest::newRow("server unreachable") << 0x0503 << false << qint64(90)
                                        << "Network Error. Please Refresh and Try Again.";
    QTest::newRow("server silent") << 0 << true << qint64(90) << "Network Error. Please Refresh and Try Again.";
    // This row fails on the direction itself, since turnForFeed gives no page for 45. The shown
    // text therefore names the angle and not the queue, whatever the sink would have answered.
    QTest::newRow("unknown output direction") << 0 << false << qint64(45) << "Paper Output Direction: 45";
  }
  void failureShown() {
    QFETCH(int, ippStatus);
    QFETCH(bool, timedOut);
    QFETCH(qint64, rotation);
    QFETCH(QString, shown);
    // Answers each job with the row's failure and records nothing. Its args carry wording that
    // appears in none of the expected texts, so a panel that passed the server's message straight
    // through would fail the comparison.
    class Answering : public RecordingSink {
     public:
      Answering(int status, bool silent) : status_(status), silent_(silent) {}
      platform::PrintJobResult submit(const QByteArray&, const QSizeF&) override {
        using platform::PrintServiceFailure;
        return platform::PrintJobFailure{.kind = silent_ ? PrintServiceFailure::timedOut : PrintServiceFailure::refused,
                                         .args = {"the server's own words"},
                                         .ippStatus = status_};
      }

     private:
      int status_;
      bool silent_;
    };
    auto sink = std::make_shared<Answering>(ippStatus, timedOut);
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    print::PrintTemplateDialog* panel =
        open(labelOf(50, 30, rotation, {code128(0, false)}, QStringLiteral("Shelf")), std::nullopt, sink);
    QVERIFY(panel);
    // Empty before the run, so the text found afterwards belongs to this run.
    QCOMPARE(panel->runStatus(), QString());
    const print::RunOutcome outcome = printAndWait(panel);
    QVERIFY(!outcome.ok);
    QVERIFY(!outcome.canceled);
    QCOMPARE(outcome.handedOver, qint64(0));
    QCOMPARE(panel->runStatus(), shown);
    QVERIFY(child<QWidget>(panel, "printRunStatus")->isVisible());
    QVERIFY(toastShows(QStringLiteral("printFailedRetry")));
  }

  // A job the sink refuses stops the run: not a success, the count handed
  // over so far, the box closed.
  void refusedJobStops() {
    class Refusing : public RecordingSink {
     public:
      platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF& mm) override {
        // The first job is recorded by the base class and the second is refused. The count comes
        // from the recorded documents, so the first call has to reach RecordingSink::submit or the
        // refusal would never come.
        if (documents().size() == 1) {
          return platform::PrintJobFailure{
              .kind = platform::PrintServiceFailure::refused, .args = {"refused"}, .ippStatus = 0x0500};
        }
        return RecordingSink::submit(pdf, mm);
      }
    };
    auto sink = std::make_shared<Refusing>();
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    print::PrintTemplateDialog* panel = open(labelWith({serialElement(0)}), std::nullopt, sink);
    typeAndEnter(child<InputNumWidget>(panel, "copiesInput"), "4");
    const print::RunOutcome outcome = printAndWait(panel);
    QVERIFY(!outcome.ok);
    // Of 4 copies one was accepted; the refused job is not counted, and the page state stops at
    // the same number as the outcome.
    QCOMPARE(outcome.handedOver, qint64(1));
    QCOMPARE(panel->pages().state().currentIndex, qint64(1));
    QVERIFY(!window_->layer->isOpen(QString::fromLatin1(print::kPrintProgressTag)));
  }

  // A label with codes in error: the print button first shows the warning
  // naming each of them and why; its cancel and its close cross send no
  // job, going on prints the placeholder, which no reader decodes.
  void warningBeforePrinting_data() {
    QTest::addColumn<QString>("stopBy");
    QTest::newRow("cancel") << QString::fromLatin1(kCustomDialogCancelName);
    QTest::newRow("close cross") << QString::fromLatin1(kPublicDialogCloseName);
  }
  void warningBeforePrinting() {
    QFETCH(QString, stopBy);
    BarcodeRibbonModel ean = makeBarcodeModel();
    ean.x = 2, ean.y = 4, ean.width = 30, ean.height = 10;
    ean.encodingType = value(BarcodeEncodingType::ean13);
    // The last digit is wrong on purpose. For 590123412345 the sum is 17 + 3 * 22 = 83, so the
    // check digit would be 7 and not 8.
    ean.content = "5901234123458";
    BarcodeRibbonModel narrow = makeBarcodeModel();
    // Thirteen characters on 2 mm leave too little room for the bars. The element still lies
    // within the 50 x 30 label, so its width is what the warning must give as the reason.
    narrow.x = 0.5, narrow.y = 18, narrow.width = 2, narrow.height = 8;
    narrow.content = "1234567890123";
    EditRibbonBaseModel first = ribbonTransformTool().getRibbonBaseModel(ean);
    EditRibbonBaseModel second = ribbonTransformTool().getRibbonBaseModel(narrow);
    first.tag = 1, second.tag = 2, second.position = 1;
    auto sink = std::make_shared<RecordingSink>();
    QVERIFY(printers_->updateCurrentPrint("zlab"));
    print::PrintTemplateDialog* panel = open(labelWith({first, second}), std::nullopt, sink);
    QVERIFY(panel);
    // Looks the warning up afresh on each call and gives null while it is not open. A stored
    // pointer would not do, because the warning is closed and opened again during the slot.
    const auto warning = [&]() -> QWidget* {
      return window_->layer->openContent(QString::fromLatin1(print::kCodeWarningTag));
    };
    QVERIFY(!warning());
    tap(child<QWidget>(panel, "printButton"));
    QTRY_VERIFY_WITH_TIMEOUT(warning() != nullptr, 20000);
    QVERIFY(window_->waitSettled());
    const QString text = warning()->findChild<TextLocalize*>("codeWarningText")->shownText();
    QVERIFY2(text.contains(QStringLiteral("Barcode \u00AB5901234123458\u00BB: 编码错误 请检查")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Barcode \u00AB1234567890123\u00BB: 编码错误 请检查 (2.0 x 8.0 mm <")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Content outside the template area will not be printed")), qPrintable(text));
    // One line break means two lines, one for each faulty code.
    QCOMPARE(text.count(QLatin1Char('\n')), qsizetype(1));
    // The panel already counts as printing while the warning waits for an answer, although no job
    // has been sent.
    QVERIFY(panel->isPrinting());
    tap(warning()->findChild<QWidget*>(stopBy));
    QTRY_VERIFY_WITH_TIMEOUT(!warning(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isPrinting(), 20000);
    // Stopping at the warning leaves no outcome at all, which differs from a canceled run: that
    // one reports an outcome with its canceled flag set.
    QVERIFY(!panel->lastOutcome());
    QVERIFY(sink->documents().isEmpty());

    // printAndWait() would not do here: it would sit waiting for the end of a run that goes on
    // only after the warning is answered.
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    tap(child<QWidget>(panel, "printButton"));
    QTRY_VERIFY_WITH_TIMEOUT(warning() != nullptr, 20000);
    QVERIFY(window_->waitSettled());
    tap(warning()->findChild<QWidget*>(QString::fromLatin1(kCustomDialogOkName)));
    QVERIFY(done.wait(60000));
    const print::RunOutcome outcome = done.at(0).at(0).value<print::RunOutcome>();
    QVERIFY2(outcome.ok, qPrintable(print_fixture::why(outcome.failure)));
    QCOMPARE(sink->documents().size(), 1);
    const QList<QImage> pages = pagesOf(*sink);
    // Comes before the readers because they would find nothing in a missing page either, and the
    // last check would pass without a placeholder having been printed.
    QVERIFY(!pages.value(0).isNull());
    QCOMPARE(ztest::readersFind(pages.value(0), dir_.path()), QStringList());
  }
};

// Stands inside the namespace so that the class can be named without a qualifier. The moc file is
// included after the namespace is closed, since the code it holds names the namespace itself.
ZANTRO_TEST(PrintPanelTest)

}  // namespace print_panel_test

#include "test_print_panel.moc"
