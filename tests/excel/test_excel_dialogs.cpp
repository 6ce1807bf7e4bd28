// The spreadsheet dialogs with real clicks on the virtual clock: the file
// picker, the import grid, the column dialog, the bind-data dialog, and the
// editor's whole chain from a picked file to a bound board.
#include "app/controls/image_btn_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/user_model_box.h"
#include "app/net/net_service.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_data.h"
#include "app/pages/edit/excel/excel_bind_ribbon.h"
#include "app/pages/edit/excel/excel_editor.h"
#include "app/pages/edit/excel/excel_file_pick.h"
#include "app/pages/edit/excel/excel_import.h"
#include "app/pages/edit/excel/excel_net_cloud.h"
#include "app/pages/edit/excel/excel_row_bar.h"
#include "app/pages/edit/excel/excel_widgets.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "edit_chrome/chrome_fixture.h"
#include "excel_test_util.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QTableView>

using namespace estest;
using namespace exceltest;

namespace sheetsdialogs {

class MemoryUserBox final : public UserModelBox {
 public:
  UserModel stored = UserModel::empty();
  UserModel getUserModel() const override { return stored; }
  void updateUserModel(const UserModel& user) override { stored = user; }
  void deleteUserModel() override { stored = UserModel::empty(); }
};

// The first open dialog body of type T in the layer.
template <class T>
T* openBody(DialogLayer* layer) {
  for (QWidget* w : layer->openContents(LayerEntryKind::dialog))
    if (T* t = w->findChild<T*>()) return t;
  return nullptr;
}

void tap(QWidget* w) { chtest::click(w); }

// Presses inside a picker row (its taps go through the double-tap decider).
void pressRow(QWidget* row) { QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, row->height() / 2)); }

void clickGridRow(ExcelSheetGrid* grid, int shownRow) {
  QTableView* t = grid->table();
  const QRect r = t->visualRect(t->model()->index(shownRow, 2));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
}

void clickSelectAll(ExcelSheetGrid* grid) {
  QHeaderView* h = grid->table()->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
}

// ZANTRO_SCREENSHOT_DIR names a folder for pictures of the dialogs, taken
// once toasts have timed out and the layer has settled.
// The layer's fade effect cannot render a table view into a grab of the
// whole window, so the dialog's frame is drawn over it from its own grab.
void shoot(ztest::LayerWindow& window, const QString& name, QWidget* body = nullptr) {
  if (!qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) return;
  AppTimer::instance().advance(3000);
  QTest::qWait(400);
  (void)window.waitSettled();
  const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
  QDir().mkpath(dir);
  QImage shot = window.root->grab().toImage();
  QWidget* frame = body;
  while (frame && !qobject_cast<PublicDialogWidget*>(frame)) frame = frame->parentWidget();
  if (frame) {
    QPainter p(&shot);
    p.drawPixmap(frame->mapTo(window.root.get(), QPoint(0, 0)), frame->grab());
  }
  shot.save(dir + "/" + name);
}

ExcelSheetModel sheetOf(const QList<QStringList>& rows) {
  ExcelSheetModel s;
  s.name = QStringLiteral("Sheet1");
  for (int r = 0; r < rows.size(); ++r) {
    ExcelSheetCellModel row;
    row.index = r;
    for (int c = 0; c < rows[r].size(); ++c) {
      ExcelCellModel cell;
      cell.rowIndex = r;
      cell.columnIndex = c;
      cell.columnIndexLetter = QString(QChar('A' + c));
      cell.value = rows[r][c];
      row.rowDataList << cell;
    }
    s.cells << row;
  }
  return s;
}

ExcelRibbonModel bindingOf(const QList<QStringList>& rows, QList<qint64> chosen, bool header = true) {
  ExcelRibbonModel m;
  m.fileName = QStringLiteral("t.csv");
  m.sheetName = QStringLiteral("Sheet1");
  m.firstRowSelected = header;
  m.selectedIndexes = chosen;
  m.sheetModelList = {sheetOf(rows)};
  return m;
}

const QByteArray kCsv = "Code,Name\nA1,Tea\nB2,Milk\nC3,Rice\n";

}  // namespace sheetsdialogs
using namespace sheetsdialogs;

class ExcelDialogsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  ExcelDialogsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void initTestCase() {
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() {
    startScope();
    for (const QString& dir : {fileTool().excelDirPath(), fileTool().excelNetDirPath()}) {
      QDir(dir).removeRecursively();
      QVERIFY(QDir().mkpath(dir));
    }
    boxes_ = std::make_unique<TempBoxes>();
    QVERIFY(boxes_->started);
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1920, 1080));
    excelPickerEnv() = {};
    excelPickerEnv().boxes = &boxes_->kesto();
    excelPickerEnv().openFile = [this](QWidget*, const QStringList& ext) {
      extensions_ = ext;
      return picked_;
    };
    setExcelCloud(&cloud_);
    cloud_ = ScriptedCloud{};
    picked_.reset();
  }
  void cleanup() {
    setExcelCloud(nullptr);
    editorServices().setSpreadsheet(nullptr);
    excelPickerEnv() = {};
    window_.reset();
    chtest::flushDeletes();
    TempBoxes::settle();
    boxes_.reset();
    endScope();
  }

  // The size limit, the de-duplicated copy, one tap choosing and a second
  // one clearing the choice, a double tap using the row at once.
  void pickerLocalRows() {
    QStringList used;
    ExcelFilePick* pick = excelFilePickDialog([&](QString path) { used << path; });
    QVERIFY(advanceUntil([&] { return pick->viewModel().loaded(); }));
    QVERIFY(pick->showsPlaceholder());
    const QString src = writeFile(home_.filePath("t.csv"), kCsv);
    struct Pick {
      qint64 bytes;
      bool accepted;
    };
    for (const Pick& p : QList<Pick>{{300001, false}, {300000, true}}) {
      picked_ = writeFile(home_.filePath(QStringLiteral("big%1.csv").arg(p.bytes)), QByteArray(p.bytes, 'x'));
      pick = openBody<ExcelFilePick>(window_->layer);
      QVERIFY(pick);
      tap(pick->uploadButton());
      QVERIFY(advanceUntil(
          [&] { return p.accepted ? used.size() == 1 : toastKeys(window_->layer).contains("fileLimit300KB"); }));
      if (p.accepted) {
        QCOMPARE(extensions_, (QStringList{"xlsx", "csv", "xls"}));
        QCOMPARE(used.last(), fileTool().excelDirPath() + "/big300000.csv");
        excelFilePickDialog([&](QString path) { used << path; });
      }
    }
    // The same file twice: t.csv, then t(1).csv, each used at once.
    for (const QString& copy : {QStringLiteral("t.csv"), QStringLiteral("t(1).csv")}) {
      picked_ = src;
      pick = openBody<ExcelFilePick>(window_->layer);
      QVERIFY(advanceUntil([&] { return pick->viewModel().loaded(); }));
      const int before = int(used.size());
      tap(pick->uploadButton());
      QVERIFY(advanceUntil([&] { return used.size() == before + 1; }));
      QCOMPARE(used.last(), fileTool().excelDirPath() + "/" + copy);
      excelFilePickDialog([&](QString path) { used << path; });
    }
    pick = openBody<ExcelFilePick>(window_->layer);
    QVERIFY(advanceUntil([&] { return pick->viewModel().state().size() == 3; }));
    QCOMPARE(boxes_->kesto().getAllExcelItemModel().size(), 3);
    // Newest first.
    QCOMPARE(pick->viewModel().state().first().originalName, QString("t(1).csv"));
    QVERIFY(!pick->okButton()->isEnable());
    pressRow(pick->rowViews()[1]);
    clock_->advance(kExcelDoubleTapMs + 1);
    QCOMPARE(pick->viewModel().chosen()->originalName, QString("t.csv"));
    QVERIFY(pick->okButton()->isEnable());
    shoot(*window_, "picker.png", pick);
    pressRow(pick->rowViews()[1]);
    clock_->advance(kExcelDoubleTapMs + 1);
    QVERIFY(!pick->viewModel().chosen());
    QVERIFY(!pick->okButton()->isEnable());
    const int before = int(used.size());
    pressRow(pick->rowViews()[2]);
    pressRow(pick->rowViews()[2]);
    QCOMPARE(used.size(), before);
    clock_->advance(kExcelDoubleTapMs + 1);
    QVERIFY(advanceUntil([&] { return used.size() == before + 1; }));
    QCOMPARE(used.last(), fileTool().excelDirPath() + "/big300000.csv");
    QVERIFY(!openBody<ExcelFilePick>(window_->layer));
  }

  // A file that cannot be read is refused with its notice and adds no row;
  // a readable one is copied and listed.
  void pickerRefusesAFileItCannotRead() {
    ExcelFilePick* pick = excelFilePickDialog([](QString) {});
    QVERIFY(advanceUntil([&] { return pick->viewModel().loaded(); }));
    QVERIFY(!driveTask(pick->viewModel().addLocalFile(home_.filePath("missing.csv"))));
    QVERIFY(toastKeys(window_->layer).contains("openExcelError"));
    QVERIFY(pick->viewModel().state().isEmpty());
    QVERIFY(boxes_->kesto().getAllExcelItemModel().isEmpty());
    QVERIFY(driveTask(pick->viewModel().addLocalFile(writeFile(home_.filePath("t.csv"), kCsv))));
    QCOMPARE(pick->viewModel().state().size(), 1);
  }

  // A cloud row: a failed download closes the loading box and leaves the
  // picker usable; a copy found by its digest is used without a download.
  void pickerCloudRow() {
    excelPickerEnv().accessToken = [] { return QStringLiteral("tk"); };
    const QByteArray bytes = kCsv;
    CloudExcelItem row;
    row.code = md5Of(bytes);
    row.fileName = QStringLiteral("stored.csv");
    row.originalName = QStringLiteral("cloud.csv");
    row.id = 7;
    row.timestamp = 5;
    cloud_.list = {row};
    QStringList used;
    ExcelFilePick* pick = excelFilePickDialog([&](QString path) { used << path; });
    QVERIFY(advanceUntil([&] { return pick->viewModel().state().size() == 1; }));
    pressRow(pick->rowViews()[0]);
    pressRow(pick->rowViews()[0]);
    clock_->advance(kExcelDoubleTapMs + 1);
    QVERIFY(advanceUntil([&] { return toastKeys(window_->layer).contains("openExcelError"); }));
    QCOMPARE(cloud_.downloads, 1);
    QVERIFY(!window_->layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QCOMPARE(openBody<ExcelFilePick>(window_->layer), pick);
    QVERIFY(used.isEmpty());
    // Downloaded before: found by its digest, no second download.
    const QString copy = writeFile(fileTool().excelNetDirPath() + "/" + row.code + "-cloud.csv", bytes);
    pressRow(pick->rowViews()[0]);
    pressRow(pick->rowViews()[0]);
    clock_->advance(kExcelDoubleTapMs + 1);
    QVERIFY(advanceUntil([&] { return used.size() == 1; }));
    QCOMPARE(used.first(), copy);
    QCOMPARE(cloud_.downloads, 1);
  }

  // A page load that throws (a programming error: the list's failures come
  // back empty) keeps the picker and leaves its reason in the log.
  void pickerLogsAPageLoadThatThrows() {
    excelPickerEnv().accessToken = [] { return QStringLiteral("tk"); };
    cloud_.listThrows = true;
    QStringList errors;
    LLog::setSink([&errors](LogLevel level, const QString& line) {
      if (level == LogLevel::error) errors << line;
    });
    const auto restore = qScopeGuard([] { LLog::setSink({}); });
    ExcelFilePick* pick = excelFilePickDialog([](QString) {});
    QVERIFY(advanceUntil([&] { return errors.join(u'\n').contains("the list broke"); }));
    QCOMPARE(openBody<ExcelFilePick>(window_->layer), pick);
  }

  // A cloud row while the downloads folder cannot be listed: the user is
  // told, nothing is downloaded and the picker stays usable.
  void pickerCloudRowUnlistedFolder() {
    excelPickerEnv().accessToken = [] { return QStringLiteral("tk"); };
    CloudExcelItem row;
    row.code = md5Of(kCsv);
    row.fileName = QStringLiteral("stored.csv");
    row.originalName = QStringLiteral("cloud.csv");
    row.id = 8;
    row.timestamp = 5;
    cloud_.list = {row};
    cloud_.download = writeFile(home_.filePath("cloud.csv"), kCsv);
    QStringList used;
    ExcelFilePick* pick = excelFilePickDialog([&](QString path) { used << path; });
    QVERIFY(advanceUntil([&] { return pick->viewModel().state().size() == 1; }));
    const QString folder = fileTool().excelNetDirPath();
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "not a folder");
    const auto restore = qScopeGuard([folder] { QFile::remove(folder); });
    pressRow(pick->rowViews()[0]);
    pressRow(pick->rowViews()[0]);
    clock_->advance(kExcelDoubleTapMs + 1);
    QVERIFY(advanceUntil([&] { return toastKeys(window_->layer).contains("openExcelError"); }));
    QCOMPARE(cloud_.downloads, 0);
    QVERIFY(!window_->layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QCOMPARE(openBody<ExcelFilePick>(window_->layer), pick);
    QVERIFY(used.isEmpty());
  }

  // Signed out, the list holds the local rows only and a row's upload opens
  // the sign-in dialog with its notice, the picker staying. Signing in
  // reloads the list from page 1 with the cloud rows; a record without a
  // token reloads nothing.
  void pickerSignIn() {
    ztest::CloudDouble service;
    NetService net(service.baseUrl(), {});
    MemoryUserBox box;
    UserInfoViewModel user(net, box);
    excelPickerForUser(user);
    CloudExcelItem row;
    row.id = 7;
    row.originalName = QStringLiteral("cloud.csv");
    row.timestamp = 5;
    cloud_.list = {row};
    ExcelFilePick* pick = excelFilePickDialog([](QString) {});
    QVERIFY(advanceUntil([&] { return pick->viewModel().loaded(); }));
    QVERIFY(driveTask(pick->viewModel().addLocalFile(writeFile(home_.filePath("t.csv"), kCsv))));
    const auto names = [&] {
      QStringList out;
      for (const CloudExcelItem& r : pick->viewModel().state()) out << r.originalName;
      return out;
    };
    QCOMPARE(names(), QStringList{"t.csv"});
    QTRY_COMPARE(pick->rowViews().size(), 1);
    tap(pick->rowViews()[0]->findChild<QWidget*>("excelRowUpload"));
    QVERIFY(advanceUntil([&] { return window_->layer->isOpen(QString::fromLatin1(kLoginDialogTag)); }));
    QVERIFY(toastKeys(window_->layer).contains("tips_plsLogin"));
    QCOMPARE(openBody<ExcelFilePick>(window_->layer), pick);
    dismissDialog(QString::fromLatin1(kLoginDialogTag));

    UserModel signedOut = user.model();
    signedOut.nickname = QStringLiteral("still nobody");
    user.updateModel(signedOut);
    clock_->advance(10);
    QCOMPARE(names(), QStringList{"t.csv"});
    UserModel signedIn = user.model();
    signedIn.accessToken = QStringLiteral("tok");
    user.updateModel(signedIn);
    QCOMPARE(names(), QStringList{"t.csv"});
    QVERIFY(advanceUntil([&] { return names().size() == 2; }));
    QCOMPARE(names(), (QStringList{"t.csv", "cloud.csv"}));
    QCOMPARE(pick->viewModel().pageCounter(), qint64(2));
  }

  // The import grid: every data row chosen on opening, taps toggling rows
  // in the order taken, the search, the header switch emptying the choice.
  void importGrid() {
    const QString path = writeFile(fileTool().excelDirPath() + "/t.csv", kCsv);
    std::optional<ExcelRibbonModel> handed;
    int backs = 0;
    ExcelDataImportWidget* dialog =
        driveTask(excelDataImportWidgetDialog([&](ExcelRibbonModel m) { handed = m; }, path, [&] { ++backs; }));
    QCOMPARE(dialog->titleText(), QString("Import data-t.csv"));
    QCOMPARE(dialog->sheetAreaState(), QString("loading"));
    QVERIFY(advanceUntil([&] { return dialog->sheetAreaState() == "sheet"; }));
    ExcelSheetGrid* grid = dialog->grid();
    QVERIFY(grid);
    QCOMPARE(grid->counterText(), QString("3/3"));
    QCOMPARE(grid->columnTitle(0), QString("Code"));
    QCOMPARE(grid->rowTexts(0), (QStringList{"1", "A1", "Tea"}));
    shoot(*window_, "import_grid.png", dialog);

    clickSelectAll(grid);
    QCOMPARE(grid->counterText(), QString("0/3"));
    QVERIFY(!dialog->okButton()->isEnable());
    for (int shown : {2, 0, 1, 1}) clickGridRow(grid, shown);
    QCOMPARE(dialog->viewModel().state().selectedIndexes, (QList<qint64>{3, 1}));
    // The search shows rows holding the word, any case; select-all then
    // works on those rows only.
    QTest::keyClicks(grid->searchField(), "mI");
    QTest::keyClick(grid->searchField(), Qt::Key_Return);
    QCOMPARE(grid->shownRows(), (QList<qint64>{2}));
    clickSelectAll(grid);
    QCOMPARE(dialog->viewModel().state().selectedIndexes, (QList<qint64>{3, 1, 2}));
    clickSelectAll(grid);
    QCOMPARE(dialog->viewModel().state().selectedIndexes, (QList<qint64>{3, 1}));
    grid->searchField()->clear();
    QCOMPARE(grid->shownRows(), (QList<qint64>{1, 2, 3}));

    // Header off: the choice empties, the first sheet row becomes row 1.
    tap(dialog->headerSwitch());
    QCOMPARE(grid->counterText(), QString("0/4"));
    QCOMPARE(grid->columnTitle(1), QString("Column2"));
    QCOMPARE(grid->rowTexts(0), (QStringList{"1", "Code", "Name"}));
    QVERIFY(!dialog->okButton()->isEnable());
    tap(dialog->headerSwitch());
    clickGridRow(grid, 2);
    clickGridRow(grid, 0);
    tap(dialog->okButton());
    QVERIFY(handed);
    QCOMPARE(handed->selectedIndexes, (QList<qint64>{3, 1}));
    QCOMPARE(handed->fileName, QString("t.csv"));
    QCOMPARE(handed->md5, md5Of(kCsv));
    QCOMPARE(backs, 0);
    QVERIFY(!openBody<ExcelDataImportWidget>(window_->layer));
  }

  // A file the reader refuses: the parsing error, OK inert, Previous Step back.
  void importRefusedFile() {
    const QString path = writeFile(fileTool().excelDirPath() + "/bad.csv", QByteArray("\xff\xfe\xfa", 3));
    int backs = 0;
    ExcelDataImportWidget* dialog =
        driveTask(excelDataImportWidgetDialog([](ExcelRibbonModel) {}, path, [&] { ++backs; }));
    QVERIFY(advanceUntil([&] { return dialog->sheetAreaState() == "error"; }));
    QVERIFY(!dialog->okButton()->isEnable());
    tap(dialog->backButton());
    QCOMPARE(backs, 1);
  }

  // An xls file (whatever its name) goes to the cloud parser as the one
  // multipart part "file"; the parsed rows fill the grid. A failed or
  // misshapen reply shows the parsing error and hands nothing on.
  void xlsThroughTheCloud_data() {
    using Json = nlohmann::ordered_json;
    const auto cell = [](int row, int column, const char* text) {
      return Json{
          {"rowIndex", row}, {"columnIndex", column}, {"value", text}, {"sheetIndex", 1}, {"sheetName", "Prices"}};
    };
    const Json rows = Json::array(
        {Json::array({cell(0, 0, "Code"), cell(0, 1, "Name")}), Json::array({cell(1, 0, "A1"), cell(1, 1, "Tea")})});
    QTest::addColumn<int>("ret");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("parsed");
    QTest::newRow("parsed") << 200 << QByteArray::fromStdString(rows.dump()) << true;
    QTest::newRow("no sheet") << 200 << QByteArray("[]") << false;
    QTest::newRow("refused") << 500 << QByteArray("null") << false;
    QTest::newRow("rows that are no lists") << 200 << QByteArray("[1,2]") << false;
  }
  void xlsThroughTheCloud() {
    QFETCH(int, ret);
    QFETCH(QByteArray, data);
    QFETCH(bool, parsed);
    ztest::CloudDouble cloud;
    NetService net(cloud.baseUrl(), {});
    NetExcelCloud service(net, fileTool());
    setExcelCloud(&service);
    cloud.on("POST", "/api/template/parseXls",
             ztest::CloudReply::envelope(ret, "", nlohmann::ordered_json::parse(data.toStdString())));
    const QByteArray bytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(56, '\0');
    const QString path = writeFile(fileTool().excelDirPath() + "/prices.xlsx", bytes);
    std::optional<ExcelRibbonModel> handed;
    ExcelDataImportWidget* dialog =
        driveTask(excelDataImportWidgetDialog([&](ExcelRibbonModel m) { handed = m; }, path, [] {}));
    QVERIFY(advanceUntil([&] { return dialog->sheetAreaState() != "loading"; }));
    QCOMPARE(cloud.requests().size(), 1);
    const QList<ztest::FormPart> parts = cloud.requests().first().formParts();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].name, QByteArray("file"));
    QCOMPARE(parts[0].fileName, QByteArray("prices.xlsx"));
    QCOMPARE(parts[0].bytes, bytes);
    QCOMPARE(dialog->sheetAreaState(), QString(parsed ? "sheet" : "error"));
    QCOMPARE(dialog->okButton()->isEnable(), parsed);
    tap(dialog->okButton());
    QCOMPARE(handed.has_value(), parsed);
    if (!parsed) return;
    QCOMPARE(handed->sheetName, QString("Prices"));
    QCOMPARE(handed->sheetModelList.size(), 1);
    QCOMPARE(handed->sheetModelList[0].cells[1].rowDataList[1].value, std::optional<QString>("Tea"));
  }

  // The column dialog's checks, as a table of steps.
  void columnDialog_data() {
    QTest::addColumn<QStringList>("steps");  // "col:<i>", "text", "ean13", "qr"
    QTest::addColumn<qint64>("colIndex");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mismatch");
    const int text = int(RibbonType::text), bar = int(RibbonType::barcode), qr = int(RibbonType::qrcode);
    QTest::newRow("text column") << QStringList{"col:1"} << qint64(1) << text << false;
    QTest::newRow("qr kind, column with an empty cell") << QStringList{"qr", "col:1"} << qint64(-1) << qr << true;
    // The kind is held to the column as the column is to the kind: the order
    // of the two choices does not get a gap past the check.
    QTest::newRow("column with an empty cell, qr kind after")
        << QStringList{"col:1", "qr"} << qint64(1) << text << true;
    QTest::newRow("full column, qr kind after") << QStringList{"col:0", "qr"} << qint64(0) << qr << false;
    QTest::newRow("ean13 before any column") << QStringList{"ean13"} << qint64(-1) << bar << false;
    QTest::newRow("ean13 then a text column") << QStringList{"ean13", "col:1"} << qint64(-1) << bar << true;
    QTest::newRow("ean13 then a digit column") << QStringList{"ean13", "col:0"} << qint64(0) << bar << false;
  }
  void columnDialog() {
    QFETCH(QStringList, steps);
    QFETCH(qint64, colIndex);
    QFETCH(int, type);
    QFETCH(bool, mismatch);
    // Column A holds 13-digit numbers, column B a gap.
    const ExcelRibbonModel b = bindingOf({{"Code", ""}, {"4006381333931", "x"}, {"4006381333931", ""}}, {1});
    std::optional<BindDataTypeModel> chosen;
    ExcelBindRibbonDialog* d = bindRibbonDialog(
        b, [&](BindDataTypeModel m) { chosen = m; }, RibbonType::text);
    QCOMPARE(d->choice().code, qint64(1));
    QVERIFY(!d->okButton()->isEnable());
    for (const QString& s : steps) {
      const QString arg = s.section(':', 1);
      if (s.startsWith("col"))
        d->chooseColumn(arg.toLongLong());
      else if (s == "text")
        d->chooseKind(RibbonType::text, -1);
      else if (s == "ean13")
        d->chooseKind(RibbonType::barcode, value(BarcodeEncodingType::ean13));
      else
        d->chooseKind(RibbonType::qrcode, value(QrcodeEncodingType::qrcode));
    }
    QCOMPARE(d->choice().colIndex, colIndex);
    QCOMPARE(int(d->choice().type), type);
    QCOMPARE(toastKeys(window_->layer).contains("dataCodeMismatch"), mismatch);
    // The column list: the first row's titles, an empty one as "Column2".
    QCOMPARE(excelColumnTitles(b), (QStringList{"Code", "Column2"}));
    QCOMPARE(d->okButton()->isEnable(), colIndex != -1);
    tap(d->okButton());
    QCOMPARE(chosen.has_value(), colIndex != -1);
  }

  // The bind-data dialog on a label without elements: only the column
  // table, OK refused until a column is ticked; a ticked column makes one
  // bound text; Reset takes it away again.
  void bindDataNewColumns() {
    std::optional<ExcelRibbonModel> done;
    QList<EditRibbonBaseModel> wrappers;
    const ExcelRibbonModel b = bindingOf({{"Code", "Name"}, {"A1", "Tea"}, {"B2", "Milk"}}, {2, 1});
    ExcelBindDataWidget* d = excelBindDataDialog(labelTemplate({}), true, b, [&](auto m, auto w) {
      done = m;
      wrappers = w;
    });
    QVERIFY(d->mode() == ContentMode::addNew);
    QVERIFY(!d->otherElements());
    QCOMPARE(d->headerTexts(), (QStringList{QString(), "Add bound content(0)"}));
    QCOMPARE(d->modeButtons().size(), 1);
    QCOMPARE(d->selectDataButton()->titleView()->text(), QString("Select Data 2/2"));
    tap(d->okButton());
    QVERIFY(toastKeys(window_->layer).contains("selectBindData"));
    QVERIFY(!done);
    tap(d->columnRow(1));
    QCOMPARE(d->headerTexts()[1], QString("Add bound content(1)"));
    const QList<qint64> made = EditAllRibbonExcel::getNewAddExcelBindRibbon(d->previewList());
    QCOMPARE(made.size(), 1);
    const auto text = getRibbonModel(d->previewList().getTapRibbon(made[0])->getRibbonModel())->get<TextRibbonModel>();
    // The first chosen row in sheet order is row 1.
    QCOMPARE(text.content, QString("Tea"));
    QCOMPARE(text.excelColumnCoordinate, QString("B"));
    QVERIFY(!d->preview()->pixmap().isNull());
    shoot(*window_, "bind_data.png", d);
    tap(d->resetButton());
    QVERIFY(EditAllRibbonExcel::getNewAddExcelBindRibbon(d->previewList()).isEmpty());
    QCOMPARE(d->addNew().selectCount(), qint64(0));
    tap(d->selectAllMark());
    QCOMPARE(EditAllRibbonExcel::getNewAddExcelBindRibbon(d->previewList()).size(), 2);
    tap(d->okButton());
    QVERIFY(done);
    QCOMPARE(done->selectedIndexes, (QList<qint64>{2, 1}));
    qsizetype sheets = 0, texts = 0;
    for (const auto& w : wrappers) {
      sheets += w.type == value(RibbonType::excel);
      texts += w.type == 1;
      QVERIFY(!w.isPreview);
    }
    QCOMPARE(sheets, 1);
    QCOMPARE(texts, 2);
  }

  // Select Data: the row dialog opens on the dialog's binding with its
  // choice; OK there takes the tapped rows over, in their order, into the
  // count and the binding the dialog hands out; its close cross takes
  // nothing over.
  void bindDataSelectRows() {
    const ExcelRibbonModel b = bindingOf({{"Code", "Name"}, {"A1", "Tea"}, {"B2", "Milk"}, {"C3", "Rice"}}, {2});
    std::optional<ExcelRibbonModel> done;
    ExcelBindDataWidget* d = excelBindDataDialog(labelTemplate({}), true, b, [&](auto m, auto) { done = m; });
    tap(d->columnRow(1));
    QCOMPARE(d->selectDataButton()->titleView()->text(), QString("Select Data 1/3"));
    const auto openRows = [&] {
      tap(d->selectDataButton());
      ExcelDataImportWidget* rows = nullptr;
      const bool shown = advanceUntil([&] {
        rows = openBody<ExcelDataImportWidget>(window_->layer);
        return rows && rows->sheetAreaState() == "sheet";
      });
      return shown ? rows : nullptr;
    };
    ExcelDataImportWidget* rows = openRows();
    QVERIFY(rows);
    QVERIFY(!rows->importMode());
    QCOMPARE(rows->titleText(), QString("Select Data"));
    QCOMPARE(rows->grid()->counterText(), QString("1/3"));
    clickGridRow(rows->grid(), 2);
    clickGridRow(rows->grid(), 0);
    QCOMPARE(rows->viewModel().state().selectedIndexes, (QList<qint64>{2, 3, 1}));
    tap(rows->okButton());
    QVERIFY(advanceUntil([&] { return !openBody<ExcelDataImportWidget>(window_->layer); }));
    QCOMPARE(d->viewModel().getLastState().selectedIndexes, (QList<qint64>{2, 3, 1}));
    QCOMPARE(d->selectDataButton()->titleView()->text(), QString("Select Data 3/3"));

    rows = openRows();
    QVERIFY(rows);
    QCOMPARE(rows->grid()->counterText(), QString("3/3"));
    clickGridRow(rows->grid(), 1);
    QCOMPARE(rows->viewModel().state().selectedIndexes, (QList<qint64>{3, 1}));
    QWidget* frame = rows;
    while (frame && !qobject_cast<PublicDialogWidget*>(frame)) frame = frame->parentWidget();
    QVERIFY(frame);
    tap(static_cast<PublicDialogWidget*>(frame)->closeButton());
    QVERIFY(advanceUntil([&] { return !openBody<ExcelDataImportWidget>(window_->layer); }));
    QCOMPARE(d->viewModel().getLastState().selectedIndexes, (QList<qint64>{2, 3, 1}));
    QCOMPARE(d->selectDataButton()->titleView()->text(), QString("Select Data 3/3"));
    QVERIFY(openBody<ExcelBindDataWidget>(window_->layer));
    tap(d->okButton());
    QVERIFY(done);
    QCOMPARE(done->selectedIndexes, (QList<qint64>{2, 3, 1}));
    QVERIFY(done->firstRowSelected);
  }

  // Existing elements: the element table lists the text, barcode and 2-D
  // code elements; unbinding one through its confirmation; the counts.
  void bindDataElementTable() {
    const ExcelRibbonModel b = bindingOf({{"Code", "Name"}, {"A1", "Tea"}}, {1});
    auto bound = [](const QString& letters, qint64 position) {
      EditRibbonBaseModel w = textAt(1, 1 + 5 * double(position), 10, 4, position, "old");
      TextRibbonModel m = getRibbonModel(w)->get<TextRibbonModel>();
      m.excelFileName = "t.csv";
      m.excelColumnName = "x";
      m.excelColumnCoordinate = letters;
      w.data = RibbonModel(m).toJson();
      return w;
    };
    ExcelBindDataWidget* d = excelBindDataDialog(labelTemplate({bound("A", 0), bound("B", 1), barcodeAt(2, 20, 2)}),
                                                 false, b, [](auto, auto) {});
    QVERIFY(d->mode() == ContentMode::edit);
    QCOMPARE(d->elementRows().size(), 3);
    QCOMPARE(d->headerTexts(), (QStringList{"Edit template content(2)", "Add bound content(0)"}));
    tap(d->modeButtons()[1]);
    QVERIFY(d->mode() == ContentMode::addNew);
    tap(d->columnRow(0));
    QCOMPARE(d->headerTexts(), (QStringList{"Edit template content(2)", "Add bound content(1)"}));
    tap(d->modeButtons()[0]);
    QCOMPARE(d->elementRows().size(), 3);
    auto* unbind = d->elementRow(0)->findChild<ExcelGlyphButton*>("excelUnbind");
    tap(unbind);
    QWidget* confirm = nullptr;
    for (QWidget* w : window_->layer->openContents(LayerEntryKind::dialog))
      if (auto* ok = w->findChild<QWidget*>(kCustomDialogOkName)) confirm = ok;
    QVERIFY(confirm);
    tap(confirm);
    QCOMPARE(d->headerTexts()[0], QString("Edit template content(1)"));
    QVERIFY(d->elementRow(0)->findChild<ExcelGlyphButton*>("excelBind"));
  }

  // Three columns ticked first, then each one's kind picked from its menu
  // with real clicks, in every order: each pick rebuilds the column table
  // from inside the menu's own click, and every chosen kind stays.
  void bindDataKindsAfterTicks_data() {
    QTest::addColumn<QList<int>>("order");
    const QList<QList<int>> orders = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& o : orders) QTest::newRow(qPrintable(QStringLiteral("%1%2%3").arg(o[0]).arg(o[1]).arg(o[2]))) << o;
  }
  void bindDataKindsAfterTicks() {
    QFETCH(QList<int>, order);
    const ExcelRibbonModel b = bindingOf({{"Code", "Name", "Link"}, {"A1", "Tea", "x1"}, {"B2", "Milk", "x2"}}, {1});
    ExcelBindDataWidget* d = excelBindDataDialog(labelTemplate({}), true, b, [](auto, auto) {});
    for (int i = 0; i < 3; ++i) tap(d->columnRow(i));
    chtest::flushDeletes();
    QCOMPARE(d->addNew().selectCount(), qint64(3));
    // What each column gets, by its place in the order: a Code128 barcode,
    // a QR code, then back to text.
    struct Pick {
      QString menu, item;
      BindDataTypeModel kind;
    };
    const Pick picks[3] = {
        {controlsMessage("eidtor_ribbonBarcode"),
         displayName(BarcodeEncodingType::code128),
         {-1, RibbonType::barcode, value(BarcodeEncodingType::code128), -1}},
        {controlsMessage("eidtor_ribbonQRCode"),
         displayName(QrcodeEncodingType::qrcode),
         {-1, RibbonType::qrcode, value(QrcodeEncodingType::qrcode), -1}},
        {controlsMessage("eidtor_ribbonText"), {}, {-1, RibbonType::text, -1, -1}},
    };
    auto clickAction = [](QMenu* m, const QString& text) {
      for (QAction* a : m->actions())
        if (a->text() == text) {
          QTest::mouseMove(m, m->actionGeometry(a).center());
          QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
          return a;
        }
      return static_cast<QAction*>(nullptr);
    };
    for (int step = 0; step < 3; ++step) {
      const int column = order[step];
      const Pick& pick = picks[step];
      QWidget* row = d->columnRow(column);
      QVERIFY(row);
      tap(row->findChild<QWidget*>("excelColumnKindOpener"));
      QMenu* menu = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())), 10000);
      QAction* top = clickAction(menu, pick.menu);
      QVERIFY2(top, qPrintable(pick.menu));
      if (QMenu* sub = top->menu()) {
        QTRY_VERIFY_WITH_TIMEOUT(sub->isVisible(), 10000);
        QVERIFY(clickAction(sub, pick.item));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 10000);
      AppTimer::instance().advance(200);  // the new element's placing step after a kind change
      chtest::flushDeletes();
      QCOMPARE(d->addNew().getColumnModel(column).bindDataTypeModel.type, pick.kind.type);
      QCOMPARE(d->addNew().getColumnModel(column).bindDataTypeModel.code, pick.kind.code);
    }
    // Every column kept its kind, and its element on the label is of it.
    for (int step = 0; step < 3; ++step) {
      const NewColumnCellModel c = d->addNew().getColumnModel(order[step]);
      QVERIFY(c.select);
      QCOMPARE(c.bindDataTypeModel.type, picks[step].kind.type);
      QCOMPARE(c.bindDataTypeModel.code, picks[step].kind.code);
      QVERIFY(!c.newRibbonTags.isEmpty());
      QCOMPARE(d->previewList().getTapRibbon(c.newRibbonTags.last())->typeEnum(), picks[step].kind.type);
    }
  }

  // The editor's chain on t.csv with real clicks: the size refusal, the
  // copy t(1).csv, back to the picker, the first file used, the choice
  // emptied and rows 3 then 1 taken, one column bound; OK replaces the
  // board, one undo brings it back.
  void chainOnBoard() {
    ExcelEditorSpreadsheet sheets;
    editorServices().setSpreadsheet(&sheets);
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 4, 0, "keep")}));
    OpenBoard& board = *editorBoards(global).currentBoard();
    EditAllRibbon& list = *board.allRibbon();
    const QString before = list.getRibbonData();
    const QString src = writeFile(home_.filePath("t.csv"), kCsv);
    const QString big = writeFile(home_.filePath("big.csv"), QByteArray(300001, 'x'));

    sheets.showImportExcelDialog(board);
    ExcelFilePick* pick = openBody<ExcelFilePick>(window_->layer);
    QVERIFY(pick);
    picked_ = big;
    tap(pick->uploadButton());
    QVERIFY(advanceUntil([&] { return toastKeys(window_->layer).contains("fileLimit300KB"); }));
    for (int round = 0; round < 2; ++round) {
      picked_ = src;
      pick = openBody<ExcelFilePick>(window_->layer);
      QVERIFY(pick);
      tap(pick->uploadButton());
      ExcelDataImportWidget* import = nullptr;
      QVERIFY(advanceUntil([&] { return (import = openBody<ExcelDataImportWidget>(window_->layer)) != nullptr; }));
      QCOMPARE(import->titleText(), round == 0 ? QString("Import data-t.csv") : QString("Import data-t(1).csv"));
      tap(import->backButton());
      QVERIFY(advanceUntil([&] { return openBody<ExcelFilePick>(window_->layer) != nullptr; }));
    }
    pick = openBody<ExcelFilePick>(window_->layer);
    QVERIFY(advanceUntil([&] { return pick->viewModel().state().size() == 2; }));
    QCOMPARE(pick->viewModel().state()[1].originalName, QString("t.csv"));
    pressRow(pick->rowViews()[1]);
    pressRow(pick->rowViews()[1]);
    clock_->advance(kExcelDoubleTapMs + 1);
    ExcelDataImportWidget* import = nullptr;
    QVERIFY(advanceUntil([&] {
      import = openBody<ExcelDataImportWidget>(window_->layer);
      return import && import->sheetAreaState() == "sheet";
    }));
    QCOMPARE(import->titleText(), QString("Import data-t.csv"));
    clickSelectAll(import->grid());
    QCOMPARE(import->grid()->counterText(), QString("0/3"));
    clickGridRow(import->grid(), 2);
    clickGridRow(import->grid(), 0);
    tap(import->okButton());

    ExcelBindDataWidget* bind = nullptr;
    QVERIFY(advanceUntil([&] { return (bind = openBody<ExcelBindDataWidget>(window_->layer)) != nullptr; }));
    QVERIFY(bind->mode() == ContentMode::edit);
    tap(bind->modeButtons()[1]);
    tap(bind->columnRow(1));
    QCOMPARE(list.getRibbonData(), before);  // nothing reached the board yet
    tap(bind->okButton());
    QVERIFY(advanceUntil([&] { return EditAllRibbonExcel::getExcelModel(list).has_value(); }));
    QVERIFY(advanceUntil([&] { return list.recordProvider().hasUndo(); }, 5000));

    // Saved: exactly the five keys of the binding.
    const auto saved = ribbonTransformTool().getRibbonDataToModel(list.getRibbonData());
    QString data;
    for (const auto& w : saved)
      if (w.type == value(RibbonType::excel)) data = w.data;
    QCOMPARE(data, QStringLiteral("{\"fileName\":\"t.csv\",\"seletedIndexs\":[3,1],\"sheetName\":\"Sheet1\","
                                  "\"firstRowSelected\":true,\"md5\":\"%1\"}")
                       .arg(md5Of(kCsv)));
    // The bound element shows the first chosen row (sheet row 1).
    QStringList shown;
    for (const auto& e : list.state())
      if (const auto m = getRibbonModel(e->getRibbonModel()))
        if (const auto* t = m->getIf<TextRibbonModel>()) shown << t->content;
    QCOMPARE(shown, (QStringList{"keep", "Tea"}));
    QVERIFY(list.applyUndo());
    QVERIFY(!EditAllRibbonExcel::getExcelModel(list));
    QCOMPARE(int(list.state().size()), 1);
  }

  // The top bar of a bound board holds the row navigator; its "Edit" line
  // opens the board's menu, the new-element toolbar's button the same one.
  void topBarOfBoundBoard() {
    ExcelEditorSpreadsheet sheets;
    editorServices().setSpreadsheet(&sheets);
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 4, 0)}));
    OpenBoard& board = *editorBoards(global).currentBoard();
    QVERIFY(!sheets.excelTopToolBar(board));
    const QString icon = insertBarIconPath(QStringLiteral("editor_bg_add")), key = QStringLiteral("add");
    QVERIFY(!sheets.excelToolButton(board, icon, key));
    const ExcelRibbonModel b = bindingOf({{"Code"}, {"A1"}, {"B2"}, {"C3"}}, {1, 3});
    EditAllRibbon& list = *board.allRibbon();
    EditRibbonBaseModel sheet =
        ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(b), value(RibbonType::excel), 9);
    list.addNewRibbon({sheet.copyWith({.useOriginalTag = true, .ribbonModelx = excelRibbonModelRunTimeJson(b)})},
                      {.recordAction = false});
    EditAllRibbonExcel::bindExcelToRibbon(list, {0, RibbonType::text, -1, -1}, 0, false, 0);
    QVERIFY(EditAllRibbonExcel::anyOneBindExcel(list));
    {
      // Bound, the bar's button shows the icon and caption of the bar's
      // entry it is given.
      std::unique_ptr<QWidget> own(sheets.excelToolButton(board, icon, key));
      auto* shown = dynamic_cast<ImageBtnWidget*>(own.get());
      QVERIFY(shown);
      QCOMPARE(shown->image(), icon);
      QCOMPARE(shown->tooltipKey(), key);
    }
    std::unique_ptr<QWidget> bar(sheets.excelTopToolBar(board));
    auto* rows = qobject_cast<ExcelRowBar*>(bar.get());
    QVERIFY(rows);
    rows->show();
    QCOMPARE(rows->counterText(), QString("1 / 2"));
    chtest::click(rows->editLine());
    QMenu* menu = rows->findChild<QMenu*>();
    QVERIFY(menu && menu->isVisible());
    QStringList entries;
    for (QAction* a : menu->actions()) entries << a->text();
    QCOMPARE(entries, (QStringList{"Edit Bound Data", "Change Data Source", "Unbind"}));
    menu->actions()[2]->trigger();
    QWidget* confirm = nullptr;
    for (QWidget* w : window_->layer->openContents(LayerEntryKind::dialog))
      if (auto* ok = w->findChild<QWidget*>(kCustomDialogOkName)) confirm = ok;
    QVERIFY(confirm);
    tap(confirm);
    QVERIFY(!EditAllRibbonExcel::getExcelModel(list));
    std::unique_ptr<QWidget> button(sheets.excelToolButton(board, icon, key));
    QVERIFY(!button);
  }
  // A panel's column binding: 100 ms later the column dialog, its choice
  // binds the element, 150 ms later one undo step and the shown row.
  void panelColumnBinding() {
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 10, 4, 0, "plain")}));
    EditAllRibbon& list = *editorBoards(global).currentBoard()->allRibbon();
    const ExcelRibbonModel b = bindingOf({{"Code", "Name"}, {"A1", "Tea"}, {"B2", "Milk"}}, {2});
    EditRibbonBaseModel sheet =
        ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(b), value(RibbonType::excel), 9);
    list.addNewRibbon({sheet.copyWith({.useOriginalTag = true, .ribbonModelx = excelRibbonModelRunTimeJson(b)})},
                      {.recordAction = false});
    QVERIFY(!list.recordProvider().hasUndo());
    excelBindElementColumn(list, 0, false);
    QVERIFY(!openBody<ExcelBindRibbonDialog>(window_->layer));
    clock_->advance(100);
    ExcelBindRibbonDialog* d = openBody<ExcelBindRibbonDialog>(window_->layer);
    QVERIFY(d);
    QCOMPARE(d->choice().colIndex, qint64(-1));
    d->chooseColumn(1);
    tap(d->okButton());
    const auto text = [&] { return getRibbonModel(list.getTapRibbon(0)->getRibbonModel())->get<TextRibbonModel>(); };
    QCOMPARE(text().excelColumnCoordinate, QString("B"));
    QCOMPARE(text().content, QString("Milk"));  // the first chosen row
    clock_->advance(150);
    QVERIFY(list.recordProvider().hasUndo());
    // Changing the column opens the dialog on the bound one.
    excelBindElementColumn(list, 0, true);
    clock_->advance(100);
    d = openBody<ExcelBindRibbonDialog>(window_->layer);
    QVERIFY(d);
    QCOMPARE(d->choice().colIndex, qint64(1));
    QVERIFY(d->okButton()->isEnable());
  }

  // The mark of a selected bound element: the tiled picture over its box on
  // the editing board only; unbound, unselected or in a preview, none.
  void boundElementMark() {
    auto capture = [](bool bound, bool selected, render::RenderMode mode) {
      EditRibbonBaseModel w = textAt(2, 2, 30, 10, 0, "  ");
      TextRibbonModel m = getRibbonModel(w)->get<TextRibbonModel>();
      if (bound) {
        m.excelFileName = "t.csv";
        m.excelColumnName = "Name";
        m.excelColumnCoordinate = "B";
      }
      w.data = RibbonModel(m).toJson();
      render::SceneSource source;
      source.templateModel = labelTemplate({w});
      source.wrappers = {w};
      render::LabelScene scene = render::sceneFromTemplate(source, mode);
      if (selected) scene.overlay.selected = {scene.elements.value(0).tag};
      render::CaptureOptions o;
      if (mode == render::RenderMode::edit) o.cropRect = scene.labelRect;
      return render::LabelRenderer::capture(scene, mode, o);
    };
    struct Case {
      bool selected;
      render::RenderMode mode;
      bool marked;
    };
    for (const Case& c : QList<Case>{{true, render::RenderMode::edit, true},
                                     {false, render::RenderMode::edit, false},
                                     {true, render::RenderMode::preview, false}}) {
      const QImage bound = capture(true, c.selected, c.mode), plainText = capture(false, c.selected, c.mode);
      QVERIFY(!bound.isNull());
      QCOMPARE(bound != plainText, c.marked);
    }
  }

 private:
  QTemporaryDir home_;
  std::unique_ptr<TempBoxes> boxes_;
  std::unique_ptr<ztest::LayerWindow> window_;
  ScriptedCloud cloud_;
  std::optional<QString> picked_;
  QStringList extensions_;
};

ZANTRO_TEST(ExcelDialogsTest)
#include "test_excel_dialogs.moc"
