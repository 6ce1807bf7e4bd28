/*
 * Checks what the editor's side panel shows for a selection and how its tips page behaves. open()
 * builds one board with two texts, a barcode and a spreadsheet, tags 0 to 3, and a host for it;
 * tests then change the selection or click and look at the host's widgets. Panel factories come
 * from a shared registry, which scoped objects change for a while and then put back. Replaced
 * widgets are deleted later, so flushDeletes() runs before they are counted or looked up again.
 */
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/pages/edit/chrome/help_tips.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "chrome_fixture.h"
#include "support/test_registry.h"

#include <QLabel>

using namespace estest;
using namespace chtest;

// One host at a time lives in host_: open() replaces it and cleanup() drops it, so tests do not
// delete it themselves.
class PanelHostTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  PanelHostTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    // The host goes first, together with its pending deletes, while the scope and its board still
    // exist; endScope() comes last.
    host_.reset();
    flushDeletes();
    // Tests register their own locals by plain pointer. Clearing them in cleanup() also covers a
    // test that stopped at a failed check.
    editorServices().setPictures(nullptr);
    EditGlobalScope::instance().setPrinterModels(nullptr);
    endScope();
  }

  // Which panel stands for which selection; text and the spreadsheet have
  // the test's panels, the barcode none.
  void panelChoice_data() {
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("panel");
    QTest::newRow("nothing") << QList<qint64>{} << int(RibbonToolHost::Shown::help) << "learningPanel";
    // The expected name is made by the factory below from tag and device, so panel:1:P1 also shows
    // that the context carried the right element.
    QTest::newRow("one text") << QList<qint64>{1} << int(RibbonToolHost::Shown::panel) << "panel:1:P1";
    QTest::newRow("two texts") << QList<qint64>{0, 1} << int(RibbonToolHost::Shown::help) << "learningPanel";
    // A single element without a panel gives an empty page, whereas none or several selected give
    // the tips.
    QTest::newRow("barcode, no panel registered")
        << QList<qint64>{2} << int(RibbonToolHost::Shown::empty) << "emptyPanel";
    QTest::newRow("spreadsheet, even when registered")
        << QList<qint64>{3} << int(RibbonToolHost::Shown::empty) << "emptyPanel";
  }
  void panelChoice() {
    QFETCH(QList<qint64>, selected);
    QFETCH(int, shown);
    QFETCH(QString, panel);
    QList<RibbonPanelContext> contexts;
    auto factory = [&contexts](const RibbonPanelContext& c) {
      contexts << c;
      auto* w = new QWidget;
      w->setObjectName(QStringLiteral("panel:%1:%2").arg(c.ribbon->tag()).arg(c.device));
      return w;
    };
    ScopedRibbonPanel text(RibbonType::text, factory);
    ScopedRibbonPanel sheet(RibbonType::excel, factory);
    // A null factory hides whatever panel the barcode has of its own, so the row does not depend
    // on what is registered.
    ScopedRibbonPanel noBarcodePanel(RibbonType::barcode, nullptr);
    OpenBoard& board = open();
    for (qint64 tag : selected) QVERIFY(board.allRibbon()->getTapRibbon(tag));
    selectTags(board, selected);
    flushDeletes();
    QCOMPARE(int(host_->shown()), shown);
    QCOMPARE(host_->currentPanel()->objectName(), panel);
    QCOMPARE(host_->findChildren<QWidget*>(panel).size(), 1);  // the old panel went
    if (!contexts.isEmpty()) {
      QCOMPARE(contexts.last().allRibbon, board.allRibbon());
      QCOMPARE(contexts.last().localUUID, board.templateModel().localUUID);
      QVERIFY(contexts.last().importExcel);
    }
  }

  void deletingTheSelectedElementBringsTheTipsBack() {
    ScopedRibbonPanel text(RibbonType::text, [](const RibbonPanelContext&) { return new QWidget; });
    OpenBoard& board = open();
    selectTags(board, {1});
    QCOMPARE(host_->shown(), RibbonToolHost::Shown::panel);
    // The selection is not touched here: removing the element alone has to bring the host back
    // from the panel.
    board.allRibbon()->deleteRibbon({1});
    QCOMPARE(host_->shown(), RibbonToolHost::Shown::help);
  }

  // A stand-in panel goes and the kind's own comes back; a kind left
  // without a panel for a while gets its own back too.
  void registrationIsRestored() {
    using Factory = QWidget* (*)(const RibbonPanelContext&);
    RibbonPanelRegistry& r = RibbonPanelRegistry::instance();
    // The kind's own panel function, or null for any other factory.
    const auto lineFactory = [&r]() -> Factory {
      const RibbonPanelFactory f = r.find(RibbonType::line);
      const Factory* own = f.target<Factory>();
      return own ? *own : nullptr;
    };
    const Factory line = lineFactory();
    QVERIFY(line);
    {
      ScopedRibbonPanel outer(RibbonType::line, [](const RibbonPanelContext&) { return new QWidget; });
      QVERIFY(r.find(RibbonType::line));
      QVERIFY(!lineFactory());
    }
    QVERIFY(lineFactory() == line);
    {
      ScopedRibbonPanel none(RibbonType::line, nullptr);
      QVERIFY(!r.find(RibbonType::line));
    }
    QVERIFY(lineFactory() == line);
  }

  void importActionWaits100ms() {
    // Stands in for the spreadsheet service: only the import dialog is counted, the other calls
    // are empty.
    struct Sheet final : EditorSpreadsheet {
      int imports = 0;
      void checkNeedUnbindExcel(OpenBoard&, const QList<RibbonType>&) override {}
      void indexFirst(OpenBoard&) override {}
      void showImportExcelDialog(OpenBoard&) override { ++imports; }
      QWidget* excelTopToolBar(OpenBoard&) override { return nullptr; }
      QWidget* excelToolButton(OpenBoard&, const QString&, const QString&) override { return nullptr; }
    } sheet;
    editorServices().setSpreadsheet(&sheet);
    OpenBoard& board = open();
    // The context is taken straight from the host, so the import action runs without a selection
    // or a panel.
    host_->contextFor(board.allRibbon()->getTapRibbon(1)).importExcel();
    // One millisecond short of the delay nothing may have happened; the hundredth opens the
    // dialog, once.
    clock_->advance(99);
    QCOMPARE(sheet.imports, 0);
    clock_->advance(1);
    QCOMPARE(sheet.imports, 1);
    editorServices().setSpreadsheet(nullptr);
  }

  // Tips: a full round of Next by real clicks, and the tips start again
  // when the panel comes back.
  void nextWrapsAndRestarts() {
    ScopedRibbonPanel text(RibbonType::text, [](const RibbonPanelContext&) { return new QWidget; });
    OpenBoard& board = open();
    auto* tips = child<EditLearningWidget>(host_.get(), "EditLearningWidget");
    QVERIFY(tips);
    QCOMPARE(tips->shownTip().contains("Double-click to enter content"), true);
    // 22 clicks lead from tip 1 to tip 23, the last one.
    for (int i = 1; i < 23; ++i) click(child(host_.get(), "button_next"));
    QCOMPARE(tips->helpVM().state(), QStringLiteral("editor_helpTips23"));
    QVERIFY(tips->shownTip().contains("PDF Generator"));
    click(child(host_.get(), "button_next"));
    QCOMPARE(tips->helpVM().state(), QStringLiteral("editor_helpTips1"));
    // Leaves the tips on the second one, so that index 0 after the return can only come from a
    // restart.
    click(child(host_.get(), "button_next"));
    selectTags(board, {1});
    flushDeletes();
    board.selection()->cancelTap();
    // The earlier pointer must not be used past flushDeletes(): the page was replaced and has to
    // be looked up again.
    tips = child<EditLearningWidget>(host_.get(), "EditLearningWidget");
    QCOMPARE(tips->helpVM().index(), 0);
  }

  void spans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");  // "b:" blue, "k:" black
    QTest::newRow("none") << "Content outside" << QStringList{"k:Content outside"};
    QTest::newRow("two") << "[Ctrl + C] and [Ctrl + V] can"
                         << QStringList{"b:[Ctrl + C]", "k: and ", "b:[Ctrl + V]", "k: can"};
    // The first closing bracket ends the run, so [x] is blue and the later ] stays in the black
    // text.
    QTest::newRow("shortest") << "a [x] b] c" << QStringList{"k:a ", "b:[x]", "k: b] c"};
    // A pair broken by a new line is not a run, yet the search goes on and finds [c].
    QTest::newRow("no line break inside") << "[a\nb] [c]" << QStringList{"k:[a\nb] ", "b:[c]"};
    QTest::newRow("at the end") << "hold [Ctrl]" << QStringList{"k:hold ", "b:[Ctrl]"};
  }
  void spans() {
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    QStringList got;
    for (const TipSpan& s : buildTextSpans(text)) got << (s.color == QColor(Qt::black) ? "k:" : "b:") + s.text;
    QCOMPARE(got, runs);
  }

  void backgroundBlockOnlyForColourPrinters_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("bg");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("mono") << "P1" << "" << QStringList{};
    QTest::newRow("colour, none") << "C1" << "" << QStringList{"bg:add"};
    QTest::newRow("colour, with one") << "C1"
                                      << "bg.png" << QStringList{"bg:button_clean", "bg:changeImage", "bg:crop"};
  }
  void backgroundBlockOnlyForColourPrinters() {
    QFETCH(QString, device);
    QFETCH(QString, bg);
    QFETCH(QStringList, buttons);
    ColourPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    OpenBoard& board = open(device, bg);
    auto* tips = child<EditLearningWidget>(host_.get(), "EditLearningWidget");
    QCOMPARE(tips->showsBackgroundBlock(), device == "C1");
    QStringList found;
    // isVisibleTo() leaves out buttons hidden within the host, whether or not the host itself is
    // on screen. The comparison minds the order, so rows list the names as findChildren() gives
    // them.
    for (QWidget* w : host_->findChildren<QWidget*>())
      if (w->objectName().startsWith("bg:") && w->isVisibleTo(host_.get())) found << w->objectName();
    QCOMPARE(found, buttons);
    Q_UNUSED(board);
  }

  void clearThenUndoRestoresTheBackground() {
    ColourPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    OpenBoard& board = open("C1", "bg.png");
    click(child(host_.get(), "bg:button_clean"));
    // The state changes at once; the undo step follows only after the clock has moved.
    QCOMPARE(board.getLastState().bgColorImgStr, QString());
    clock_->advance(1);
    flushDeletes();
    QVERIFY(child(host_.get(), "bg:add"));
    QVERIFY(board.record()->hasUndo());
    editorBoards().redoAndUndo(true);
    QCOMPARE(board.getLastState().bgColorImgStr, QStringLiteral("bg.png"));
  }

  // Add: pick, crop at the label's ratio, the cropped copy goes into the
  // template folder under a free name; one undo step carries it.
  void addBackgroundCopiesTheCropIntoTheFolder() {
    ColourPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    RecordingPictures pictures;
    editorServices().setPictures(&pictures);
    TempBoxes boxes;
    OpenBoard& board = open("C1", "");
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    // The path lends only its name, the bytes are the picture. preview.png is a name the template
    // folder keeps for itself, so the copy becomes preview(1).png.
    pictures.nextImage = ImageToolData::ofPath("/elsewhere/preview.png", png);
    pictures.nextImage->width = 8;
    pictures.nextImage->height = 4;
    click(child(host_.get(), "bg:add"));
    QVERIFY(advanceUntil([&] { return bool(pictures.lastCrop); }));
    // The ratio comes from the label's 40 by 30 mm; the picture's own 8 by 4 would give 2.
    QCOMPARE(pictures.cropRatio, 40.0 / 30.0);
    const QString folder = board.templateViewModel()->getDirPath().value();
    // The picked file never replaces the template's own preview.
    QVERIFY(!QFile::exists(QDir(folder).filePath("preview.png")));
    QVERIFY(QFile::exists(QDir(folder).filePath("preview(1).png")));
    QTemporaryDir cropDir;
    const QString cropped = cropDir.filePath("crop.png");
    QVERIFY(image.save(cropped));
    // With crop.png occupied, the copy has to take the next free name, crop(1).png.
    QFile::copy(cropped, QDir(folder).filePath("crop.png"));  // a name already taken
    // Calling the stored callback plays the part of the user finishing the crop.
    pictures.lastCrop(cropped);
    QVERIFY(advanceUntil([&] { return !board.getLastState().bgColorImgStr.isEmpty(); }));
    QCOMPARE(board.getLastState().bgColorImgStr, QDir(folder).filePath("crop(1).png"));
    QVERIFY(advanceUntil([&] { return board.record()->hasUndo(); }));
  }

 private:
  OpenBoard& open(const QString& device = "P1", const QString& bg = "") {
    TemplateModel t = labelTemplate({textAt(1, 1, 10, 3, 0), textAt(5, 5, 10, 3, 1), barcodeAt(2, 2, 2), excelAt(3)});
    t.device = device;
    t.bgColorImgStr = bg;
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(t);
    OpenBoard* board = editorBoards(global).currentBoard();
    host_.reset(EditorChromeParts::getRibbonToolWidget(*board));
    host_->resize(host_->width(), 900);
    host_->show();
    return *board;
  }
  static EditRibbonBaseModel excelAt(qint64 position) {
    ExcelRibbonModel sheet;
    // Only names are set: no a.xlsx has to exist for the element to be put on a board.
    sheet.fileName = QStringLiteral("a.xlsx");
    sheet.sheetName = QStringLiteral("S");
    EditRibbonBaseModel w =
        ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(sheet), value(RibbonType::excel));
    w.position = position;
    return w;
  }

  std::unique_ptr<RibbonToolHost> host_;
};

ZANTRO_TEST(PanelHostTest)
#include "test_panel_host.moc"
