/*
 * Drives small widgets with simulated clicks and compares what their callbacks report, what they
 * paint, and which pictures and pages they ask for. Callbacks write into local lists or counters
 * that are compared afterwards. Pictures are loaded from a local server double, and opened pages
 * are caught by an object registered for https. Scrolling and loading finish later in the event
 * loop, so those checks wait with the QTRY macros instead of comparing at once. Message language,
 * settings, the address handler and the picture cache are shared state, which a check prepares
 * before relying on it.
 */
#include "app/controls/circular_image_widget.h"
#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/controls/progress_ring.h"
#include "app/controls/text_localize.h"
#include "app/controls/toggle_buttons.h"
#include "app/controls/type_tag_widget.h"
#include "app/controls/user_agreement_links.h"
#include "app/core/app_colors.h"
#include "app/core/app_settings.h"
#include "app/l10n/global_messages.h"
#include "support/cloud_double.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Catches the addresses the agreement links open instead of a browser.
class AgreementUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // QDesktopServices calls its handler by method name through the meta-object system, so this has
  // to stay a slot named "open" that takes one QUrl.
  void open(const QUrl& url) { opened << url; }
};

class SmallControlsTest : public QObject {
  Q_OBJECT

  static QByteArray pngOf(const QColor& c) {
    QImage img(40, 40, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the PNG is made in memory without a file.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
  }

 private slots:
  void switchReportsNewValueAndTakesNoFocus() {
    QList<bool> seen;
    auto* sw = switchButton([&](bool v) { seen << v; }, false);
    sw->show();
    QCOMPARE(sw->size(), QSize(60, 30));
    // Without a focus policy, a tap on the switch leaves the focus where it was, for example in a
    // text field.
    QCOMPARE(sw->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(seen, QList<bool>{true});
    // The caller owns the value: until it sets it, the switch shows off.
    QVERIFY(!sw->value());
    sw->setValue(true);
    QTest::mouseClick(sw, Qt::LeftButton);
    // Two clicks, two entries: setValue itself does not call the callback, so a caller may set the
    // value from inside it without a loop.
    QCOMPARE(seen, (QList<bool>{true, false}));
    delete sw;
  }

  void checkBoxReportsNewValue() {
    QList<bool> seen;
    QzCheckBox box(true, [&](bool v) { seen << v; });
    box.show();
    QCOMPARE(box.size(), QSize(20, 20));
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(seen, QList<bool>{false});
  }

  void disabledControlsIgnoreTaps_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("switch") << 0;
    QTest::newRow("check box") << 1;
    QTest::newRow("circular picture") << 2;
    QTest::newRow("tag") << 3;
  }
  // Builds one control per row, disables it and clicks it. The counter is shared by the callbacks,
  // so a single comparison serves all four cases.
  void disabledControlsIgnoreTaps() {
    QFETCH(int, which);
    int calls = 0;
    std::unique_ptr<QWidget> w;
    QWidget* target = nullptr;
    switch (which) {
      case 0: w.reset(switchButton([&](bool) { ++calls; }, false)); break;
      case 1: w.reset(qzCheckBox(false, [&](bool) { ++calls; })); break;
      case 2: {
        CircularImageOptions o;
        o.onTap = [&] { ++calls; };
        w.reset(circularImageWidget(QString(), o));
        break;
      }
      case 3: {
        auto* t = typeTagWidget(
            3, [&](int) { ++calls; }, [](int i) { return new QLabel(QString::number(i)); }, 300);
        w.reset(t);
        // Taps on the strip land on its chips, so the click goes to the first chip. Disabling the
        // strip disables its children as well.
        target = t->tag(0);
        break;
      }
    }
    w->setEnabled(false);
    w->show();
    // For the other three cases target stays null and the control itself is clicked.
    QTest::mouseClick(target ? target : w.get(), Qt::LeftButton);
    QCOMPARE(calls, 0);
    // Drawn grey: no theme colour anywhere.
    QVERIFY(!ztest::imageHasColour(w->grab().toImage(), kThemeColor));
  }

  void tagStripArrowsStopAtTheEnds() {
    QList<int> taps;
    auto* strip = typeTagWidget(
        12, [&](int i) { taps << i; },
        [](int i) {
          auto* l = new QLabel(QStringLiteral("tag %1").arg(i));
          l->setFixedSize(80, 40);
          return l;
        },
        400);
    strip->show();
    QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
    // The strip is 400 wide and the two arrows leave 360 for the chips.
    QCOMPARE(strip->scrollArea()->width(), 360);
    QCOMPARE(bar->value(), 0);
    QTest::mouseClick(strip->leftArrow(), Qt::LeftButton);
    // scrollTarget is where the strip is heading and is known right after a click, while the bar's
    // value glides there. At the left end the target stays 0.
    QCOMPARE(strip->scrollTarget(), 0);
    QTest::mouseClick(strip->rightArrow(), Qt::LeftButton);
    QCOMPARE(strip->scrollTarget(), 200);
    QTRY_COMPARE(bar->value(), 200);
    // Waits for each glide to end before the next click. Seven clicks of 200 would come to 1400,
    // well past twelve chips of 80, 960 without gaps, so the strip must end up at its maximum.
    for (int i = 0; i < 6; ++i) {
      QTest::mouseClick(strip->rightArrow(), Qt::LeftButton);
      QTRY_COMPARE(bar->value(), strip->scrollTarget());
    }
    QCOMPARE(bar->value(), bar->maximum());
    QTest::mouseClick(strip->rightArrow(), Qt::LeftButton);
    QCOMPARE(strip->scrollTarget(), bar->maximum());
    QTest::mouseClick(strip->tag(11), Qt::LeftButton);
    QCOMPARE(taps, QList<int>{11});
    delete strip;
  }

  // A chip tapped where the strip cuts it comes whole into view, in both
  // directions of the interface; one already whole does not move the strip.
  void tagStripRevealsATappedChip_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("scrolledTo");  // the strip's place before the tap: 0 or its end
    QTest::addColumn<int>("chip");
    QTest::addColumn<bool>("moves");
    // With chips of 80 laid edge to edge in a view of 360, chip 4 covers 320 to 400 and is cut by
    // the right edge. Scrolled to the end, at 600, chip 7 covers 560 to 640 and is cut by the left
    // one. Chip 2, from 160 to 240, is whole.
    QTest::newRow("cut at the end") << Qt::LeftToRight << 0 << 4 << true;
    QTest::newRow("cut at the start") << Qt::LeftToRight << -1 << 7 << true;
    QTest::newRow("whole") << Qt::LeftToRight << 0 << 2 << false;
    // In a right-to-left scroll area value 0 shows the right end, so the same places and chips
    // serve the mirrored rows.
    QTest::newRow("mirrored, cut at the end") << Qt::RightToLeft << 0 << 4 << true;
    QTest::newRow("mirrored, cut at the start") << Qt::RightToLeft << -1 << 7 << true;
    QTest::newRow("mirrored, whole") << Qt::RightToLeft << 0 << 2 << false;
  }
  void tagStripRevealsATappedChip() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, scrolledTo);
    QFETCH(int, chip);
    QFETCH(bool, moves);
    QList<int> taps;
    std::unique_ptr<TypeTagWidget> strip(typeTagWidget(
        12, [&](int i) { taps << i; },
        [](int i) {
          auto* l = new QLabel(QStringLiteral("tag %1").arg(i));
          l->setFixedSize(80, 40);
          return l;
        },
        400));
    strip->setLayoutDirection(direction);
    strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(strip.get()));
    QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
    // The maximum is known only after layout, so this has to come after the strip is shown; -1 in
    // the table stands for that end.
    bar->setValue(scrolledTo < 0 ? bar->maximum() : scrolledTo);
    const QWidget* view = strip->scrollArea()->viewport();
    const auto shownPart = [&] {
      // The chip's rectangle in viewport coordinates, cut to what the viewport shows; a width of
      // 80 means the chip is whole.
      return QRect(strip->tag(chip)->mapTo(view, QPoint(0, 0)), strip->tag(chip)->size()).intersected(view->rect());
    };
    const int before = bar->value();
    // Confirms the row's starting point before the tap: a chip that should move the strip must
    // really be cut, otherwise the checks below would prove nothing.
    QCOMPARE(shownPart().width() == 80, !moves);
    QTest::mouseClick(strip->tag(chip), Qt::LeftButton, {}, QPoint(40, 20));
    QCOMPARE(taps, QList<int>{chip});
    // Lets the glide finish; measured earlier, the chip could still be partly cut.
    QTRY_COMPARE(bar->value(), strip->scrollTarget());
    QCOMPARE(shownPart().width(), 80);
    QCOMPARE(bar->value() != before, moves);
  }

  void pictureSourceRules_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<int>("source");
    using S = CircularImageWidget::Source;
    QTest::newRow("empty") << "" << false << int(S::defaultPicture);
    QTest::newRow("web") << "https://x.test/a.png" << false << int(S::network);
    // The test for "http" comes before the file flag and looks inside the path, so an existing
    // local file with it in a folder name still counts as a network picture.
    QTest::newRow("file with http inside") << "/home/u/http_pics/a.png" << true << int(S::network);
    QTest::newRow("file") << "/home/u/a.png" << true << int(S::file);
    QTest::newRow("asset") << "assets/images/null_box.png" << false << int(S::asset);
  }
  void pictureSourceRules() {
    QFETCH(QString, path);
    QFETCH(bool, isFile);
    QFETCH(int, source);
    // Compared as int, which QTest can store in a table and print without registering the enum.
    QCOMPARE(int(CircularImageWidget::sourceFor(path, isFile)), source);
  }

  void networkPictureFromLoopbackAndPlaceholder() {
    ztest::CloudDouble server;
    server.on("GET", "/pic.png", ztest::CloudReply::raw(pngOf(Qt::red), 200, "image/png"));
    server.on("GET", "/not-a-picture", ztest::CloudReply::raw("hello", 200, "text/plain"));
    // Empties the cache's memory, so a picture left from an earlier check cannot stand in for the
    // download below.
    NetworkImageCache::instance().clearMemory();

    CircularImageWidget ok(server.baseUrl() + QStringLiteral("/pic.png"));
    // The answer is handled in the event loop, which does not run between the constructor and this
    // line, so the widget must still be loading; QTRY_VERIFY then lets the loop run.
    QVERIFY(ok.isLoading());
    QTRY_VERIFY(!ok.isLoading());
    QVERIFY(!ok.showsPlaceholder());
    QCOMPARE(ok.picture().pixelColor(5, 5), QColor(Qt::red));
    // Drawn clipped to a circle: the corner stays empty, the centre is red.
    ok.resize(150, 150);
    const QImage shot = ok.grab().toImage();
    QCOMPARE(shot.pixelColor(75, 75), QColor(Qt::red));
    QVERIFY(shot.pixelColor(2, 2) != QColor(Qt::red));

    // The server answers with status 200, but the body cannot be decoded as a picture, so success
    // of the request alone is not enough.
    CircularImageWidget bad(server.baseUrl() + QStringLiteral("/not-a-picture"));
    QTRY_VERIFY(!bad.isLoading());
    QVERIFY(bad.showsPlaceholder());

    CircularImageWidget refused(QStringLiteral("http://127.0.0.1:%1/pic.png").arg(ztest::CloudDouble::closedPort()));
    // Nothing listens on this port. The limit is 10 seconds instead of the usual 5, for systems
    // that are slow to report a failed connection.
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isLoading(), 10000);
    QVERIFY(refused.showsPlaceholder());

    // Only http and https are fetched.
    const qsizetype before = server.requests().size();
    // Aimed at the double's own port, so a request sent in spite of the scheme could reach the
    // server.
    CircularImageWidget ftp(QStringLiteral("ftp://127.0.0.1:%1/pic.png").arg(server.port()));
    // Contains "http" and therefore takes the network route, but has no http or https scheme, so
    // it ends with the placeholder instead of a download.
    CircularImageWidget file(QStringLiteral("/tmp/http_pic.png"), CircularImageOptions{{}, true, {}, {}});
    QTRY_VERIFY(!ftp.isLoading() && !file.isLoading());
    QVERIFY(ftp.showsPlaceholder() && file.showsPlaceholder());
    QCOMPARE(server.requests().size(), before);

    // A picture shown once comes from the cache afterwards.
    const int downloads = NetworkImageCache::instance().downloads();
    // Same address as the first picture. The downloads counter must not move, which shows that the
    // picture did not come from the server again.
    CircularImageWidget again(server.baseUrl() + QStringLiteral("/pic.png"));
    QTRY_VERIFY(!again.isLoading());
    QCOMPARE(again.picture().pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(NetworkImageCache::instance().downloads(), downloads);
  }

  void defaultPictureForEmptyPath() {
    // The braces matter: with QString() the line would declare a function instead of a widget. An
    // empty path shows the default picture, which does not count as the placeholder for a failed
    // load.
    CircularImageWidget w(QString{});
    QVERIFY(!w.showsPlaceholder());
    QVERIFY(!w.picture().isNull());
    QCOMPARE(w.size(), QSize(150, 150));
  }

  void loadingAndEmptyBoxes() {
    // The boxes below are compared with English words, so the catalog and the language must be set
    // before they are built.
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    std::unique_ptr<QWidget> loading(loadingBoxWidget());
    QCOMPARE(loading->size(), QSize(200, 150));
    QCOMPARE(loading->findChild<TextLocalize*>()->shownText(), QStringLiteral("loading..."));
    QVERIFY(loading->findChild<ProgressRing*>());
    std::unique_ptr<QWidget> empty(nullBoxWidget());
    QCOMPARE(empty->size(), QSize(200, 200));
    QCOMPARE(empty->findChild<TextLocalize*>()->shownText(), QStringLiteral("No Templates Available"));
    std::unique_ptr<QWidget> missing(nullImageWidget());
    // nullImageWidget returns a plain QWidget pointer, and static_cast does not check it at run
    // time; the widget behind it has to remain a QLabel.
    QVERIFY(!static_cast<QLabel*>(missing.get())->pixmap().isNull());
    QVERIFY(testCenterLine().isEmpty());
  }

  void agreementLinksOpenTheLanguagesPages() {
    // Works on a copy of the shared settings and keeps the old ones, to be put back at the end.
    AppSettings saved = AppSettings::instance();
    AppSettings s = saved;
    s.setValue(AppSettings::Key::agreementBaseUrl, QStringLiteral("https://pages.test/"));
    AppSettings::setInstance(s);
    AgreementUrlCatcher catcher;
    // From here on, https addresses opened through QDesktopServices go to the catcher, not to a
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QString lang = QStringLiteral("en");
    // The language is passed as a function and read at the time of the click: lang changes between
    // the two clicks without rebuilding the line, and the second address already carries zh-Hant.
    std::unique_ptr<QWidget> line(userAgreementWidget([&] { return lang; }));
    line->show();
    auto* agreement = line->findChild<QLabel*>(QStringLiteral("user_agreement"));
    auto* privacy = line->findChild<QLabel*>(QStringLiteral("user_privetText"));
    auto* joint = line->findChild<QLabel*>(QStringLiteral("user_and"));
    QVERIFY(agreement && privacy && joint);
    QVERIFY(joint->text().startsWith(QLatin1Char(' ')) && joint->text().endsWith(QLatin1Char(' ')));
    QTest::mouseClick(agreement, Qt::LeftButton);
    lang = QStringLiteral("zh-Hant");
    QTest::mouseClick(privacy, Qt::LeftButton);
    QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://pages.test/UserAgreement_en.html"),
                                          QUrl("https://pages.test/PrivacyPolicy_zh-Hant.html")}));
    // The handler and the settings belong to the whole process, so both are reset before catcher
    // goes out of scope and other tests run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    AppSettings::setInstance(saved);
  }
};

ZANTRO_TEST(SmallControlsTest)
#include "test_small_controls.moc"
