/*
 * Checks the text widgets that look up their wording by key at the moment they show it, together
 * with their captions, tooltips and spacers. A ScopedCatalog replaces the translations for one
 * test, can switch language midway and counts lookups, so a test can tell a fresh lookup from a
 * cached text. Where layout cannot be asked for directly, the widget is rendered into a white
 * image and the columns with ink are measured. An empty catalog is used where the text has to
 * appear just as given.
 */
#include "app/controls/qz_space_widget.h"
#include "app/controls/qz_text_style.h"
#include "app/controls/qz_text_widget.h"
#include "app/controls/text_localize.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QGlyphRun>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>

namespace {
const QHash<QString, QString> kTextLocalizeEnglish{{"tips", "Prompt"}, {"button_ok", "OK"}};
const QHash<QString, QString> kTextLocalizeFrench{{"tips", "Astuce"}, {"button_ok", "Valider"}};

// The columns of an image that hold any pixel far from the background.
QPair<int, int> textLocalizeInkColumns(const QImage& image, QRgb background) {
  // Both stay -1 when the image holds no ink, which callers check before they use the numbers.
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      // The differences of the three channels are added up. On white, a grey of 225 gives 3 * 30 =
      // 90 and is still background, so faint antialiasing at the edge of a letter does not widen
      // the result.
      if (qAbs(qRed(p) - qRed(background)) + qAbs(qGreen(p) - qGreen(background)) + qAbs(qBlue(p) - qBlue(background)) >
          90) {
        // The first column is set once, the last one moves on with each inked column. One pixel
        // settles a column, so the inner loop stops there.
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

QImage textLocalizeRender(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32);
  // The fill supplies the background, because DrawChildren alone leaves out the widget's own
  // window background.
  image.fill(Qt::white);
  w->render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}
}  // namespace

class TextLocalizeTest : public QObject {
  Q_OBJECT

 private slots:
  void styleDefaults() {
    const AppTextStyle style = appTextStyle();
    // Compares the alpha too: the default colour is opaque.
    QCOMPARE(style.color.rgba(), 0xFF282828u);
    QCOMPARE(style.fontSize, 14.0);
    QCOMPARE(style.fontWeight, QFont::Normal);
    // No line height is set by default.
    QVERIFY(!style.height);
    const QFont font = style.font();
    QCOMPARE(font.family(), QStringLiteral("PingFang"));
    QCOMPARE(font.pixelSize(), 14);
    // Fields that are not named keep their defaults.
    QCOMPARE(appTextStyle({.fontSize = 20, .fontWeight = QFont::ExtraBold}).font().weight(), QFont::ExtraBold);
  }

  void assembly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notTranslate");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("shown");
    QTest::newRow("key") << "tips" << "" << "" << "Prompt";
    QTest::newRow("no key") << "My label 1" << "" << "" << "My label 1";
    QTest::newRow("default button title") << "btn" << "" << "" << "btn";
    // Prefix and suffix are taken out of the text before the lookup and put back around the
    // result: "   tips" becomes "tips", is found as "Prompt", and gets its three blanks again.
    QTest::newRow("indented key") << "   tips" << "" << "   " << "   Prompt";
    // The prefix is removed wherever it occurs, not just in front: "ti   ps" is looked up as
    // "tips", and the blanks then stand before the result.
    QTest::newRow("blanks inside go too") << "ti   ps" << "" << "   " << "   Prompt";
    QTest::newRow("suffix") << "tips:" << ":" << "" << "Prompt:";
    QTest::newRow("suffix then prefix") << "  tips:" << ":" << "  " << "  Prompt:";
    // Both colons are removed to form the key "tips", but a single one is added at the end.
    QTest::newRow("every occurrence") << "t:i:ps" << ":" << "" << "Prompt:";
  }
  void assembly() {
    QFETCH(QString, text);
    QFETCH(QString, notTranslate);
    QFETCH(QString, prefix);
    QFETCH(QString, shown);
    // Must be in place before shownText() is called, since the lookup happens there.
    ztest::ScopedCatalog catalog(kTextLocalizeEnglish);
    const TextLocalize view(text, {.notTranslate = notTranslate, .notTranslatePrefix = prefix});
    QCOMPARE(view.shownText(), shown);
  }

  // Without a catalog of the test's own, texts come from the application's.
  void applicationCatalog() {
    Localize::load(LocaleId::language("en"));
    const TextLocalize view("   tips", {.notTranslatePrefix = "   "});
    QCOMPARE(view.shownText(), QStringLiteral("   Prompt"));
    // A text without an entry comes back unchanged.
    QCOMPARE(TextLocalize("Template 7").shownText(), QStringLiteral("Template 7"));
  }

  void styleWinsOverColour() {
    // A given style replaces colour and size as a whole: the 30 is dropped too, and the size is
    // the 14 of the style's own default.
    const TextLocalize view(
        "x", {.color = QColor(Qt::blue), .fontSize = 30, .style = appTextStyle({.color = QColor(Qt::red)})});
    QCOMPARE(view.textStyle().color, QColor(Qt::red));
    QCOMPARE(view.textStyle().fontSize, 14.0);
    const TextLocalize plain("x", {.color = QColor(Qt::blue), .fontSize = 30});
    QCOMPARE(plain.textStyle().color, QColor(Qt::blue));
    QCOMPARE(plain.textStyle().fontSize, 30.0);
  }

  // The same widget shows the other language at its next paint, and grows to
  // fit it, without being rebuilt.
  void looksUpOnEveryPaint() {
    ztest::ScopedCatalog catalog(kTextLocalizeEnglish);
    QWidget window;
    window.resize(600, 100);
    auto* row = new QHBoxLayout(&window);
    auto* view = new TextLocalize("tips", {.fontSize = 20});
    row->addWidget(view);
    // The stretch takes the spare width, so the view gets the width it asks for and its growth
    // after the switch can be seen.
    row->addStretch();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    const int widthEnglish = view->sizeHint().width();
    const QImage english = textLocalizeRender(view);
    // A second paint of the same text has to raise the count; a text kept from the first paint
    // would leave it as it was.
    const int before = catalog.lookups();
    (void)textLocalizeRender(view);
    QVERIFY(catalog.lookups() > before);

    catalog.switchTo({{"tips", "Une astuce bien plus longue"}});
    QCOMPARE(view->shownText(), QStringLiteral("Une astuce bien plus longue"));
    QVERIFY(view->sizeHint().width() > widthEnglish);
    // The layout hands out the new width only when events are processed, so the check has to wait
    // for it.
    QTRY_VERIFY(view->width() >= view->sizeHint().width());
    QVERIFY(textLocalizeRender(view) != english);
  }

  void maxLinesCutsLines() {
    const TextLocalize one("a\nb\nc", {.maxLines = 1});
    const TextLocalize all("a\nb\nc");
    // Three lines against one, with 2 px of slack for rounding: if one line is 20 high, the three
    // must reach 58.
    QVERIFY(all.sizeHint().height() >= 3 * one.sizeHint().height() - 2);
    // A width of 5 px forces a wrap at the blanks, so without the limit the text would need far
    // more than two lines.
    const TextLocalize twice("a b c d e f g h", {.maxLines = 2});
    QVERIFY(twice.heightForWidth(5) <= 2 * one.sizeHint().height() + 1);
  }

  void captionShrinksInsteadOfWrapping() {
    ztest::ScopedCatalog catalog({});
    const QString longCaption = QStringLiteral("A caption far too long for the narrow panel it is in");
    auto* shortOne = labelWidget("Size");
    auto* longOne = labelWidget(longCaption, {.bottomPadding = 0, .topPadding = 0});
    // Sets the width by hand to 120, far less than the caption needs in one line.
    longOne->resize(120, longOne->sizeHint().height());
    shortOne->resize(120, shortOne->sizeHint().height());
    // A widget whose height depends on its width would wrap. The caption must not, so its height
    // equals that of the short one.
    QVERIFY(!longOne->caption()->hasHeightForWidth());
    QCOMPARE(longOne->caption()->sizeHint().height(), shortOne->caption()->sizeHint().height());
    // Paddings of 16 units each by default, none when 0 is given.
    QCOMPARE(shortOne->sizeHint().height() - longOne->sizeHint().height(), 32);
    const QImage image = textLocalizeRender(longOne);
    const auto ink = textLocalizeInkColumns(image, qRgb(255, 255, 255));
    QVERIFY(ink.first >= 0);
    QVERIFY2(ink.second < 120, "the caption runs past its width");
    // Shrunk, not clipped: the ink reaches across most of the width.
    QVERIFY(ink.second > 90);
    delete shortOne;
    delete longOne;
  }

  // A leading-aligned text starts at the right in a right-to-left view, in
  // the wrapping and in the shrinking paint alike; an absolute left stays left.
  void leadingAlignmentFollowsDirection_data() {
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("inkRight");
    // Qt::AlignLeft means the leading side and is mirrored in a right-to-left widget;
    // Qt::AlignAbsolute switches the mirroring off.
    QTest::newRow("wrapping, leading") << false << int(Qt::AlignLeft) << true;
    QTest::newRow("shrinking, leading") << true << int(Qt::AlignLeft) << true;
    QTest::newRow("wrapping, absolute left") << false << int(Qt::AlignLeft | Qt::AlignAbsolute) << false;
  }
  void leadingAlignmentFollowsDirection() {
    QFETCH(bool, shrink);
    QFETCH(int, align);
    QFETCH(bool, inkRight);
    ztest::ScopedCatalog catalog({});
    TextLocalize text(QStringLiteral("Short"), {.maxLines = 1, .textAlign = Qt::Alignment(align)});
    text.setScaleDownToFit(shrink);
    text.resize(300, 40);
    text.setLayoutDirection(Qt::RightToLeft);
    const auto ink = textLocalizeInkColumns(textLocalizeRender(&text), qRgb(255, 255, 255));
    QVERIFY(ink.first >= 0);
    // 150 is the middle of the 300 wide widget, and the short word is expected wholly in one half.
    QCOMPARE(ink.first > 150, inkRight);
  }

  // A joining script (Arabic, Hebrew with its marks, Thai, Burmese) is drawn
  // in a font of that script with no spacing added: as wide as the same word
  // drawn by a plain painter call in the script's own font, not spread out
  // letter by letter as a monospaced fallback draws it.
  void joinedScriptsDrawJoined_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::newRow("Arabic, light") << "ar" << QString::fromUtf8("القوالب العامة") << "Noto Sans Arabic"
                                   << int(QFont::Light);
    QTest::newRow("Arabic, normal") << "ar" << QString::fromUtf8("مركز المساعدة") << "Noto Sans Arabic"
                                    << int(QFont::Normal);
    QTest::newRow("Hebrew, light") << "he" << QString::fromUtf8("מרכז העזרה") << "Noto Sans Hebrew"
                                   << int(QFont::Light);
    QTest::newRow("Thai, light") << "th" << QString::fromUtf8("ศูนย์ช่วยเหลือ") << "Noto Sans Thai" << int(QFont::Light);
    QTest::newRow("Burmese, light") << "my" << QString::fromUtf8("အကူအညီစင်တာ") << "Noto Sans Myanmar"
                                    << int(QFont::Light);
  }
  void joinedScriptsDrawJoined() {
    QFETCH(QString, locale);
    QFETCH(QString, word);
    QFETCH(QString, family);
    QFETCH(int, weight);
    ztest::ScopedCatalog catalog({});
    // Set before the widget is made and painted. The guard puts English back even when a failing
    // check returns early, so later tests do not run in this row's locale.
    GlobalMessages::instance().setDefaultLocale(locale);
    const auto english = qScopeGuard([] { GlobalMessages::instance().setDefaultLocale(QStringLiteral("en")); });
    const AppTextStyle style{.color = Qt::black, .fontSize = 19, .fontWeight = QFont::Weight(weight)};
    TextLocalize text(word, {.maxLines = 1, .style = style});
    // Wide enough for the words in one line, so the measured ink is the whole word.
    text.resize(600, 60);
    const auto drawn = textLocalizeInkColumns(textLocalizeRender(&text), qRgb(255, 255, 255));

    QImage plain(text.size(), QImage::Format_ARGB32);
    plain.fill(Qt::white);
    {
      // The painter lives in its own block so that painting has ended before the image is read.
      QPainter p(&plain);
      QFont f(family);
      // Same pixel size and weight as the widget's font, so that a difference in width can come
      // only from the choice of font, the shaping or the spacing.
      f.setPixelSize(style.font().pixelSize());
      f.setWeight(QFont::Weight(weight));
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(plain.rect(), Qt::AlignLeft | Qt::AlignVCenter, word);
    }
    const auto reference = textLocalizeInkColumns(plain, qRgb(255, 255, 255));
    QVERIFY(drawn.first >= 0 && reference.first >= 0);
    const int drawnWidth = drawn.second - drawn.first;
    const int referenceWidth = reference.second - reference.first;
    // Allows a twelfth of the reference width, for example 10 px on 120. Letters drawn apart would
    // exceed that.
    QVERIFY2(qAbs(drawnWidth - referenceWidth) <= referenceWidth / 12,
             qPrintable(QStringLiteral("drawn %1 px wide, the plain call %2").arg(drawnWidth).arg(referenceWidth)));
    // And every letter from a font that has it.
    QTextLayout layout(word, style.font());
    // The layout shapes the word with the style's font and its fallbacks; glyphRuns() then tells
    // which fonts were really used. It has nothing to return before a line has been created.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      // Glyph index 0 is the font's sign for a missing character, so finding it means that a
      // letter has no glyph in the chosen font.
      QVERIFY2(!run.glyphIndexes().contains(0u), qPrintable(run.rawFont().familyName()));
      QVERIFY2(!run.rawFont().familyName().contains(QLatin1String("Mono"), Qt::CaseInsensitive),
               qPrintable(run.rawFont().familyName()));
    }
  }

  void captionNoticeIcon() {
    ztest::ScopedCatalog catalog(kTextLocalizeEnglish);
    std::unique_ptr<LabelWidget> plain(labelWidget("tips"));
    QVERIFY(!plain->noticeIcon());
    std::unique_ptr<LabelWidget> withIcon(labelWidget("tips", {.showRightIcon = true, .tipsMessage = "tips"}));
    QVERIFY(withIcon->noticeIcon());
    QVERIFY(!withIcon->noticeIcon()->pixmap().isNull());
    QCOMPARE(withIcon->noticeIcon()->width(), 24);
    // Measured in logical pixels, so the value holds on a screen with a higher pixel ratio, where
    // the pixmap itself has more pixels.
    QCOMPARE(withIcon->noticeIcon()->pixmap().deviceIndependentSize().width(), 24.0);
    QVERIFY(QFile::exists(labelWidgetNoticeIconPath()));
  }

  void tooltipLooksUpWhenShown() {
    ztest::ScopedCatalog catalog(kTextLocalizeEnglish);
    QWidget window;
    window.resize(300, 200);
    auto* child = new QWidget(&window);
    child->setGeometry(10, 10, 100, 40);
    auto* empty = new QWidget(&window);
    empty->setGeometry(10, 100, 100, 40);
    new TooltipLocalize(child, "tips");
    new TooltipLocalize(empty, "");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    // Sends the help event directly instead of moving the mouse, so the test needs neither the
    // real pointer nor the usual tooltip delay.
    auto hover = [](QWidget* w) {
      QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(w, &event);
    };
    hover(child);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Prompt"));
    QToolTip::hideText();
    // The tooltip object stays the same; the new text can come only from a lookup at the moment of
    // showing.
    catalog.switchTo(kTextLocalizeFrench);
    hover(child);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Astuce"));
    QToolTip::hideText();
    // QToolTip hides with a delay. Without this wait the old tip could still be visible and spoil
    // the check of the empty one.
    QTRY_VERIFY(!QToolTip::isVisible());
    hover(empty);
    // That nothing appears cannot be polled for, so the test gives a wrong tooltip 50 ms to show
    // up.
    QTest::qWait(50);
    QVERIFY(!QToolTip::isVisible());
  }

  // The last line a limit keeps runs on to the ellipsis with the rest of its
  // paragraph, a wrap at a word in it or not; a line that ends at a line
  // break keeps its own text.
  void lastLineFillsToTheEllipsis_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QString>("lastLineStart");
    QTest::addColumn<int>("width");
    QTest::newRow("an address") << "https://www.zantro.example" << 1 << "https://www" << 120;
    // The cut falls inside the word after the blank. A line broken at the word would stop before
    // it and leave most of the width unused.
    QTest::newRow("words") << "Correo electrónico： support@zantro.example" << 1 << "Correo electrónico： sup" << 220;
    // The first line wraps at a word as usual; the last allowed one goes on into the long word
    // until the ellipsis.
    QTest::newRow("second of two lines") << "Shelf label paper for refrigerated goods" << 2 << "for refrig" << 120;
    // There would be room for more, but the paragraph ends at the line break, so the next one must
    // not be drawn in behind "Shelf".
    QTest::newRow("at a line break") << "Shelf\nlabel paper for the cold room" << 1 << "Shelf\u2026" << 220;
  }
  void lastLineFillsToTheEllipsis() {
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(QString, lastLineStart);
    QFETCH(int, width);
    ztest::ScopedCatalog catalog({});
    // The sentence is given as notTranslate with no key, so it is shown without a lookup.
    TextLocalize t(QString(), {.maxLines = maxLines, .notTranslate = text, .overflow = TextOverflow::ellipsis});
    t.resize(width, 200);
    const QStringList lines = t.shownLines();
    QCOMPARE(lines.size(), maxLines);
    QVERIFY2(lines.last().startsWith(lastLineStart), qPrintable(lines.last()));
    QVERIFY(lines.last().endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width: the finished line, measured in the widget's own font,
    // must fit.
    QVERIFY(QFontMetricsF(t.textStyle().font()).horizontalAdvance(lines.last()) <= width);
  }

  // A text that may be cut shows itself whole as a tooltip only while it is
  // cut, in the language of the moment; one line or a wrapped last line.
  void wholeTextAsTooltipWhileCut_data() {
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    // Width and line limit together decide: 400 holds the sentence in one line and 60 does not,
    // while 120 is enough for two lines and 45 is not.
    QTest::newRow("one line, room enough") << 1 << 400 << false;
    QTest::newRow("one line, too narrow") << 1 << 60 << true;
    QTest::newRow("two lines, room for both") << 2 << 120 << false;
    QTest::newRow("two lines, a third needed") << 2 << 45 << true;
  }
  void wholeTextAsTooltipWhileCut() {
    QFETCH(int, maxLines);
    QFETCH(int, width);
    QFETCH(bool, cut);
    const QHash<QString, QString> english{{"hint", "Shelf label paper"}};
    const QHash<QString, QString> french{{"hint", "Papier pour étiquettes"}};
    ztest::ScopedCatalog catalog(english);
    QWidget window;
    window.resize(500, 200);
    auto* text = new TextLocalize(
        "hint", {.maxLines = maxLines, .overflow = TextOverflow::ellipsis, .tooltipWhenCut = true}, &window);
    text->setGeometry(10, 10, width, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    QCOMPARE(text->isCut(), cut);
    auto hover = [text] {
      QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), text->mapToGlobal(QPoint(5, 5)));
      QCoreApplication::sendEvent(text, &event);
    };
    hover();
    // Nothing is cut in these rows, so no tooltip may appear and the language part below does not
    // apply.
    if (!cut) {
      QTest::qWait(50);
      QVERIFY(!QToolTip::isVisible());
      return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Shelf label paper"));
    QToolTip::hideText();
    // The French text has to be cut at this width as well, since the tooltip is offered only then.
    // It shows the whole sentence of the new catalog.
    catalog.switchTo(french);
    hover();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Papier pour étiquettes"));
    QToolTip::hideText();
  }

  void spacersHoldTheirSize() {
    const QZSpaceWidth w(20);
    const QZSpaceHeight h(12);
    // The sizes hold right after construction, with no layout or window involved.
    QCOMPARE(w.width(), 20);
    QCOMPARE(h.height(), 12);
  }
};

ZANTRO_TEST(TextLocalizeTest)
#include "test_text_localize.moc"
