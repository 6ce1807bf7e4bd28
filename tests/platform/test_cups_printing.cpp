#include "platform/pdf/image_pdf.h"
#include "platform/printing/cups_library.h"
#include "platform/printing/cups_printing.h"
#include "support/mute_print_server.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>
#include <vector>

namespace {

QByteArray onePagePdf(QSizeF mm) {
  QImage image(QSize(80, 60), QImage::Format_RGB32);
  image.fill(Qt::white);
  return *platform::imagesToPdf(platform::PdfPageFormat::fromMm(mm.width(), mm.height()), {image}, 203);
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The service's text for a job that was not taken; empty for one that was.
QString why(const platform::PrintJobResult& job) { return job ? QString() : failureText(job.failure().service()); }

// Runs `call` on a thread of its own (libcups reads CUPS_SERVER once per
// thread) while this thread serves the test's server doubles.
template <class Call>
auto onOwnThread(Call call) {
  std::optional<decltype(call())> result;
  std::unique_ptr<QThread> thread(QThread::create([&result, &call] { result = call(); }));
  thread->start();
  if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 60000)) qFatal("a call to the print server never ended");
  return std::move(*result);
}

}  // namespace

// The print layer against a private cupsd whose backend keeps every job.
class CupsPrintingTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY2(cupsd_.addQueue("zlab"), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zclosed", {.accepting = false}));
    QVERIFY(cupsd_.addQueue("zoptions"));
  }

  void listsTheQueues() {
    const auto printers = platform::CupsPrinting::listPrinters();
    QVERIFY2(printers, qPrintable(printers ? QString() : failureText(printers.failure())));
    QStringList names;
    for (const auto& p : *printers) names << p.name;
    QCOMPARE(names, (QStringList{"zclosed", "zlab", "zoptions"}));
    QVERIFY(printers->at(1).url.startsWith("zcapture:"));
    QCOMPARE(printers->at(1).model, QStringLiteral("Local Raw Printer"));
    QVERIFY(printers->at(1).isAvailable);
    QVERIFY(!printers->at(0).isAvailable);  // rejecting jobs
  }

  // One job per document: its title, one copy, the page size of the label
  // and the document's bytes as sent; the server reports it completed.
  void submitsOneJob() {
    const QByteArray pdf = onePagePdf({30, 40});
    const auto result = platform::CupsPrinting::submitPdf("zlab", "Document", pdf, {30, 40});
    QVERIFY2(result, qPrintable(why(result)));
    QVERIFY(result->jobId > 0);
    QVERIFY(cupsd_.waitForJobs("zlab", 1));
    const ztest::CapturedJob job = cupsd_.jobs("zlab").constLast();
    QCOMPARE(job.id, result->jobId);
    QCOMPARE(job.title, QStringLiteral("Document"));
    QCOMPARE(job.copies, 1);
    QVERIFY2(job.options.contains("PageSize=Custom.30x40mm"), qPrintable(job.options));
    QCOMPARE(job.document, pdf);
    QVERIFY(QTest::qWaitFor(
        [&] { return platform::CupsPrinting::jobState("zlab", result->jobId) == platform::PrintJobState::completed; },
        10000));
    QCOMPARE(platform::CupsPrinting::jobState("zlab", 999999), platform::PrintJobState::unknown);
  }

  void refusedJobs_data() {
    QTest::addColumn<QString>("queue");
    QTest::newRow("queue rejecting jobs") << "zclosed";
    QTest::newRow("no such queue") << "nowhere";
  }
  void refusedJobs() {
    QFETCH(QString, queue);
    const auto result = platform::CupsPrinting::submitPdf(queue, "Document", onePagePdf({40, 30}), {40, 30});
    QVERIFY(!result);
    QVERIFY(!result.failure().serverBusy);
    QVERIFY(!why(result).isEmpty());
    QVERIFY(cupsd_.jobs(queue).isEmpty());
  }

  // The queue's saved options ride on every job; a saved medium replaces
  // the label's page size. Saving leaves the other queues' entries alone.
  void savedOptionsApply() {
    const QString optionsFile = cupsd_.userOptionsFile();
    QVERIFY(!QFile::exists(optionsFile));
    const auto save = platform::CupsPrinting::saveOptions(
        "zoptions", {{"media", "na_index-4x6_4x6in"}, {"orientation-requested", "landscape"}});
    QVERIFY2(save, qPrintable(save ? QString() : failureText(save.failure())));
    const QByteArray saved = fileBytes(optionsFile);
    QVERIFY2(saved.contains("Dest zoptions") && saved.contains("media=na_index-4x6_4x6in"), saved.constData());
    QCOMPARE(platform::CupsPrinting::savedOptions("zoptions").value("media"), QStringLiteral("na_index-4x6_4x6in"));

    const auto result = platform::CupsPrinting::submitPdf("zoptions", "Document", onePagePdf({40, 30}), {40, 30});
    QVERIFY2(result, qPrintable(why(result)));
    QVERIFY(cupsd_.waitForJobs("zoptions", 1));
    const QString options = cupsd_.jobs("zoptions").constLast().options;
    QVERIFY2(options.contains("media=na_index-4x6_4x6in"), qPrintable(options));
    QVERIFY2(!options.contains("PageSize="), qPrintable(options));
    QVERIFY2(options.contains("orientation-requested=4"), qPrintable(options));

    // Another queue still gets the label's size.
    const auto plain = platform::CupsPrinting::submitPdf("zlab", "Document", onePagePdf({62.5, 40}), {62.5, 40});
    QVERIFY(plain);
    QVERIFY(QTest::qWaitFor([&] { return cupsd_.jobs("zlab").constLast().id == plain->jobId; }, 10000));
    QVERIFY(cupsd_.jobs("zlab").constLast().options.contains("PageSize=Custom.62.5x40mm"));
  }

  void optionChoicesOfARawQueue() {
    const auto choices = platform::CupsPrinting::optionChoices("zlab");
    QVERIFY2(choices, qPrintable(choices ? QString() : failureText(choices.failure())));
    const auto orientation =
        std::find_if(choices->begin(), choices->end(), [](const auto& c) { return c.name == "orientation-requested"; });
    QVERIFY(orientation != choices->end());
    QCOMPARE(orientation->values, (QStringList{"portrait", "landscape", "reverse-landscape", "reverse-portrait"}));
    for (const auto& c : *choices) QVERIFY(platform::CupsPrinting::kDialogOptions.contains(c.name));
    const auto nowhere = platform::CupsPrinting::optionChoices("nowhere");
    QVERIFY(!nowhere);
    QCOMPARE(nowhere.kind(), platform::PrintServiceFailure::noSuchQueue);
    QCOMPARE(nowhere.failure().arg(0), QStringLiteral("nowhere"));
  }

  void customPageSizeText_data() {
    QTest::addColumn<QSizeF>("mm");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << QSizeF(40, 30) << "Custom.40x30mm";
    QTest::newRow("half") << QSizeF(62.5, 40) << "Custom.62.5x40mm";
    QTest::newRow("two decimals") << QSizeF(50.125, 30.1) << "Custom.50.13x30.1mm";
  }
  void customPageSizeText() {
    QFETCH(QSizeF, mm);
    QFETCH(QString, text);
    QCOMPARE(platform::CupsPrinting::customPageSize(mm), text);
  }
};

// A server that allows few active jobs answers the next one as busy.
class CupsBusyTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_{ztest::PrivateCupsd::Settings{.maxJobs = 2}};

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zslow", {.backendSleepSeconds = 1.0}));
  }
  void busyServerIsBackPressure() {
    const QByteArray pdf = onePagePdf({40, 30});
    std::vector<platform::PrintJobResult> results;
    for (int i = 0; i < 4; ++i)
      results.push_back(platform::CupsPrinting::submitPdf("zslow", "Document", pdf, {40, 30}));
    QVERIFY(results[0]);
    QVERIFY(results[1]);
    const auto busy =
        std::find_if(results.begin(), results.end(), [](const auto& r) { return !r && r.failure().serverBusy; });
    QVERIFY(busy != results.end());
    QCOMPARE(busy->failure().ippStatus, 0x0404);
  }
};

// Servers that take the connection and never answer properly: each call
// ends after the setting's time limit (or at once on a cancel) and says
// why, where libcups alone waits minutes and blames the queue.
class CupsLimitsTest : public QObject {
  Q_OBJECT
  static constexpr platform::ServerLimits kShort{.timeoutMs = 300};

 private slots:
  // libcups answers a reply that is no HTTP by asking again on a new
  // connection, so garbage ends either way: unreadable, or no proper
  // answer in time.
  void brokenServers_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("cause");
    QTest::newRow("silent") << int(ztest::MutePrintServer::Mode::silent)
                            << "The print service gave no proper answer within 0.3 s.";
    QTest::newRow("garbage") << int(ztest::MutePrintServer::Mode::garbage) << "The print service ";
  }
  void brokenServers() {
    QFETCH(int, mode);
    QFETCH(QString, cause);
    ztest::MutePrintServer server{ztest::MutePrintServer::Mode(mode)};
    QVERIFY(server.isListening());
    ztest::MutePrintServer::Scope scope(server.address());

    const auto listed = onOwnThread([] {
      const auto list = platform::CupsPrinting::listPrinters(kShort);
      return std::pair{list.ok(), list ? QString() : failureText(list.failure())};
    });
    QVERIFY(!listed.first);
    QVERIFY2(listed.second.startsWith(cause), qPrintable(listed.second));

    const platform::PrintJobResult job = onOwnThread([] {
      return platform::CupsPrinting::submitPdf("zlab", "Jar", onePagePdf({40, 30}), {40, 30}, kShort);
    });
    QVERIFY(!job);
    QVERIFY(job.kind() != platform::PrintServiceFailure::canceled);
    QVERIFY2(why(job).startsWith(cause), qPrintable(why(job)));
    QCOMPARE(job.kind() == platform::PrintServiceFailure::timedOut, why(job).contains("within"));
    QVERIFY2(!why(job).contains("does not exist"), qPrintable(why(job)));
    QVERIFY(server.bytesReceived() > 0);
  }

  // A cancel ends a call that waits on a silent server long before its
  // limit, and says so.
  void cancelEndsTheWait() {
    ztest::MutePrintServer server{ztest::MutePrintServer::Mode::silent};
    ztest::MutePrintServer::Scope scope(server.address());
    std::atomic_bool cancel{false};
    std::unique_ptr<QThread> thread;
    std::optional<platform::PrintJobResult> job;
    thread.reset(QThread::create([&] {
      job = platform::CupsPrinting::submitPdf("zlab", "Jar", onePagePdf({40, 30}), {40, 30},
                                              {.timeoutMs = 600000, .cancel = &cancel});
    }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(server.bytesReceived() > 0, 20000);
    cancel.store(true);
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 30000);
    QVERIFY(job && !*job);
    QCOMPARE(job->kind(), platform::PrintServiceFailure::canceled);
    QCOMPARE(why(*job), QStringLiteral("The print was cancelled."));
  }
};

// A job whose document is held back on its way is in progress on a real
// server: a cancel ends it there too, and the queue prints nothing.
class CupsCancelInProgressTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zheld"));
  }
  void cancelEndsTheJobOnTheServer() {
    ztest::MutePrintServer proxy{ztest::MutePrintServer::Mode::holdDocuments, cupsd_.socketPath()};
    std::atomic_bool cancel{false};
    std::optional<platform::PrintJobResult> job;
    std::unique_ptr<QThread> thread;
    {
      ztest::MutePrintServer::Scope scope(proxy.address());
      thread.reset(QThread::create([&] {
        job = platform::CupsPrinting::submitPdf("zheld", "Jar", onePagePdf({40, 30}), {40, 30},
                                                {.timeoutMs = 600000, .cancel = &cancel});
      }));
      thread->start();
      QTRY_VERIFY_WITH_TIMEOUT(proxy.heldDocuments() == 1, 20000);
      cancel.store(true);
      QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 30000);
    }
    QVERIFY(job && !*job);
    QCOMPARE(job->kind(), platform::PrintServiceFailure::canceled);
    const int jobId = job->failure().jobId;
    QVERIFY(jobId > 0);
    QTRY_COMPARE_WITH_TIMEOUT(platform::CupsPrinting::jobState("zheld", jobId), platform::PrintJobState::canceled,
                              20000);
    QVERIFY(cupsd_.jobs("zheld").isEmpty());
  }
};

// libcups is opened on first use: a file that is missing or is not libcups
// is refused with the reason, never half resolved.
class CupsLibraryTest : public QObject {
  Q_OBJECT

 private slots:
  void refusesWhatIsNotLibcups_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray("libzantro-no-such-cups.so.2") << QStringLiteral("cannot be loaded");
    QTest::newRow("another library") << QByteArray("libz.so.1") << QStringLiteral("has no cupsAddOption");
  }
  void refusesWhatIsNotLibcups() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const auto loaded = platform::cupslib::load(file.constData());
    QVERIFY(!loaded);
    const QString error = failureText(loaded.failure());
    QVERIFY2(error.contains(QString::fromLatin1(file)) && error.contains(reason), qPrintable(error));
  }
  void resolvesEveryCall() {
    const auto loaded = platform::cupslib::api();
    QVERIFY2(loaded, qPrintable(loaded ? QString() : failureText(loaded.failure())));
    const platform::cupslib::Api* api = loaded.value();
#define ZANTRO_CUPS_CHECK(name) QVERIFY2(api->name, #name);
    ZANTRO_CUPS_CALLS(ZANTRO_CUPS_CHECK)
#undef ZANTRO_CUPS_CHECK
    QCOMPARE(platform::cupslib::api().value(), api);
  }
};

ZANTRO_TEST(CupsPrintingTest)
ZANTRO_TEST(CupsLimitsTest)
ZANTRO_TEST(CupsCancelInProgressTest)
ZANTRO_TEST(CupsBusyTest)
ZANTRO_TEST(CupsLibraryTest)
#include "test_cups_printing.moc"
