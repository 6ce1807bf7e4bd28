/*
 * Drives the whole program through one print history session over a temporary store, each step
 * building on what the last one left. Twelve stored records are paged, the newest is printed
 * again, a thirteenth is written through the print services, a date range filters it out, and the
 * top remaining row opens in the editor. Clicks go to real widgets found by object name, and
 * results that may arrive later are polled with QTRY macros. The dialogs a step leaves open are
 * dismissed before the next one.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home.h"
#include "app/pages/home/home_left_menu.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/print/date_range_picker.h"
#include "app/pages/print/print_history.h"
#include "app/pages/print/print_panel.h"
#include "app/shell/app_scope.h"
#include "app/shell/home_install.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "edit_chrome/chrome_fixture.h"
#include "edit_state/edit_state_fixture.h"
#include "home/shown_program.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

// The print history as the home page shows it, with the program's own
// services over a real box store: its records, a print again that reaches
// the print panel, a new record that shows at once, the editor.
class HomePrintHistoryTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  HomePrintHistoryTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  // A missing widget becomes a recorded failure rather than a crash, which lets callers pass the
  // null that value(0) gives for an empty list. The check returns from this helper only, so
  // callers test what the click led to.
  static void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
  }
  // Each field follows from i, so expected rows can be worked out: record(11) is "Record 11" in
  // directory "history11", with 12 prints, eleven minutes after record(0). Directory numbers are
  // padded to two digits, so record(3) gets "history03".
  static TemplateModel record(int i) {
    TemplateModel r = estest::labelTemplate({estest::textAt(5, 5, 20, 5, 0)}, 50, 30);
    r.name = QStringLiteral("Record %1").arg(i);
    r.localDirectoryName = QStringLiteral("history%1").arg(i, 2, 10, QLatin1Char('0'));
    r.localStorageType = 1;
    r.localHistoryPrintNum = i + 1;
    r.localHistoryPrintDevice = QStringLiteral("ZL-300");
    r.localHistoryPrintTimeMillis = 1'765'000'000'000 + i * 60'000;
    return r;
  }

 private slots:
  void historyInTheCentre() {
    // Declared outside the block below so the store outlives the program and the services' owner,
    // which are destroyed at its end, program first.
    estest::TempBoxes boxes;
    {
      QList<TemplateModel> records;
      for (int i = 0; i < 13; ++i) records << record(i);
      // The thirteenth record is held back; it serves later as the template of a new print.
      for (int i = 0; i < 12; ++i) boxes.kesto().addTemplateHistoryModel(records[i]);
      estest::TempBoxes::settle();
      QObject owner;
      // The queue list is a fixed single printer, so the result does not depend on the printers of
      // the machine running the test.
      PrintServices* printing =
          installPrintServices(boxes.kesto(), &owner, [](const std::atomic_bool&) -> print::QueueList {
            platform::PrinterEntry e;
            e.name = QStringLiteral("zlab");
            return QList<platform::PrinterEntry>{e};
          });
      hometest::ShownProgram program(printing);
      QVERIFY(program.exposed());
      MyApp& view = *program.view;

      click(view.home()->leftMenu()->entry(HomeMenuType::printHistory));
      auto* page = qobject_cast<print::PrintHistoryPage*>(view.home()->centrePage());
      QVERIFY(page);
      QCOMPARE(page->rowTexts().size(), 10);
      // Newest first: the last stored record leads, and its count is 11 + 1 = 12.
      QCOMPARE(page->rowTexts().first().mid(0, 4), QStringList({"Record 11", "50.0x30.0", "ZL-300", "12"}));
      QCOMPARE(page->rangeText(), QStringLiteral("1 - 10(12)"));
      const QString shots = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZANTRO_SHOT_DIR"));
      // A picture is saved only when the variable names a directory; ordinary runs skip the wait.
      if (!shots.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(view.grab().toImage().save(QDir(shots).filePath("home-print-history.png")));
      }

      // Print again from the newest row: the panel for a copy of it.
      click(page->findChildren<QWidget*>(QStringLiteral("historyPrint")).value(0));
      QTRY_VERIFY(!view.dialogLayer()->openContents(LayerEntryKind::dialog).isEmpty());
      auto* panel =
          view.dialogLayer()->openContents(LayerEntryKind::dialog).last()->findChild<print::PrintTemplateDialog*>();
      QVERIFY(panel);
      QCOMPARE(panel->templateModel().name, QStringLiteral("Record 11"));
      // A copy has its own UUID, whereas Edit further down must keep the record's.
      QVERIFY(panel->templateModel().localUUID != records[11].localUUID);
      while (!view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) view.dialogLayer()->dismiss();
      chtest::flushDeletes();

      // A record written by a print shows on the page without a refresh.
      print::PrintPanelServices services = printing->panelServices();
      TemplateModel printed = records[12];
      // With the device cleared, "zlab" in the row can only come from the writeHistory argument.
      // Likewise the 4 shown is the argument, not the 13 that record(12) carries.
      printed.localHistoryPrintDevice.reset();
      services.writeHistory(printed, QImage(), 4, QStringLiteral("zlab"));
      QTRY_COMPARE(page->rowTexts().value(0).mid(0, 4), QStringList({"Record 12", "50.0x30.0", "zlab", "4"}));
      QCOMPARE(page->rangeText(), QStringLiteral("1 - 10(13)"));

      // The date box: a cancelled pick changes nothing; the days around the
      // first twelve prints (picked last day first) keep those twelve.
      const QString dates = QString::fromLatin1(print::kDateRangeTag);
      const QDate printDay = QDateTime::fromMSecsSinceEpoch(records[0].localHistoryPrintTimeMillis).date();
      // Waiting for the layer to close before returning lets the next call open and find its own
      // picker.
      const auto pickAndTap = [&](const QList<QDate>& days, const char* button) {
        click(page->findChild<QWidget*>(QStringLiteral("historyDateBox")));
        QTRY_VERIFY(view.dialogLayer()->isOpen(dates));
        auto* picker = qobject_cast<print::DateRangePicker*>(view.dialogLayer()->openContent(dates));
        QVERIFY(picker);
        for (const QDate& d : days) picker->pick(d);
        click(picker->findChild<QWidget*>(QString::fromLatin1(button)));
        QTRY_VERIFY(!view.dialogLayer()->isOpen(dates));
      };
      pickAndTap({printDay.addDays(5)}, "dateRangeCancel");
      QCOMPARE(page->rangeText(), QStringLiteral("1 - 10(13)"));
      // The total drops from 13 to 12 because the written record's print time lies outside these
      // days; record(12)'s own time, twelve minutes after the first, would have kept it in.
      pickAndTap({printDay.addDays(1), printDay.addDays(-1)}, "dateRangeOk");
      QTRY_COMPARE(page->rangeText(), QStringLiteral("1 - 10(12)"));
      QCOMPARE(page->rowTexts().value(0).value(0), QStringLiteral("Record 11"));
      auto* dateText = page->findChild<TextLocalize*>(QStringLiteral("historyDateText"));
      QVERIFY(dateText);
      // The caption puts the earlier day first although it was picked second.
      QCOMPARE(dateText->text(), printDay.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ~ ") +
                                     printDay.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));

      // Edit opens the record itself in the editor.
      click(page->findChildren<QWidget*>(QStringLiteral("historyEdit")).value(0));
      QTRY_VERIFY(view.showsEditor());
      QCOMPARE(editorBoards().currentBoard()->getLastState().localUUID, records[11].localUUID);
      while (!view.dialogLayer()->openTags(LayerEntryKind::dialog).isEmpty()) view.dialogLayer()->dismiss();
      chtest::flushDeletes();
    }
  }
};

ZANTRO_TEST(HomePrintHistoryTest)
#include "test_home_print_history.moc"
