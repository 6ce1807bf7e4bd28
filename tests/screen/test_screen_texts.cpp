// Every window of the screen gallery in each interface language, on the real
// screen (the xcb platform against the private Xvfb): no caption cut, no
// text running outside its window, every character drawn from a font that
// has it, and no message key shown as text. One CTest entry per language,
// so a language that breaks is named and the languages run side by side.
#include "app/controls/shown_keys.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_timer.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/lang_type.h"
#include "app/pages/edit/state/document_scope.h"
#include "screen/gallery_stage.h"
#include "support/quick_animations.h"
#include "support/test_registry.h"
#include "support/text_fit.h"
#include "support/xvfb_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <iterator>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenTexts)

namespace screentexts {

using namespace screengallery;

// A text a window shows and the font it is drawn in.
struct ShownText {
  const QWidget* widget;
  QString text;
  QFont font;
};

QList<ShownText> shownTexts(const QWidget* root) {
  QList<ShownText> out;
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root)) continue;
    if (const auto* t = qobject_cast<const TextLocalize*>(w))
      out << ShownText{w, t->shownLines().join(QLatin1Char('\n')), t->textStyle().font()};
    else if (const auto* b = qobject_cast<const TopMenuToolBtn*>(w))
      out << ShownText{w, b->shownCaption(), b->captionFont()};
    else if (const auto* l = qobject_cast<const QLabel*>(w))
      out << ShownText{w, Qt::mightBeRichText(l->text()) ? QString() : l->text(), l->font()};
    else if (const auto* a = qobject_cast<const QAbstractButton*>(w))
      out << ShownText{w, a->text(), a->font()};
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
      out << ShownText{w, e->text().isEmpty() ? e->placeholderText() : e->text(), e->font()};
  }
  return out;
}

// How many glyphs of `text` `font` (with the fallbacks the toolkit picks
// for it) draws as the missing-glyph box. Marks of direction and joining,
// which no font draws, are left out.
int missingGlyphs(const QString& text, const QFont& font) {
  QString drawn;
  for (const QChar c : text)
    if (c.category() != QChar::Other_Format)
      drawn += c == QLatin1Char('\n') || c == QChar::LineSeparator ? QChar(u' ') : c;
  QTextLayout layout(drawn, font);
  layout.beginLayout();
  while (layout.createLine().isValid()) {
  }
  layout.endLayout();
  int missing = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) missing += int(run.glyphIndexes().count(0u));
  return missing;
}

QStringList textFaults(const QWidget* window) {
  QStringList faults;
  // A row of a list scrolled out of its view shows nothing at all: it is not
  // cut, the list scrolls to it.
  for (const QString& fault : ztest::textsThatDoNotFit(window))
    if (!fault.contains(QLatin1String("clipped by its parents")) || !fault.contains(QLatin1String(" shown 0 x 0 ")))
      faults << fault;
  const QRect inside = window->rect();
  for (const ShownText& s : shownTexts(window)) {
    if (s.text.trimmed().isEmpty()) continue;
    const QString name = ztest::textFitName(s.widget);
    const QRect place(s.widget->mapTo(window, QPoint(0, 0)), s.widget->size());
    // A row scrolled out of its list's view is not outside: it shows nothing.
    const bool scrolledAway = ztest::visiblePartOf(s.widget, window).isEmpty();
    if (!scrolledAway && !inside.contains(place))
      faults << QStringLiteral("%1 \"%2\" runs outside its window: %3,%4 %5x%6 in %7x%8")
                    .arg(name, s.text)
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(inside.width())
                    .arg(inside.height());
    if (const int missing = missingGlyphs(s.text, s.font); missing > 0)
      faults << QStringLiteral("%1 \"%2\" draws %3 missing glyphs").arg(name, s.text).arg(missing);
    if (isShownMessageKey(s.text))
      faults << QStringLiteral("%1 shows the message key \"%2\"").arg(name, s.text.trimmed());
  }
  return faults;
}

}  // namespace screentexts

using namespace screentexts;

class ScreenTextsTest : public QObject {
  Q_OBJECT

 public:
  explicit ScreenTextsTest(LangType lang) : lang_(lang) {}

 private:
  LangType lang_;
  QString locale_;
  std::unique_ptr<GalleryPage> page_;
  std::unique_ptr<GalleryStage> stage_;
  // Only settled windows are read: their fades need not take real time.
  std::unique_ptr<ztest::QuickAnimations> quick_;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    quick_ = std::make_unique<ztest::QuickAnimations>(25);
    locale_ = canonicalizedLocale(langTypeLocale(lang_).loaderName());
    QVERIFY(initializeMessages(QStringLiteral("en")));
    QVERIFY2(initializeMessages(locale_), qPrintable(locale_));
    QVERIFY(isShownMessageKey(QStringLiteral("button_ok")));
  }
  void init() {
    AppTimer::instance().setVirtualClock(false);
    EditGlobalScope::resetForTests();
    QVERIFY(ztest::useLanguage(locale_));
    page_ = std::make_unique<GalleryPage>();
    page_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    page_->show();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    DialogLayer::install(page_.get());
  }
  void cleanup() {
    page_.reset();
    stage_.reset();
    EditGlobalScope::resetForTests();
    (void)ztest::useLanguage(QStringLiteral("en"));
  }

  void textsFit_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < allGalleryRows().size(); ++i) QTest::newRow(allGalleryRows()[i].name) << i;
  }
  void textsFit() {
    QFETCH(int, row);
    const GalleryRow& r = allGalleryRows()[row];
    QWidget* window = galleryOpenOnFreshStage(stage_, page_.get(), r);
    GalleryStage* stage = stage_.get();
    QVERIFY2(window, "the window did not open");
    const QPointer<QWidget> guard(window);
    QVERIFY(stage->settled());
    QVERIFY(guard);
    const QStringList faults = textFaults(window);
    QVERIFY(galleryCloseAll(*stage, r, window));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

namespace {
// One entry per interface language, named after its code.
struct ScreenTextsLanguage {
  LangType lang;
  const char* name;
};
constexpr ScreenTextsLanguage kScreenTextsLanguages[] = {
    {LangType::en, "ScreenTextsTest_en"}, {LangType::zh, "ScreenTextsTest_zh"}, {LangType::zht, "ScreenTextsTest_zht"},
    {LangType::ja, "ScreenTextsTest_ja"}, {LangType::fr, "ScreenTextsTest_fr"}, {LangType::it, "ScreenTextsTest_it"},
    {LangType::de, "ScreenTextsTest_de"}, {LangType::es, "ScreenTextsTest_es"}, {LangType::pl, "ScreenTextsTest_pl"},
    {LangType::ru, "ScreenTextsTest_ru"}, {LangType::th, "ScreenTextsTest_th"}, {LangType::ko, "ScreenTextsTest_ko"},
    {LangType::pt, "ScreenTextsTest_pt"}, {LangType::cs, "ScreenTextsTest_cs"}, {LangType::ar, "ScreenTextsTest_ar"},
    {LangType::sk, "ScreenTextsTest_sk"}, {LangType::el, "ScreenTextsTest_el"}, {LangType::sv, "ScreenTextsTest_sv"},
    {LangType::sl, "ScreenTextsTest_sl"}, {LangType::vi, "ScreenTextsTest_vi"}, {LangType::tr, "ScreenTextsTest_tr"},
    {LangType::hu, "ScreenTextsTest_hu"}, {LangType::he, "ScreenTextsTest_he"}, {LangType::nl, "ScreenTextsTest_nl"},
    {LangType::my, "ScreenTextsTest_my"}, {LangType::da, "ScreenTextsTest_da"}, {LangType::nb, "ScreenTextsTest_nb"},
    {LangType::fi, "ScreenTextsTest_fi"}, {LangType::hr, "ScreenTextsTest_hr"},
};
static_assert(std::size(kScreenTextsLanguages) == 29, "every interface language");

const int kScreenTextsRegistered = [] {
  for (const ScreenTextsLanguage& l : kScreenTextsLanguages)
    ::ztest::registerTest(l.name, [lang = l.lang] { return new ScreenTextsTest(lang); });
  return 0;
}();
}  // namespace

#include "test_screen_texts.moc"
