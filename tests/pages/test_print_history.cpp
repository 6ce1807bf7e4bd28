#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/file_tool.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/print/date_range_picker.h"
#include "app/pages/print/first_select_printer.h"
#include "app/pages/print/print_history.h"
#include "app/pages/print/printer_models.h"
#include "app/shell/print_services.h"
#include "edit_state/edit_state_fixture.h"
#include "print_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/text_fit.h"

#include "app/core/app_timer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace print_history_test {

// `n` records printed one minute apart from `start`, named by their number.
QList<TemplateModel> records(int n, const QDateTime& start) {
  QList<TemplateModel> out;
  for (int i = 0; i < n; ++i) {
    TemplateModel t = makeTemplateModel(QStringLiteral("label %1").arg(i + 1));
    t.width = 50;
    t.height = 30;
    t.device = "ZL-200";
    t.localHistoryPrintNum = i + 1;
    t.localHistoryPrintTimeMillis = start.addSecs(60 * i).toMSecsSinceEpoch();
    out << t;
  }
  return out;
}

QString screenshotDir(const QTemporaryDir& scratch) {
  return qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR") ? qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR")
                                                            : scratch.path();
}

// The English texts, as a user sees them in the screenshots.
bool englishTexts() {
  if (!initializeMessages(QStringLiteral("en"))) return false;
  GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  return true;
}

class PrintHistoryTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(englishTexts()); }
  void texts_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QString>("size");
    QTest::newRow("whole") << 50.0 << 30.0 << "50.0x30.0";
    QTest::newRow("decimals kept") << 62.5 << 40.25 << "62.5x40.25";
  }
  void texts() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QString, size);
    QCOMPARE(print::historySizeText(w, h), size);
  }

  void rangeTexts_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("last page not cut") << qint64(2) << qint64(10) << qint64(25) << "21 - 30(25)";
    QTest::newRow("empty history") << qint64(0) << qint64(10) << qint64(0) << "1 - 10(0)";
    QTest::newRow("page size 20") << qint64(1) << qint64(20) << qint64(50) << "21 - 40(50)";
  }
  void rangeTexts() {
    QFETCH(qint64, index);
    QFETCH(qint64, size);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(print::historyRangeText(index, size, count), text);
  }

  // Ten digits are seconds: the same moment as its milliseconds.
  void dates() {
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    const qint64 ms = at.toMSecsSinceEpoch();
    QCOMPARE(print::getFormatDateString(ms), QStringLiteral("2026-03-05 14:07:09"));
    QCOMPARE(print::getFormatDateString(ms / 1000), QStringLiteral("2026-03-05 14:07:09"));
    QCOMPARE(print::getFormatDateString(ms, false), QStringLiteral("2026-03-05"));
  }

  // Paging: forward only while the next page holds a record, never back
  // below the first; a page size beyond the end shows an empty page.
  void paging_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<bool>>("moves");  // true forward
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("shown");
    QTest::newRow("20 at 10: forward twice stays on page 2") << 20 << QList<bool>{true, true} << qint64(1) << 10;
    QTest::newRow("25: third page holds 5") << 25 << QList<bool>{true, true, true} << qint64(2) << 5;
    QTest::newRow("back on the first page") << 20 << QList<bool>{false} << qint64(0) << 10;
    QTest::newRow("empty") << 0 << QList<bool>{true} << qint64(0) << 0;
  }
  void paging() {
    QFETCH(int, count);
    QFETCH(QList<bool>, moves);
    QFETCH(qint64, index);
    QFETCH(int, shown);
    const QList<TemplateModel> all = records(count, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    print::PrintHistoryViewModel vm([all] { return all; });
    vm.build();
    for (bool forward : moves) vm.updateIndex(forward);
    QCOMPARE(vm.pageIndex(), index);
    QCOMPARE(vm.state().size(), shown);
    if (shown > 0) {  // newest first
      QCOMPARE(vm.state().first().localHistoryPrintNum, qint64(count - index * 10));
    }
    vm.updatePageSize(70);
    QVERIFY(vm.state().size() <= count);
  }

  // One picked day runs to 23:59:59 and its milliseconds: .000 is in,
  // .500 is out; a filter keeping 3 records keeps paging on page 1.
  void dateFilter() {
    const QDate day(2026, 4, 5);
    QList<TemplateModel> all = records(50, QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    all[0].localHistoryPrintTimeMillis = QDateTime(day, QTime(23, 59, 59, 0)).toMSecsSinceEpoch();
    all[1].localHistoryPrintTimeMillis = QDateTime(day, QTime(23, 59, 59, 500)).toMSecsSinceEpoch();
    all[2].localHistoryPrintTimeMillis = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
    all[3].localHistoryPrintTimeMillis = QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
    print::PrintHistoryViewModel vm([all] { return all; });
    vm.build();
    vm.updateIndex(true);
    vm.updateFilterDate({QDateTime(day, QTime(0, 0))});
    QCOMPARE(vm.pageIndex(), qint64(0));
    QStringList names;
    for (const TemplateModel& t : vm.getData(false)) names << t.name;
    QCOMPARE(names, (QStringList{"label 1", "label 4", "label 3"}));
    vm.updateIndex(true);
    QCOMPARE(vm.pageIndex(), qint64(0));
    // The 5th to the 5th of the next month: the whole month between.
    vm.updateFilterDate({QDateTime(QDate(2026, 3, 5), QTime(0, 0)), QDateTime(QDate(2026, 4, 5), QTime(0, 0))});
    QCOMPARE(vm.filteredCount(), qint64(50 - 1));
  }

  // Whoever closes the date-range picker, the waiting page hears once:
  // a close by the dialog layer (its mask, Escape, another dialog) is a
  // cancel like its own button.
  void dateRangeAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("expectDays");
    QTest::newRow("closed by the layer") << "layer" << false;
    QTest::newRow("its cancel") << "cancel" << false;
    QTest::newRow("a day, then OK") << "ok" << true;
  }
  void dateRangeAnswers() {
    QFETCH(QString, how);
    QFETCH(bool, expectDays);
    ztest::LayerWindow window;
    const QString tag = QString::fromLatin1(print::kDateRangeTag);
    auto picking = print::pickDateRange();
    auto* picker = qobject_cast<print::DateRangePicker*>(window.layer->openContent(tag));
    QVERIFY(picker);
    const QDate day = QDate::currentDate();
    QTimer::singleShot(0, picker, [&] {
      if (how == QLatin1String("layer")) window.layer->dismiss(tag);
      if (how == QLatin1String("cancel")) picker->cancel();
      if (how == QLatin1String("ok")) {
        picker->pick(day);
        picker->confirm();
      }
    });
    const auto days = ztest::runTask(std::move(picking), [](QEventLoop& loop) {
      QTimer::singleShot(10000, &loop, &QEventLoop::quit);
      loop.exec();
    });
    QCOMPARE(days.has_value(), expectDays);
    if (expectDays) QCOMPARE(*days, QList<QDateTime>{day.startOfDay()});
    QTRY_VERIFY(!window.layer->isOpen(tag));
  }

  // The page at the size the home page gives it in the default window:
  // its headers, rows and page bar fit, in English and in Arabic; without
  // records the empty box does not speak of templates.
  void textsFit_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("count");
    QTest::newRow("English") << "en" << 3;
    QTest::newRow("Arabic") << "ar" << 3;
    QTest::newRow("English, empty") << "en" << 0;
    QTest::newRow("Arabic, empty") << "ar" << 0;
  }
  void textsFit() {
    QFETCH(int, count);
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    ztest::LayerWindow window(QSize(1530, 920));
    window.root->setLayoutDirection(QApplication::layoutDirection());
    const QList<TemplateModel> all = records(count, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    print::PrintHistoryViewModel vm([all] { return all; });
    // The centre of the default window less the frame's space.
    const QSizeF size(1530 - uiRatio(270) - uiRatio(300) - 2 * uiRatio(30), 920 - uiRatio(45) - 2 * uiRatio(15));
    print::PrintHistoryPage page(vm, {}, size, window.root.get());
    page.show();
    QVERIFY(window.waitSettled());
    const QStringList bad = ztest::textsThatDoNotFit(&page);
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    if (count == 0) {
      QStringList keys;
      for (auto* t : page.findChildren<TextLocalize*>()) keys << t->text();
      QVERIFY(keys.contains(QStringLiteral("tips_nullContent")));
      QVERIFY(!keys.contains(QStringLiteral("tips_nullTemplate")));
    }
  }

  void reprintCopies() {
    TemplateModel t = records(1, QDateTime::currentDateTime()).first();
    const TemplateModel copy = print::reprintCopy(t);
    QVERIFY(copy.localUUID != t.localUUID);
    QCOMPARE(copy.localUUID.size(), 36);
    QCOMPARE(copy.name, t.name);
    QCOMPARE(copy.ribbonData, t.ribbonData);
  }

  void sheetNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("a file name") << "codes 2.xlsx" << true;
    QTest::newRow("a folder") << "sub/codes.xlsx" << false;
    QTest::newRow("a Windows folder") << "sub\\codes.xlsx" << false;
    QTest::newRow("up") << "..codes.xlsx" << false;
    QTest::newRow("empty") << "" << false;
  }
  void sheetNames() {
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(print::isPlainSheetName(name), plain);
  }

  // 25 records on the page: third page reads "21 - 30(25)", rows show
  // "50.0x30.0" and the printer (the template's device when none is
  // stored); the row buttons hand their record on.
  void page() {
    ztest::LayerWindow window(QSize(1300, 800));
    QList<TemplateModel> all = records(25, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    for (int i = 0; i < all.size(); i += 2) all[i].localHistoryPrintDevice = QStringLiteral("zlab");
    print::PrintHistoryViewModel vm([all] { return all; });
    QList<TemplateModel> edited, reprinted;
    print::PrintHistoryPage page(
        vm, {[&](const TemplateModel& t) { edited << t; }, [&](const TemplateModel& t) { reprinted << t; }, {}},
        QSizeF(1200, 720), window.root.get());
    page.show();
    QCOMPARE(page.rowTexts().size(), 10);
    const QStringList first = page.rowTexts().first();
    QCOMPARE(first.value(0), QStringLiteral("label 25"));
    QCOMPARE(first.value(1), QStringLiteral("50.0x30.0"));
    QCOMPARE(first.value(2), QStringLiteral("zlab"));
    QCOMPARE(page.rowTexts().at(1).value(2), QStringLiteral("ZL-200"));
    QTemporaryDir scratch;
    QVERIFY(window.root->grab().save(screenshotDir(scratch) + "/print_history.png"));
    for (int i = 0; i < 3; ++i) {
      auto* forward = page.findChild<QWidget*>("historyForward");
      QTest::mouseClick(forward, Qt::LeftButton, {}, forward->rect().center());
    }
    QCOMPARE(page.rangeText(), QStringLiteral("21 - 30(25)"));
    QCOMPARE(page.findChild<TextLocalize*>("historyRange")->shownText(), QStringLiteral("21 - 30(25)"));
    QCOMPARE(page.rowTexts().size(), 5);
    auto* print = page.findChildren<QWidget*>("historyPrint").value(0);
    QVERIFY(print);
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
    auto* edit = page.findChildren<QWidget*>("historyEdit").value(4);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    QCOMPARE(reprinted.size(), 1);
    QCOMPARE(reprinted.first().name, QStringLiteral("label 5"));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().name, QStringLiteral("label 1"));
  }
};

// The first start's model choice with the shipped model list: OK only
// after a tap, the tapped model in the next request's "model" header, and
// stored as the last used only on OK.
class FirstSelectPrinterTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(englishTexts()); }
  void chooseAndConfirm() {
    estest::TempBoxes boxes;
    ztest::CloudDouble cloud;
    cloud.on("GET", "/api/ping", ztest::CloudReply::envelope(0));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    print::PrinterInfoViewModel models(boxes.kesto(), []() -> QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> {
      co_return QList<PrinterInfoModel>{};
    });
    print::SelectPrinterViewModel selected(boxes.kesto(),
                                           [&net](const QString& name) { net.updateHeaders({}, {}, name); });
    ztest::runTask(models.build());
    selected.build();
    QVERIFY(selected.getState().deviceName.isEmpty());
    QCOMPARE(models.status(), print::LoadStatus::data);

    ztest::LayerWindow window(QSize(1300, 900));
    int filterResets = 0;
    const QString tag = print::firstSelectPrinterDialog(models, selected, [&filterResets] { ++filterResets; });
    QVERIFY(window.waitSettled());
    auto* dialog = window.layer->openContent(tag)->findChild<print::FirstSelectPrinterDialog*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->okButton()->isEnable());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
    QVERIFY(window.layer->isOpen(tag));  // a disabled OK closes nothing

    QWidget* card = dialog->cardOf("ZL-300");
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QCOMPARE(selected.getState().deviceName, QStringLiteral("ZL-300"));
    QCOMPARE(filterResets, 1);
    QVERIFY(dialog->okButton()->isEnable());
    QVERIFY(!boxes.kesto().getLastUsePrinter());  // chosen, not stored yet
    // The ping is answered with a refusal: only the header it carried counts.
    QCOMPARE(ztest::runTask(net.get(QStringLiteral("/api/ping"))).kind(), CloudFailureKind::refused);
    QCOMPARE(cloud.requestsTo("GET", "/api/ping").last().header("model"), QByteArray("ZL-300"));

    QTemporaryDir scratch;
    QTRY_VERIFY_WITH_TIMEOUT(window.settled(), 5000);
    QVERIFY(window.layer->openContent(tag)->grab().save(screenshotDir(scratch) + "/first_select_printer.png"));

    models.searchField()->setText("zl-1");
    QTRY_VERIFY(!dialog->cardOf("ZL-300"));
    QVERIFY(dialog->cardOf("ZL-120 Mini"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
    QCOMPARE(boxes.kesto().getLastUsePrinter().value_or(PrinterInfoModel{}).deviceName, QStringLiteral("ZL-300"));
    QVERIFY(models.searchField()->text().isEmpty());
    QVERIFY(window.waitSettled());
    QVERIFY(!window.layer->isOpen(tag));
  }

  // The first start asks the cloud for its models; whenever the cloud gives
  // none (no model, a failure, an unreadable reply, no cloud at all) the
  // shipped models show and a tap makes OK close the dialog.
  void cloudModelsOrTheShippedOnes_data() {
    QTest::addColumn<QString>("cloudAnswer");
    QTest::addColumn<QStringList>("shown");
    const QStringList shipped{"ZL-200", "ZL-300"};
    QTest::newRow("two cloud models") << "two" << QStringList{"CL-1", "CL-2"};
    QTest::newRow("no model") << "none" << shipped;
    QTest::newRow("server error") << "error" << shipped;
    QTest::newRow("refused with ret 500") << "refused" << shipped;
    QTest::newRow("unreadable reply") << "garbage" << shipped;
    QTest::newRow("nobody listens") << "closed" << shipped;
    QTest::newRow("no cloud address") << "offline" << shipped;
  }
  void cloudModelsOrTheShippedOnes() {
    QFETCH(QString, cloudAnswer);
    QFETCH(QStringList, shown);
    estest::TempBoxes boxes;
    ztest::CloudDouble cloud;
    const QString path = QStringLiteral("/api/templateVip/getDeviceList");
    using ztest::CloudReply;
    const nlohmann::ordered_json two =
        nlohmann::ordered_json::array({{{"deviceName", "CL-1"}, {"dpi", 203}}, {{"deviceName", "CL-2"}, {"dpi", 300}}});
    if (cloudAnswer == "two") cloud.on("GET", path, CloudReply::envelope(200, "", two));
    if (cloudAnswer == "none") cloud.on("GET", path, CloudReply::envelope(200, "", nlohmann::ordered_json::array()));
    if (cloudAnswer == "error") cloud.on("GET", path, CloudReply::withStatus(500));
    if (cloudAnswer == "refused") cloud.on("GET", path, CloudReply::envelope(500, "no", two));
    if (cloudAnswer == "garbage") cloud.on("GET", path, CloudReply::raw(R"({"ret":200,"msg":"","data":[{"dpi":1}]})"));
    QString base = cloud.baseUrl();
    if (cloudAnswer == "closed") base = QStringLiteral("http://127.0.0.1:%1").arg(ztest::CloudDouble::closedPort());
    if (cloudAnswer == "offline") base.clear();
    NetService net(base, API::defHeaders(QStringLiteral("1")));
    print::PrinterInfoViewModel models(boxes.kesto(), [&net] { return NetServiceTemplate::getDeviceList(net); });
    print::SelectPrinterViewModel selected(boxes.kesto(), {});
    selected.build();
    ztest::LayerWindow window(QSize(1530, 920));
    models.build();
    const QString tag = print::firstSelectPrinterDialog(models, selected);
    auto* dialog = window.layer->openContent(tag)->findChild<print::FirstSelectPrinterDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(models.status() != print::LoadStatus::loading, 20000);
    QCOMPARE(models.status(), print::LoadStatus::data);
    // The shipped models show while the cloud is asked: its answer comes after.
    const auto published = [&models] {
      QStringList out;
      for (const auto& m : models.published()) out << m.deviceName;
      return out;
    };
    if (cloudAnswer != "offline" && cloudAnswer != "closed")
      QTRY_COMPARE_WITH_TIMEOUT(cloud.requestsTo("GET", path).size(), 1, 20000);
    if (cloudAnswer == "two") QTRY_COMPARE_WITH_TIMEOUT(published(), shown, 20000);
    // A failed answer leaves the shipped ones (given the time to come).
    QTest::qWait(200);
    const QStringList names = published();
    for (const QString& name : shown) {
      QVERIFY2(names.contains(name), qPrintable(names.join(", ")));
      QVERIFY(dialog->cardOf(name));
    }
    if (cloudAnswer == "two") QCOMPARE(names, shown);
    if (cloudAnswer != "offline" && cloudAnswer != "closed") QCOMPARE(cloud.requestsTo("GET", path).size(), 1);
    QVERIFY(window.waitSettled());
    QWidget* card = dialog->cardOf(shown.first());
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    QVERIFY(dialog->okButton()->isEnable());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
    QCOMPARE(boxes.kesto().getLastUsePrinter().value_or(PrinterInfoModel{}).deviceName, shown.first());
    QVERIFY(window.waitSettled());
    QVERIFY(!window.layer->isOpen(tag));
  }

  // A cloud that answers its model list 8 s late (on the virtual clock):
  // the shipped models show from the dialog's first frame and OK works all
  // along; the cloud's list then takes their place, the pick made meanwhile
  // kept (after the cloud's models when it lists no such model, once).
  void slowCloudList_data() {
    QTest::addColumn<QString>("pick");
    QTest::addColumn<bool>("okBeforeReply");
    QTest::addColumn<QStringList>("after");
    const QStringList cloudModels{"CL-1", "ZL-300"};
    QTest::newRow("no pick: the cloud's models") << QString() << false << cloudModels;
    QTest::newRow("a pick the cloud lacks stays, last") << "ZL-200" << false << (cloudModels + QStringList{"ZL-200"});
    QTest::newRow("a pick the cloud lists: once") << "ZL-300" << false << cloudModels;
    QTest::newRow("OK before the reply") << "ZL-210" << true << (cloudModels + QStringList{"ZL-210"});
  }
  void slowCloudList() {
    QFETCH(QString, pick);
    QFETCH(bool, okBeforeReply);
    QFETCH(QStringList, after);
    estest::TempBoxes boxes;
    ztest::CloudDouble cloud;
    const QString path = QStringLiteral("/api/templateVip/getDeviceList");
    const nlohmann::ordered_json listed = nlohmann::ordered_json::array(
        {{{"deviceName", "CL-1"}, {"dpi", 203}}, {{"deviceName", "ZL-300"}, {"dpi", 300}}});
    cloud.on("GET", path, ztest::CloudReply::envelope(200, "", listed).afterOnAppClock(8000));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    print::PrinterInfoViewModel models(boxes.kesto(), [&net] { return NetServiceTemplate::getDeviceList(net); });
    print::SelectPrinterViewModel selected(boxes.kesto(), {});
    models.setChosenModel([&selected] { return selected.getState(); });
    selected.build();
    ztest::LayerWindow window(QSize(1530, 920));
    AppTimer& clock = AppTimer::instance();
    clock.setVirtualClock(true);
    const auto restore = qScopeGuard([&clock] { clock.setVirtualClock(false); });
    const QString tag = QString::fromLatin1(print::kFirstSelectPrinterTag);
    QVERIFY(print::checkFirstSelectPrinter(models, selected));
    clock.advance(print::kFirstSelectPrinterDelayMs);
    QVERIFY(window.layer->isOpen(tag));
    auto* dialog = window.layer->openContent(tag)->findChild<print::FirstSelectPrinterDialog*>();
    QVERIFY(dialog);
    // The first frame: every shipped model, no loading box, OK waiting for a tap.
    QCOMPARE(models.status(), print::LoadStatus::data);
    for (const char* name : {"ZL-200", "ZL-210", "ZL-300", "ZL-120 Mini", "ZL-400C"})
      QVERIFY2(dialog->cardOf(QString::fromLatin1(name)), name);
    QVERIFY(dialog->okButton() && !dialog->okButton()->isEnable());
    QTRY_COMPARE_WITH_TIMEOUT(cloud.requestsTo("GET", path).size(), 1, 20000);
    clock.advance(4000);  // half-way: still the shipped models
    QVERIFY(dialog->cardOf("ZL-210"));
    if (!pick.isEmpty()) {
      QWidget* card = dialog->cardOf(pick);
      QVERIFY(card);
      QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
      QCOMPARE(selected.getState().deviceName, pick);
      QVERIFY(dialog->okButton()->isEnable());
    }
    if (okBeforeReply) {
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
      QCOMPARE(boxes.kesto().getLastUsePrinter().value_or(PrinterInfoModel{}).deviceName, pick);
    }
    clock.advance(4000);  // the cloud answers
    const auto names = [&models] {
      QStringList out;
      for (const auto& m : models.published()) out << m.deviceName;
      return out;
    };
    QTRY_COMPARE_WITH_TIMEOUT(names(), after, 20000);
    QCOMPARE(selected.getState().deviceName, pick);
    const QStringList stored = [&boxes] {
      QStringList out;
      for (const auto& m : boxes.kesto().getAllPrinterInfoModels()) out << m.deviceName;
      return out;
    }();
    QVERIFY2(stored.contains("CL-1"), qPrintable(stored.join(", ")));
    if (!okBeforeReply) {
      QVERIFY(window.layer->isOpen(tag));
      for (const QString& name : after) QVERIFY2(dialog->cardOf(name), qPrintable(name));
      QVERIFY(!dialog->cardOf("ZL-210"));
      QCOMPARE(dialog->okButton()->isEnable(), !pick.isEmpty());
      if (pick.isEmpty()) {
        QWidget* card = dialog->cardOf("CL-1");
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        pick = QStringLiteral("CL-1");
      }
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->rect().center());
      QCOMPARE(boxes.kesto().getLastUsePrinter().value_or(PrinterInfoModel{}).deviceName, pick);
    }
    for (int i = 0; i < 5 && window.layer->isOpen(tag); ++i) clock.advance(1000);
    QVERIFY(!window.layer->isOpen(tag));
  }

  // The home page's start-up check on the virtual clock: the dialog half a
  // second after the first build, and never once a model is stored.
  void startCheck_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("no model chosen: the dialog after 500 ms") << false;
    QTest::newRow("a stored model: no dialog") << true;
  }
  void startCheck() {
    QFETCH(bool, stored);
    estest::TempBoxes boxes;
    if (stored) {
      PrinterInfoModel m;
      m.deviceName = "ZL-200";
      boxes.kesto().setLastUsePrinter(m);
    }
    print::PrinterInfoViewModel models(boxes.kesto(), []() -> QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> {
      co_return QList<PrinterInfoModel>{};
    });
    print::SelectPrinterViewModel selected(boxes.kesto(), {});
    selected.build();
    ztest::LayerWindow window(QSize(1300, 900));
    AppTimer& clock = AppTimer::instance();
    clock.setVirtualClock(true);
    const auto restore = qScopeGuard([&clock] { clock.setVirtualClock(false); });
    const QString tag = QString::fromLatin1(print::kFirstSelectPrinterTag);
    QCOMPARE(print::checkFirstSelectPrinter(models, selected), !stored);
    clock.advance(print::kFirstSelectPrinterDelayMs - 1);
    QVERIFY(!window.layer->isOpen(tag));
    clock.advance(1);
    QCOMPARE(window.layer->isOpen(tag), !stored);
    clock.advance(5000);
    QCOMPARE(window.layer->isOpen(tag), !stored);
    if (stored) return;
    // The list loaded meanwhile: the cards of the shipped models show.
    auto* dialog = window.layer->openContent(tag)->findChild<print::FirstSelectPrinterDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->cardOf("ZL-300"));
    for (int i = 0; i < 5 && window.layer->isOpen(tag); ++i) {
      window.layer->dismiss();
      clock.advance(1000);
    }
  }
};

// Printing a record again finds its spreadsheet among the two folders'
// files only, by a plain name or the digest, and refuses a file that is not
// the one printed.
class ReprintTest : public QObject {
  Q_OBJECT
  static QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
  }
  static void put(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(fileTool().excelDirPath());
    QFile f(QDir(fileTool().excelDirPath()).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A record whose spreadsheet element names `fileName` with the digest of
  // the rows printed.
  static TemplateModel record(const QString& fileName) {
    ExcelRibbonModel m;
    m.fileName = fileName;
    m.md5 = md5Of(kPrinted);
    m.selectedIndexes = {1, 2};
    EditRibbonBaseModel sheet =
        ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(m), value(RibbonType::excel), 0);
    return print_fixture::labelOf(50, 30, 90, {sheet}, QStringLiteral("Jar"));
  }
  static constexpr const char* kPrinted = "code\n1\n2\n";
  QTemporaryDir home_;

 private slots:
  void initTestCase() {
    qputenv("HOME", QFile::encodeName(home_.path()));
    QVERIFY(fileTool().configDirectory());
    // The program's spreadsheet files, as its print services install them.
    print::setSheetFiles(spreadsheetFiles());
  }
  void init() {
    QVERIFY(QDir().mkpath(fileTool().excelDirPath()));
    QVERIFY(QDir().mkpath(fileTool().excelNetDirPath()));
  }
  void cleanup() { QDir(fileTool().excelDirPath()).removeRecursively(); }

  void binding_data() {
    QTest::addColumn<QString>("fileName");  // in the record
    QTest::addColumn<QString>("stored");    // in the local folder; "" nothing
    QTest::addColumn<bool>("changed");      // the stored file holds other rows
    QTest::addColumn<bool>("failed");
    QTest::newRow("by name, same rows") << "r.csv" << "r.csv" << false << false;
    QTest::newRow("by digest, renamed") << "old.csv" << "renamed.csv" << false << false;
    QTest::newRow("same name, other rows") << "r.csv" << "r.csv" << true << true;
    QTest::newRow("not there") << "gone.csv" << "" << false << true;
    // Refused before any look-up: the digest would find the file.
    QTest::newRow("a folder in the name") << "../r.csv" << "r.csv" << false << true;
    QTest::newRow("a backslash") << "a\\r.csv" << "r.csv" << false << true;
  }
  void binding() {
    QFETCH(QString, fileName);
    QFETCH(QString, stored);
    QFETCH(bool, changed);
    QFETCH(bool, failed);
    if (!stored.isEmpty()) put(stored, changed ? QByteArray("code\n9\n") : QByteArray(kPrinted));
    const print::ReprintBinding found = ztest::runTask(print::reprintBinding(record(fileName)));
    QCOMPARE(found.failed, failed);
    QCOMPARE(found.binding.has_value(), !failed);
    if (failed) return;
    QCOMPARE(found.binding->filePath.value_or(QString()), QDir(fileTool().excelDirPath()).filePath(stored));
    QCOMPARE(found.binding->selectedIndexes, QList<qint64>({1, 2}));
    QVERIFY(!found.binding->sheetModelList.isEmpty());
  }

  // A folder that cannot be listed is a failed look-up, not an exception,
  // even while the other folder holds the file; the reason names the folder.
  void missingFolders() {
    put("r.csv", kPrinted);
    QVERIFY(QDir(fileTool().excelNetDirPath()).removeRecursively());
    const print::ReprintBinding found = ztest::runTask(print::reprintBinding(record("r.csv")));
    QVERIFY(found.failed);
    QVERIFY(!found.binding);
    QVERIFY2(found.reason.contains(fileTool().excelNetDirPath()), qPrintable(found.reason));
  }

  // Without the spreadsheet files handed in, a bound record is refused, never read.
  void noSheetFiles() {
    put("r.csv", kPrinted);
    print::setSheetFiles({});
    const auto restore = qScopeGuard([] { print::setSheetFiles(spreadsheetFiles()); });
    const print::ReprintBinding found = ztest::runTask(print::reprintBinding(record("r.csv")));
    QVERIFY(found.failed);
    QVERIFY(!found.binding);
  }

  void noSheetNoBinding() {
    const print::ReprintBinding found = ztest::runTask(print::reprintBinding(print_fixture::labelOf(50, 30, 90)));
    QVERIFY(!found.failed);
    QVERIFY(!found.binding);
  }

  // The panel opens for a copy with the rows read again; a missing file
  // says so and opens nothing.
  void reprintOpensThePanel() {
    ztest::LayerWindow window(QSize(1400, 900));
    const TemplateModel printed = record("r.csv");
    ztest::runTask(print::reprintRecord(printed, {}));
    QVERIFY(!window.layer->isOpen(QString::fromLatin1(kLoadingTag)));
    QVERIFY(window.layer->isOpen(QString::fromLatin1(kToastTag)));
    QVERIFY(window.layer->openTags(LayerEntryKind::dialog).isEmpty());

    put("r.csv", kPrinted);
    ztest::runTask(print::reprintRecord(printed, {}));
    QVERIFY(window.waitSettled());
    const QStringList open = window.layer->openTags(LayerEntryKind::dialog);
    QCOMPARE(open.size(), 1);
    auto* panel = window.layer->openContent(open.first())->findChild<print::PrintTemplateDialog*>();
    QVERIFY(panel);
    QCOMPARE(panel->pages().excelRowCount(), 2);
    QVERIFY(panel->content().hasRows());
    while (!window.layer->openTags(LayerEntryKind::dialog).isEmpty()) window.layer->dismiss();
    QVERIFY(window.waitSettled());
  }
};

ZANTRO_TEST(PrintHistoryTest)
ZANTRO_TEST(ReprintTest)
ZANTRO_TEST(FirstSelectPrinterTest)

}  // namespace print_history_test

#include "test_print_history.moc"
