/*
 * Follows a request for printer settings from the channel call to the options of a printed job. A
 * method call passes an argument check and reaches the installed opener; the dialog edits a
 * queue's choices and on OK writes them to the user's options file, from which the next job takes
 * them. The dialog test needs the queue that initTestCase adds to a private print server. The
 * host's channels are shared by the process, so tests that install an opener reset them on
 * leaving.
 */
#include "app/pages/print/print_pipeline.h"
#include "app/pages/print/printer_settings.h"
#include "platform/pdf/image_pdf.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <unistd.h>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <iostream>

namespace printer_settings_test {

// The marker keeps a file that cannot be opened apart from an empty one, so the Cancel check would
// notice a file that was merely created.
QByteArray fileBytesOrNone(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QByteArray smallPdf() {
  // At 203 dots per inch 80 by 60 pixels come to about 10 by 7.5 mm, so the image fits the page.
  QImage white(QSize(80, 60), QImage::Format_RGB32);
  white.fill(Qt::white);
  return platform::imagesToPdf(platform::PdfPageFormat::fromMm(10, 7.5), {white}, 203).value_or(QByteArray());
}

// The lines a call writes on the process's standard error.
QList<QByteArray> standardErrorOf(const std::function<void()>& call) {
  QTemporaryFile file;
  if (!file.open()) return {"<no file>"};
  // The swap is made on descriptor 2 itself, so output through std::cerr and through stdio both
  // land in the file. Flushing before it keeps earlier text out; flushing after the call gets the
  // new text in before the old descriptor returns.
  std::cerr.flush();
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(file.handle(), 2);
  call();
  std::cerr.flush();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  // The duplicated descriptor shares its position with the file, so reading has to be moved back
  // from the end of what was written.
  file.seek(0);
  return file.readAll().split('\n');
}

class PrinterSettingsTest : public QObject {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;

  // A null widget fails the test here, but QVERIFY leaves only this helper and the caller goes on.
  static void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zset"));
  }

  // An empty name is still a text and reaches the opener, hence a separate mark for no call. The
  // number 7 is refused although QVariant could convert it, so being convertible to text is not
  // enough.
  void channelReplies_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("opened");  // "-" when nothing opened
    using K = print::ChannelReply::Kind;
    QTest::newRow("a name") << "openPrinterSettings" << QVariant(QVariantMap{{"printerName", "zset"}})
                            << int(K::success) << "zset";
    QTest::newRow("the empty name") << "openPrinterSettings" << QVariant(QVariantMap{{"printerName", ""}})
                                    << int(K::success) << "";
    QTest::newRow("no name") << "openPrinterSettings" << QVariant(QVariantMap{{"other", "zset"}}) << int(K::error)
                             << "-";
    QTest::newRow("null name") << "openPrinterSettings" << QVariant(QVariantMap{{"printerName", QVariant()}})
                               << int(K::error) << "-";
    QTest::newRow("name not a text") << "openPrinterSettings" << QVariant(QVariantMap{{"printerName", 7}})
                                     << int(K::error) << "-";
    QTest::newRow("no map") << "openPrinterSettings" << QVariant(QStringLiteral("zset")) << int(K::error) << "-";
    QTest::newRow("null") << "openPrinterSettings" << QVariant() << int(K::error) << "-";
    QTest::newRow("other method") << "openPrinterSetting" << QVariant(QVariantMap{{"printerName", "zset"}})
                                  << int(K::notImplemented) << "-";
  }
  void channelReplies() {
    QFETCH(QString, method);
    QFETCH(QVariant, argument);
    QFETCH(int, kind);
    QFETCH(QString, opened);
    QStringList calls;
    const print::PrinterSettingsChannel channel([&calls](const QString& name) { calls << name; });
    const print::ChannelReply reply = channel.handle(method, argument);
    QCOMPARE(int(reply.kind), kind);
    QCOMPARE(calls, opened == "-" ? QStringList{} : QStringList{opened});
    if (reply.kind == print::ChannelReply::Kind::error) {
      QCOMPARE(reply.code, QStringLiteral("Invalid argument"));
      QCOMPARE(reply.message, QStringLiteral("printerName is required"));
    }
    if (reply.kind == print::ChannelReply::Kind::success) QCOMPARE(reply.value, QVariant(true));
  }

  // The panel's call goes through the host's channel: it reaches the opener
  // the host installed, and nothing happens while none is installed.
  void panelCallsThroughTheHost() {
    auto& channels = platform::MethodChannels::instance();
    const auto reset = qScopeGuard([&channels] { channels.resetForTesting(); });
    QStringList opened;
    // Called before this test installs an opener, so it must leave no trace: three calls, two
    // recorded names.
    print::openPrinterSettings(QStringLiteral("zset"));
    print::installPrinterSettingsChannel([&opened](const QString& name) { opened << name; });
    print::openPrinterSettings(QStringLiteral("zset"));
    print::openPrinterSettings(QStringLiteral("Büro 2"));
    QCOMPARE(opened, QStringList({"zset", "Büro 2"}));
  }

  // The host's own opener with the empty name: the line on standard
  // error in every build (the log is silent in release), no dialog, and
  // the success reply.
  void emptyNameOnStandardError() {
    auto& channels = platform::MethodChannels::instance();
    const auto reset = qScopeGuard([&channels] { channels.resetForTesting(); });
    print::installPrinterSettingsChannel();
    platform::MethodReply reply;
    const QList<QByteArray> lines = standardErrorOf([&] {
      reply = channels.invoke(QString::fromLatin1(print::kPrinterSettingsChannel),
                              QString::fromLatin1(print::kOpenPrinterSettings),
                              QVariantMap{{QStringLiteral("printerName"), QString()}});
    });
    QVERIFY2(lines.contains("Invalid printer name."), lines.join('|').constData());
    QCOMPARE(int(reply.kind), int(print::ChannelReply::Kind::success));
    QCOMPARE(reply.value, QVariant(true));
    QVERIFY(!qApp->activeModalWidget());
  }

  // Cancel writes nothing (the file byte for byte as before); OK stores the
  // changed choice for the queue and the next job carries it.
  void dialogStoresOnlyOnOk() {
    const auto choices = platform::CupsPrinting::optionChoices("zset");
    QVERIFY2(choices, qPrintable(choices ? QString() : platform::failureText(choices.failure())));
    const QString file = cupsd_.userOptionsFile();
    const QByteArray before = fileBytesOrNone(file);
    {
      print::PrinterSettingsDialog dialog("zset", *choices);
      dialog.show();
      QComboBox* box = dialog.choiceOf("orientation-requested");
      QVERIFY(box);
      box->setFocus();
      // Changes the choice before Cancel, so an unchanged file shows that the edit was dropped.
      QTest::keyClick(box, Qt::Key_Down);
      click(dialog.findChild<QPushButton*>("printerSettingsCancel"));
      QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(fileBytesOrNone(file), before);

    print::PrinterSettingsDialog dialog("zset", *choices);
    dialog.show();
    QComboBox* box = dialog.choiceOf("orientation-requested");
    box->setFocus();
    const QString shown = box->currentText();
    QTest::keyClick(box, Qt::Key_Down);
    // Makes sure the key really moved the selection; otherwise OK would have no changed choice to
    // store.
    QVERIFY(box->currentText() != shown);
    click(dialog.findChild<QPushButton*>("printerSettingsOk"));
    QVERIFY2(dialog.saved(), qPrintable(dialog.error()));
    const QByteArray after = fileBytesOrNone(file);
    // Only the changed choice is stored (the server keeps it as its enum code).
    QVERIFY2(after.contains("Dest zset") && after.contains("orientation-requested="), after.constData());
    QVERIFY2(!after.contains("print-scaling"), after.constData());

    // The sink is given only the queue name, so the orientation in the job must come from the
    // stored options.
    print::CupsJobSink sink("zset");
    const auto r = sink.submit(smallPdf(), QSizeF(10, 7.5));
    QVERIFY2(r, qPrintable(r ? QString() : failureText(r.failure().service())));
    // The job list is read only once the server has the job, because constLast needs a list that
    // is not empty.
    QVERIFY(cupsd_.waitForJobs("zset", 1));
    QVERIFY2(cupsd_.jobs("zset").constLast().options.contains("orientation-requested="),
             qPrintable(cupsd_.jobs("zset").constLast().options));
  }
};

// Stands inside the namespace, where the class name is found without a qualifier.
ZANTRO_TEST(PrinterSettingsTest)

}  // namespace printer_settings_test

#include "test_printer_settings.moc"
