/*
 * Checks where printer models and system queues come from, and which choices outlive the object
 * that made them. The model tests give a view model a temporary store and a stubbed cloud answer,
 * run its build task to the end and compare what it published. The queue tests do the same with a
 * list fed by a private print server or a stubbed query. Persistence is checked by building a
 * second object on the same store.
 */
#include "app/controls/text_editing_controller.h"
#include "app/core/work_pool.h"
#include "app/pages/print/printer_models.h"
#include "edit_state/edit_state_fixture.h"
#include "support/private_cupsd.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

PrinterInfoModel named(const QString& name, qint64 dpi = 203) {
  PrinterInfoModel m;
  m.deviceName = name;
  m.dpi = dpi;
  return m;
}

QStringList namesOf(const QList<PrinterInfoModel>& models) {
  QStringList out;
  for (const auto& m : models) out << m.deviceName;
  return out;
}

// The list is copied into the closure and the coroutine reads it from there, so the closure must
// outlive the running task. With {} the answer is an empty list, which leaves the box and the
// assets as sources.
print::PrinterInfoViewModel::DeviceListFetch cloudAnswers(QList<PrinterInfoModel> models) {
  return [models]() -> QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> { co_return models; };
}

}  // namespace

class PrinterModelsTest : public QObject {
  Q_OBJECT
 private slots:
  // Without a comma only an equal text matches, with case counted. With a comma the name need only
  // occur somewhere in the text: AB is neither entry of AB1,AB2 and still matches.
  void matching_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("match");
    QTest::newRow("equal") << "AB1" << "AB1" << true;
    QTest::newRow("case counts") << "ab1" << "AB1" << false;
    QTest::newRow("no comma: no containment") << "AB1" << "AB" << false;
    QTest::newRow("comma: contained") << "AB1,AB2" << "AB" << true;
    QTest::newRow("comma: second name") << "AB1,AB2" << "AB2" << true;
    QTest::newRow("comma: absent") << "AB1,AB2" << "CD" << false;
    QTest::newRow("empty text, empty name") << "" << "" << true;
    QTest::newRow("empty text") << "" << "AB1" << false;
  }
  void matching() {
    QFETCH(QString, device);
    QFETCH(QString, name);
    QFETCH(bool, match);
    QCOMPARE(print::deviceMatches(device, name), match);
  }

  // Containment counts in both directions. The text ab lies inside AB1 and AB2, while AB1-X lies
  // in no name but has AB1 inside it.
  void search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("case ignored") << "ab" << QStringList{"AB1", "AB2"};
    QTest::newRow("name contained in the text") << "AB1-X" << QStringList{"AB1"};
    QTest::newRow("empty: all") << "" << QStringList{"AB1", "AB2", "CD"};
    QTest::newRow("none") << "zz" << QStringList{};
  }
  void search() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(namesOf(print::searchModels({named("AB1"), named("AB2"), named("CD")}, text)), found);
  }

  // An empty box and a failing cloud: the asset list; the asset's
  // resolutions answer the print path's lookup.
  void assetListWhenNothingElse() {
    estest::TempBoxes boxes;
    print::PrinterInfoViewModel models(boxes.kesto(), cloudAnswers({}));
    ztest::runTask(models.build());
    QCOMPARE(models.status(), print::LoadStatus::data);
    QVERIFY(models.published().size() >= 3);
    QVERIFY(namesOf(models.published()).contains("ZL-300"));
    // 300 comes from the asset. The next line shows that this lookup counts case, unlike the
    // search.
    QCOMPARE(models.getPrinterInfoModel("ZL-300")->dpi, qint64(300));
    QVERIFY(!models.getPrinterInfoModel("zl-300"));
    // Falling back to the assets must not store them: the box has no model records after the
    // build.
    QVERIFY(boxes.kesto().getAllPrinterInfoModels().isEmpty());
  }

  // Never online: the model chosen from the asset list is the box's only
  // record, and the next run still offers the whole asset list (a model
  // that the assets lack stays offered after them).
  void offlineChoiceKeepsTheAssetList_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("extra");
    QTest::newRow("a model of the assets") << "ZL-300" << 0;
    QTest::newRow("a model they lack") << "ZX-9" << 1;
  }
  // In the first row the chosen model is already among the N assets, so the second build publishes
  // N names without a duplicate. In the second row ZX-9 is unknown to them and the list has N + 1
  // names.
  void offlineChoiceKeepsTheAssetList() {
    QFETCH(QString, chosen);
    QFETCH(int, extra);
    estest::TempBoxes boxes;
    print::PrinterInfoViewModel first(boxes.kesto(), cloudAnswers({}));
    ztest::runTask(first.build());
    const QStringList assets = namesOf(first.published());
    boxes.kesto().setLastUsePrinter(named(chosen));
    estest::TempBoxes::settle();
    print::PrinterInfoViewModel next(boxes.kesto(), cloudAnswers({}));
    ztest::runTask(next.build());
    QCOMPARE(namesOf(next.published()).mid(0, assets.size()), assets);
    QCOMPARE(next.published().size(), assets.size() + extra);
    QCOMPARE(next.getPrinterInfoModel(chosen)->deviceName, chosen);
  }

  // The cloud's list is stored and used; a later run without network
  // reads it from the box. The search field filters what is published.
  void cloudListIsKept() {
    estest::TempBoxes boxes;
    {
      print::PrinterInfoViewModel models(boxes.kesto(), cloudAnswers({named("AB1", 300), named("AB2")}));
      ztest::runTask(models.build());
      QCOMPARE(namesOf(models.published()), (QStringList{"AB1", "AB2"}));
      // The text is matched without regard to case and narrows only what is published; clearing it
      // must bring both models back, so filtering may not discard the loaded list.
      models.searchField()->setText("ab2");
      QCOMPARE(namesOf(models.published()), (QStringList{"AB2"}));
      models.searchField()->setText("");
      QCOMPARE(namesOf(models.published()), (QStringList{"AB1", "AB2"}));
    }
    estest::TempBoxes::settle();
    print::PrinterInfoViewModel offline(boxes.kesto(), cloudAnswers({}));
    ztest::runTask(offline.build());
    QCOMPARE(namesOf(offline.published()), (QStringList{"AB1", "AB2"}));
    // Both names occur in this text with a comma; the first match in list order wins, here AB1.
    QCOMPARE(offline.getPrinterInfoModel("AB1,AB2")->deviceName, QStringLiteral("AB1"));
  }

  void unreadableAssetIsThePublishedError() {
    estest::TempBoxes boxes;
    QTemporaryDir dir;
    QFile bad(dir.filePath("printer.json"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // Valid JSON with no list of models in it, so the content fails and not the syntax.
    bad.write("{\"ret\": 0, \"msg\": \"\"}");
    bad.close();
    print::PrinterInfoViewModel models(boxes.kesto(), cloudAnswers({}));
    // Must come before build, which turns to the asset here because the empty box and the empty
    // cloud answer offer no models.
    models.setAssetPath(bad.fileName());
    ztest::runTask(models.build());
    QCOMPARE(models.status(), print::LoadStatus::error);
    QVERIFY(!models.errorText().isEmpty());
  }

  // The choice reaches the "model" header; only a stored one survives.
  void choosingAModel() {
    estest::TempBoxes boxes;
    QStringList headers;
    auto header = [&headers](const QString& name) { headers << name; };
    {
      print::SelectPrinterViewModel select(boxes.kesto(), header);
      select.build();
      QCOMPARE(select.getState(), PrinterInfoModel());
      QVERIFY(headers.isEmpty());
      // False sends the header but leaves the box without a record; the later call with true also
      // stores the model.
      select.update(named("AB1"), false);
      QVERIFY(!boxes.kesto().getLastUsePrinter());
      select.update(named("AB2"), true);
      QCOMPARE(select.getState().deviceName, QStringLiteral("AB2"));
    }
    estest::TempBoxes::settle();
    print::SelectPrinterViewModel next(boxes.kesto(), header);
    next.build();
    QCOMPARE(next.getState().deviceName, QStringLiteral("AB2"));
    // AB1 and the first AB2 come from the two updates; the last AB2 is sent by the second build
    // when it restores the stored model.
    QCOMPARE(headers, (QStringList{"AB1", "AB2", "AB2"}));
  }
};

// The system's queues from a private print server.
class PrinterListTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;

 private slots:
  // Runs once before the tests; if a check fails here, Qt Test skips them. Both queues are shared,
  // so the tests of this class must leave them in place.
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zfirst"));
    QVERIFY(cupsd_.addQueue("zsecond"));
  }

  // The stored name restores its queue; "PDF" and a queue that is gone
  // both leave no printer chosen, without an error.
  void restoresTheStoredName_data() {
    QTest::addColumn<QString>("stored");  // "" for none
    QTest::addColumn<QString>("current");
    QTest::newRow("nothing stored") << "" << "PDF";
    QTest::newRow("a queue") << "zsecond" << "zsecond";
    QTest::newRow("the placeholder") << "PDF" << "PDF";
    QTest::newRow("a queue that is gone") << "zgone" << "PDF";
  }
  void restoresTheStoredName() {
    QFETCH(QString, stored);
    QFETCH(QString, current);
    estest::TempBoxes boxes;
    // An empty row writes no record at all, which is a different case from a record holding an
    // empty text.
    if (!stored.isEmpty()) boxes.kesto().addKeyValue(print::kLastPrinterKey, kesto::KestoValue(stored));
    print::PrinterList list(boxes.kesto());
    ztest::runTask(list.build());
    QCOMPARE(list.status(), print::LoadStatus::data);
    QCOMPARE(list.stateName(), current);
    QCOMPARE(list.currentPrinter().name, current);
    QCOMPARE(list.getAllPrinter(), (QStringList{"PDF", "zfirst", "zsecond"}));
    QCOMPARE(list.hasPrinter(), current != "PDF");
  }

  void pickingIsRemembered() {
    estest::TempBoxes boxes;
    {
      print::PrinterList list(boxes.kesto());
      ztest::runTask(list.build());
      QVERIFY(!list.updateCurrentPrint("znone"));
      QCOMPARE(list.stateName(), QStringLiteral("PDF"));
      QVERIFY(list.updateCurrentPrint("zfirst"));
      QCOMPARE(list.currentPrinter().name, QStringLiteral("zfirst"));
    }
    print::PrinterList again(boxes.kesto());
    ztest::runTask(again.build());
    QCOMPARE(again.stateName(), QStringLiteral("zfirst"));
  }

  // A failing query: build publishes the error, reload keeps the state.
  void failingQuery() {
    estest::TempBoxes boxes;
    bool fail = false;
    const print::Failure gone = print::Failure(print::FailureKind::serverUnreachable).withDetail("server gone");
    print::PrinterList list(boxes.kesto(), [&fail, gone](const std::atomic_bool&) -> print::QueueList {
      if (fail) return gone;
      return QList<platform::PrinterEntry>{};
    });
    ztest::runTask(list.build());
    QCOMPARE(list.getAllPrinter(), QStringList{"PDF"});
    fail = true;
    ztest::runTask(list.reload());
    QCOMPARE(list.status(), print::LoadStatus::data);
    QCOMPARE(list.getAllPrinter(), QStringList{"PDF"});
    QVERIFY(!list.failure());
    print::PrinterList broken(boxes.kesto(), [gone](const std::atomic_bool&) -> print::QueueList { return gone; });
    ztest::runTask(broken.build());
    QCOMPARE(broken.status(), print::LoadStatus::error);
    QCOMPARE(broken.failure(), std::optional(gone));
  }

  // A list that goes while its query waits on a silent server tells the
  // query to stop: the worker is free again, and the exit does not wait
  // out the server's time limit.
  void goingStopsItsQuery() {
    estest::TempBoxes boxes;
    std::atomic_bool started = false;
    std::atomic_bool stopped = false;
    auto list = std::make_unique<print::PrinterList>(
        boxes.kesto(), [&started, &stopped](const std::atomic_bool& stop) -> print::QueueList {
          started = true;
          // Shorter than the 30 s wait below. If the stop never came, the loop would end after 20
          // s with stopped false, and the check on stopped would fail instead of the wait.
          QDeadlineTimer limit(20000);  // a stand-in for the server's time limit
          while (!stop && !limit.hasExpired()) QThread::msleep(5);
          stopped = stop.load();
          return print::Failure(print::FailureKind::serverUnreachable);
        });
    QCoro::Task<void> building = list->build();
    // The list may go only once the query runs; otherwise the stop would not be tested on a
    // waiting query.
    QTRY_VERIFY(started);
    list.reset();
    // The worker writes to started and stopped by reference, so it must be finished before stopped
    // is read and both go out of scope.
    QVERIFY(workPool()->waitForDone(30000));
    QVERIFY(stopped);
    // The task must still complete although its list is gone; the macro runs the event loop while
    // it waits, so pending resumptions can be delivered.
    QTRY_VERIFY(building.isReady());
  }
};

ZANTRO_TEST(PrinterModelsTest)
ZANTRO_TEST(PrinterListTest)
#include "test_printer_models.moc"
