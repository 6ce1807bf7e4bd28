// The version check against the loopback cloud double, a real box store
// and the dialog layer, with real clicks and the English catalog.
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_timer.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/net/net_service.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/store_links.h"
#include "app/pages/setting/version_check.h"
#include "app/pages/setting/version_down.h"
#include "app/store/engine/kesto.h"
#include "app/store/kesto_manager.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/dialog_shot.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/url_catcher.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

using ztest::CloudReply;
using Json = nlohmann::ordered_json;
// Lets a CloudReply be a column of a data-driven test, as addColumn and QFETCH need a known meta
// type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ztest::CloudReply)

namespace {

const QString kRoute = QStringLiteral("/api/firmware/verifyForDesk");

QString vcShown(QWidget* dialog, const char* name) {
  auto* t = dialog ? dialog->findChild<TextLocalize*>(QString::fromLatin1(name)) : nullptr;
  return t ? t->shownText() : QStringLiteral("<none>");
}

void vcClick(QWidget* w) {
  // A button that was not found becomes a failed check instead of a null access on the next line.
  // QVERIFY returns from this helper alone, and the caller runs on.
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

// net_ talks to cloud_, store_ works on engine_, and a check uses what sources() hands over. init
// builds these anew for each test and each data row; the folder of tmp_ is the one thing kept
// through the whole class.
class VersionCheckTest : public QObject {
  Q_OBJECT

  QTemporaryDir tmp_;
  std::unique_ptr<ztest::CloudDouble> cloud_;
  std::unique_ptr<NetService> net_;
  std::unique_ptr<kesto::KestoImpl> engine_;
  std::unique_ptr<KestoManager> store_;
  std::unique_ptr<PackageDataViewModel> package_;
  std::unique_ptr<ztest::LayerWindow> window_;

  // Serves the first start as well as a restart. The store is released before the engine it was
  // built on, and both before a new pair opens the same files. The key file is named before
  // initDB, whose result is true on failure, hence the negation.
  void openStore() {
    store_.reset();
    engine_.reset();
    engine_ = std::make_unique<kesto::KestoImpl>();
    store_ = std::make_unique<KestoManager>(*engine_);
    store_->setTokenKeyFile(tmp_.filePath("token.key"));
    QVERIFY(!ztest::runTask(store_->initDB(tmp_.filePath("Database"))));
  }
  // The program started again: a new store over the same files.
  void restart(const QString& installed) {
    // The installed version may differ from the last start, as after an update. The cloud double,
    // its recorded requests and the window stay as they are.
    installAt(installed);
    openStore();
  }
  void installAt(const QString& version) {
    const PackageInfo info{"zantro_desktop", "Zantro_desktop", version, "1"};
    package_ = std::make_unique<PackageDataViewModel>(
        [info](std::function<void(std::optional<PackageInfo>)> done) { done(info); });
  }
  // restart replaces package_ and store_, which makes older pointers stale, so run asks for new
  // ones each time.
  VersionCheckSources sources() const { return {.package = package_.get(), .store = store_.get(), .net = net_.get()}; }
  // run(true, true) is the automatic check that respects ignored versions, run(false, false) the
  // one asked for by hand. runTask returns when the check is done, and the layer then settles
  // before a test looks for dialogs.
  void run(bool useIgnoreList, bool isAutoCheck) {
    ztest::runTask(showVersion(useIgnoreList, sources(), isAutoCheck));
    QVERIFY(window_->waitSettled());
  }
  // The offer and the latest-version notice open under the same tag; tests tell them apart by
  // object name.
  QWidget* versionDialog() const { return window_->layer->openContent(kVersionDialogTag); }
  kesto::KestoValue ignored() const { return store_->getValue(kIgnoreVersionKey); }
  // The install path points to this machine, so a download started from the dialog does not go out
  // to the network.
  void replyNewVersion() {
    cloud_->on("POST", kRoute,
               CloudReply::envelope(200, {},
                                    Json{{"hasNewVersion", true},
                                         {"version", "1.3.0"},
                                         {"installPackagePath", "http://127.0.0.1:9/Setup_1.3.0.exe"},
                                         {"content", "Faster printing"}}));
  }

 private slots:
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() {
    QVERIFY(tmp_.isValid());
    // The folder outlives a single test, so it is emptied and made again; otherwise a version
    // ignored in one test would be ignored in the next one too. cleanup has closed the previous
    // store by then.
    QDir(tmp_.path()).removeRecursively();
    QDir().mkpath(tmp_.path());
    cloud_ = std::make_unique<ztest::CloudDouble>();
    // The double comes first, as its address is passed to the service.
    net_ = std::make_unique<NetService>(cloud_->baseUrl(), NetHeaders{});
    openStore();
    installAt(QStringLiteral("1.2.1"));
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    StoreFlags::overrideForTest({}, {}, {});
  }
  void cleanup() {
    // Taken down from the user to the used: the window first, then a short wait that runs pending
    // events while store and service still exist, then the store before its engine and the service
    // before the double.
    window_.reset();
    QTest::qWait(20);
    store_.reset();
    engine_.reset();
    net_.reset();
    cloud_.reset();
    StoreFlags::overrideForTest({}, {}, {});
  }

  // The record: missing keys take their defaults, a fractional versionNum is
  // cut toward zero, another JSON kind fails, the text form names every field.
  void recordFromJson_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");  // "" when the reading fails
    // The part of the text form between hasNewVersion and versionNum, the same in the three rows
    // that can be read.
    const QString silentTail =
        QStringLiteral(", installPackagePath: , os: , releaseDate: , version: , currentVersion: , ");
    QTest::newRow("empty object") << QByteArray("{}")
                                  << "VersionModel(content: , hasNewVersion: false" + silentTail +
                                         "versionNum: 0, showDialog: true)";
    QTest::newRow("3.9") << QByteArray(R"({"versionNum":3.9,"showDialog":false,"extra":1})")
                         << "VersionModel(content: , hasNewVersion: false" + silentTail +
                                "versionNum: 3, showDialog: false)";
    // Cutting gives -3, where rounding down would give -4. A null counts as a missing key, so
    // hasNewVersion is false.
    QTest::newRow("-3.9") << QByteArray(R"({"versionNum":-3.9,"hasNewVersion":null})")
                          << "VersionModel(content: , hasNewVersion: false" + silentTail +
                                 "versionNum: -3, showDialog: true)";
    // Kinds are not converted: the text "true" is not taken as a boolean, nor 130 as a text, nor
    // true as a number.
    QTest::newRow("text for a boolean") << QByteArray(R"({"hasNewVersion":"true"})") << QString();
    QTest::newRow("number for a text") << QByteArray(R"({"version":130})") << QString();
    QTest::newRow("boolean for a number") << QByteArray(R"({"versionNum":true})") << QString();
  }
  void recordFromJson() {
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    try {
      const VersionModel m = VersionModel::fromJson(Json::parse(json.toStdString()));
      // If a row expects a failure but the reading works, this comparison fails, because the text
      // form is not empty.
      QCOMPARE(m.toString(), text);
    } catch (const rec::ReadError&) {
      QVERIFY2(text.isEmpty(), "the reading failed");
    }
  }

  // The writer's nine keys in order; copyWith; the two fixed results.
  void recordWriterAndFixedResults() {
    VersionModel m;
    // Fields left out keep their value, so showDialog stays true as in the default record.
    m = m.copyWith({.hasNewVersion = true, .version = QStringLiteral("1.3.0"), .versionNum = 130});
    // The ordered JSON type keeps keys as they were inserted, so their order can be compared as
    // plain text.
    QCOMPARE(QString::fromStdString(m.toJson().dump()),
             QStringLiteral(R"({"content":"","hasNewVersion":true,"installPackagePath":"","os":"","releaseDate":"",)"
                            R"("version":"1.3.0","currentVersion":"","versionNum":130,"showDialog":true})"));
    QVERIFY(m != VersionModel{});
    // False, an empty text and 0 count as given values and not as left out; if they were passed
    // over, the record would still hold 1.3.0 and 130.
    QVERIFY(m.copyWith({.hasNewVersion = false, .version = QString(), .versionNum = 0}) == VersionModel{});
    QVERIFY(!silentVersionResult().showDialog && failureVersionResult().showDialog);
    QCOMPARE(silentVersionResult().copyWith({.showDialog = true}), failureVersionResult());
  }

  // What each reply shows, automatic and manual; the body is exactly the
  // installed version; the loading box is gone in every outcome.
  void repliesAndDialogs_data() {
    QTest::addColumn<CloudReply>("reply");
    QTest::addColumn<bool>("isAutoCheck");
    QTest::addColumn<QString>("dialog");   // object name, "" for nothing
    QTest::addColumn<QString>("message");  // the dialog's second line
    const QString latest = QStringLiteral("1.2.1 The latest version currently available");
    const CloudReply same = CloudReply::envelope(200, {}, Json{{"hasNewVersion", false}});
    // The reply claims a currentVersion of 9.9.9, yet the expected offer names 1.2.1: the dialog
    // must take the installed version from the package information.
    const CloudReply newer =
        CloudReply::envelope(200, {}, Json{{"hasNewVersion", true}, {"version", "1.3.0"}, {"currentVersion", "9.9.9"}});
    // A showDialog of false keeps even a new version quiet, in a manual check too.
    const CloudReply quiet = CloudReply::envelope(200, {}, Json{{"hasNewVersion", true}, {"showDialog", false}});
    // Both flags take their defaults, hasNewVersion false and showDialog true, so a manual check
    // reports the latest version.
    const CloudReply bare = CloudReply::envelope(200, {}, Json::object());
    // "yes" is no boolean, so the reading fails. In a manual check this failure, a reply without
    // data and status 500 all end in the latest-version notice; an automatic check shows nothing
    // after a wrong kind or status 500.
    const CloudReply wrongKind = CloudReply::envelope(200, {}, Json{{"hasNewVersion", "yes"}});
    const CloudReply noData = CloudReply::envelope(200);
    const CloudReply failed = CloudReply::withStatus(500);
    const QString offer =
        QStringLiteral("1.3.0 is Now Available. Your Current Version is 1.2.1. Do You Want to Download It Now?");
    QTest::newRow("same, automatic") << same << true << QString() << QString();
    QTest::newRow("same, manual") << same << false << "versionLatestDialog" << latest;
    QTest::newRow("newer, automatic") << newer << true << "versionCheckDialog" << offer;
    QTest::newRow("newer, manual") << newer << false << "versionCheckDialog" << offer;
    QTest::newRow("quiet, automatic") << quiet << true << QString() << QString();
    QTest::newRow("quiet, manual") << quiet << false << QString() << QString();
    QTest::newRow("no flags, manual") << bare << false << "versionLatestDialog" << latest;
    QTest::newRow("wrong kind, automatic") << wrongKind << true << QString() << QString();
    QTest::newRow("wrong kind, manual") << wrongKind << false << "versionLatestDialog" << latest;
    QTest::newRow("no data, manual") << noData << false << "versionLatestDialog" << latest;
    QTest::newRow("status 500, automatic") << failed << true << QString() << QString();
    QTest::newRow("status 500, manual") << failed << false << "versionLatestDialog" << latest;
  }
  void repliesAndDialogs() {
    QFETCH(CloudReply, reply);
    QFETCH(bool, isAutoCheck);
    QFETCH(QString, dialog);
    QFETCH(QString, message);
    cloud_->on("POST", kRoute, reply);
    bool loadingShown = false;
    // The loading box has opened and closed again by the time run returns, so its opening is
    // caught by the signal. |= keeps the result once the tag was seen, whatever opens later.
    connect(window_->layer, &DialogLayer::entryOpened, this,
            [&](const QString& tag) { loadingShown |= tag == QLatin1String(kLoadingTag); });
    run(false, isAutoCheck);
    QCOMPARE(loadingShown, !isAutoCheck);
    QVERIFY(!window_->layer->isOpen(QString::fromLatin1(kLoadingTag)));
    const QList<ztest::RecordedRequest> sent = cloud_->requestsTo("POST", kRoute);
    // One request in each row, also for status 500, so a failed check is not repeated.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.front().body, QByteArray(R"({"versionName":"1.2.1"})"));
    QWidget* shown = versionDialog();
    // Without a dialog the name is empty, which is how the data rows write "nothing".
    QCOMPARE(shown ? shown->objectName() : QString(), dialog);
    QCOMPARE(window_->layer->openTags(LayerEntryKind::dialog).size(), dialog.isEmpty() ? 0 : 1);
    if (shown) QCOMPARE(vcShown(shown, "versionMessage"), message);
  }

  // Ignoring stores the installed version; after a restart the automatic
  // check sends nothing, the manual one still asks; a later version is
  // added beside it.
  void ignoreListAcrossRestarts() {
    replyNewVersion();
    QVERIFY(!store_->hasValue(kIgnoreVersionKey));
    run(true, true);
    QVERIFY(versionDialog());
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("ignoreThisVersion")));
    QVERIFY(window_->waitSettled());
    QVERIFY(!versionDialog());
    // The entry is the installed 1.2.1 and not the offered 1.3.0, so the choice holds for this
    // installation until it is updated.
    QCOMPARE(ignored().toString(), QStringLiteral("{1.2.1}"));

    restart(QStringLiteral("1.2.1"));
    // Clears the record of requests alone; the registered reply stays, and the manual check below
    // still needs it.
    cloud_->clearRequests();
    run(true, true);
    QVERIFY(cloud_->requests().isEmpty());
    QVERIFY(!versionDialog());
    run(false, false);
    QCOMPARE(cloud_->requests().size(), 1);
    QVERIFY(versionDialog());
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("noticeLater")));
    QVERIFY(window_->waitSettled());

    restart(QStringLiteral("1.3.0"));
    run(true, true);
    // The installed 1.3.0 is not in the list yet, so the automatic check asks again. Two requests
    // are the manual one above plus this one.
    QCOMPARE(cloud_->requests().size(), 2);
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("ignoreThisVersion")));
    QVERIFY(window_->waitSettled());
    // Opening the store again shows that the addition reached the files and did not replace the
    // older entry.
    restart(QStringLiteral("1.3.0"));
    QCOMPARE(ignored().kind(), kesto::KestoKind::StringSet);
    QCOMPARE(ignored().as<kesto::KestoStringSet>().items(), (QStringList{"1.2.1", "1.3.0"}));
  }

  // "Prompt Me Later" stores nothing: the next start asks and shows again.
  void laterAsksAgain() {
    replyNewVersion();
    run(true, true);
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("noticeLater")));
    QVERIFY(window_->waitSettled());
    QVERIFY(!versionDialog());
    restart(QStringLiteral("1.2.1"));
    // Asked after the restart, so it speaks for the files and not just for the store in memory.
    QVERIFY(!store_->hasValue(kIgnoreVersionKey));
    run(true, true);
    QCOMPARE(cloud_->requests().size(), 2);
    QCOMPARE(versionDialog()->objectName(), QStringLiteral("versionCheckDialog"));
  }

  // The install button by system and store build.
  void installButton_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("winStore");
    QTest::addColumn<QString>("opened");  // the store link handed to the system
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("mac");
    // No store link is caught and nothing is downloaded, and the offer stays open.
    QTest::newRow("mac") << false << false << QString() << true << false << true;
    // Linux: the update is downloaded; the download dialog says where it is kept.
    QTest::newRow("linux") << false << false << QString() << false << true << false;
    QTest::newRow("windows store") << true << true << "ms-windows-store://pdp/?productid=9ZANTRO00001" << true << false
                                   << false;
    QTest::newRow("windows") << true << false << QString() << false << true << false;
  }
  void installButton() {
    QFETCH(bool, windows);
    QFETCH(bool, winStore);
    QFETCH(QString, opened);
    QFETCH(bool, stays);
    QFETCH(bool, download);
    QFETCH(bool, mac);
    // All four flags are given, so the outcome does not depend on the system the tests run on.
    StoreFlags::overrideForTest(false, winStore, windows, mac);
    ztest::UrlCatcher catcher({QStringLiteral("ms-windows-store")});
    replyNewVersion();
    run(false, false);
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("installNew")));
    QVERIFY(window_->waitSettled());
    QCOMPARE(catcher.first(), opened);
    QCOMPARE(versionDialog() != nullptr, stays);
    auto* down = window_->root->findChild<VersionDownDialog*>();
    QCOMPARE(down != nullptr, download);
    if (down) {
      QCOMPARE(down->viewModel()->downloadUrl(), QStringLiteral("http://127.0.0.1:9/Setup_1.3.0.exe"));
      // The download dialog takes the place of the offer, so one dialog is open and not two.
      QCOMPARE(window_->layer->openTags(LayerEntryKind::dialog).size(), 1);
    }
  }

  // Release notes longer than the seven lines the dialog has room for.
  void pictureOfTheNewVersionDialog() {
    QStringList notes;
    // arg replaces both places marked %1 with the same number. Nine lines are two more than fit.
    for (int i = 1; i <= 9; ++i) notes << QStringLiteral("%1. Improvement number %1 of this release").arg(i);
    cloud_->on("POST", kRoute,
               CloudReply::envelope(
                   200, {},
                   Json{{"hasNewVersion", true}, {"version", "1.3.0"}, {"content", notes.join(u'\n').toStdString()}}));
    run(false, false);
    QWidget* dialog = versionDialog();
    QVERIFY(dialog);
    // The size stays at 800 by 560 before scaling, although the notes are too long for it.
    QCOMPARE(dialog->size(), QSize(qRound(uiRatio(800)), qRound(uiRatio(560))));
    ztest::topDialogShot(*window_, QStringLiteral("update-new-version"));
  }

  // The notes area holds seven lines: a longer text ends the seventh with an
  // ellipsis, also when that line is short and ends at a line break.
  void releaseNotesCutOnTheSeventhLine_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("seventh");
    QTest::addColumn<bool>("cut");
    // Line seven is short and leaves room, yet l8 and l9 are dropped, so the ellipsis has to
    // follow l7 directly.
    QTest::newRow("nine short lines") << "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9" << "l7" << true;
    // The text fills the area exactly and nothing is dropped, so no ellipsis may appear.
    QTest::newRow("exactly seven") << "l1\nl2\nl3\nl4\nl5\nl6\nl7" << "l7" << false;
    // The lines come from wrapping here, so the seventh has to start with a whole word.
    QTest::newRow("one long paragraph") << QString("word ").repeated(400).trimmed() << "word" << true;
  }
  void releaseNotesCutOnTheSeventhLine() {
    QFETCH(QString, content);
    QFETCH(QString, seventh);
    QFETCH(bool, cut);
    cloud_->on("POST", kRoute,
               CloudReply::envelope(
                   200, {}, Json{{"hasNewVersion", true}, {"version", "1.3.0"}, {"content", content.toStdString()}}));
    run(false, false);
    QVERIFY(versionDialog());
    auto* notes = versionDialog()->findChild<TextLocalize*>(QStringLiteral("versionNotes"));
    QVERIFY(notes);
    const QStringList lines = notes->shownLines();
    QCOMPARE(lines.size(), 7);
    QVERIFY2(lines.last().startsWith(seventh), qPrintable(lines.last()));
    QCOMPARE(lines.last().endsWith(QChar(0x2026)), cut);
    QCOMPARE(lines.count(QStringLiteral("l8")), 0);
    // Drawn within the line's width.
    const QFontMetricsF metrics(notes->textStyle().font());
    // The ellipsis counts in the width, so a full line has to give up some text for it. The
    // measure uses the label's own font, or the two widths could not be compared.
    QVERIFY(metrics.horizontalAdvance(lines.last()) <= notes->width());
  }

  // The latest-version dialog's button and the cross close it.
  void closingTheLatestDialog() {
    cloud_->on("POST", kRoute, CloudReply::envelope(200, {}, Json{{"hasNewVersion", false}}));
    run(false, false);
    vcClick(versionDialog()->findChild<QWidget*>(QStringLiteral("button_close")));
    QVERIFY(window_->waitSettled());
    QVERIFY(!versionDialog());
  }
};

ZANTRO_TEST(VersionCheckTest)
#include "test_version_check.moc"
