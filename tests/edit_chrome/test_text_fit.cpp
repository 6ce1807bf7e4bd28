// Every text of the editor's chrome fits its place in every language: the
// top menu's captions (one line each), the labels of the bars and the
// property panel (wrapped, no word cut) and the font-size notice (all of
// it). Measured with the font each one draws in, in English, German and
// Arabic.
#include "app/controls/control_bases.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/chrome/bottom_tool_widget.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "chrome_fixture.h"
#include "program_window.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>

using namespace estest;

namespace {

// What does not fit, one line per text; empty when all fit.
QStringList fitCutTopButtons(QWidget* top, const QString& lockKey) {
  QStringList cut;
  const QFontMetricsF fm(appFont(kTopMenuCaptionUnits));
  for (TopMenuToolBtn* b : top->findChildren<TopMenuToolBtn*>()) {
    QString key = b->objectName().mid(4);
    if (key == QLatin1String("lock")) key = lockKey;
    const QString caption = controlsMessage(key);
    const double needed = fm.horizontalAdvance(caption);
    if (needed > b->width()) cut << QStringLiteral("button \"%1\": %2 > %3").arg(caption).arg(needed).arg(b->width());
  }
  return cut;
}

// A wrapping label fits when each of its words fits its width and all its
// lines fit its height.
QStringList fitCutLabels(QWidget* root) {
  QStringList cut;
  for (TextLocalize* t : root->findChildren<TextLocalize*>()) {
    if (!t->isVisibleTo(root) || t->shownText().trimmed().isEmpty()) continue;
    const QFontMetricsF fm(t->textStyle().font());
    const QString shown = t->shownText();
    const bool oneLine = t->args().maxLines == std::optional<int>(1);
    const QStringList words =
        oneLine ? QStringList{shown} : shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words)
      if (fm.horizontalAdvance(word) > t->width() + 0.5)
        cut << QStringLiteral("label \"%1\": \"%2\" %3 > %4")
                   .arg(shown, word)
                   .arg(fm.horizontalAdvance(word))
                   .arg(t->width());
    if (t->heightForWidth(t->width()) > t->height() + 1)
      cut << QStringLiteral("label \"%1\": height %2 > %3")
                 .arg(shown)
                 .arg(t->heightForWidth(t->width()))
                 .arg(t->height());
  }
  for (QLabel* l : root->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(root) || l->wordWrap() || l->text().isEmpty()) continue;
    const double needed = QFontMetricsF(l->font()).horizontalAdvance(l->text());
    if (needed > l->contentsRect().width())
      cut << QStringLiteral("label \"%1\": %2 > %3").arg(l->text()).arg(needed).arg(l->contentsRect().width());
  }
  return cut;
}

// A new panel, or one whose texts changed language, takes its size when the
// posted layout requests run (the scroll area holding the panels resizes it
// then, a step after the panel's own layout): measured before, a panel
// taller than the one it replaced is still squeezed into the old one's room.
void settleLayouts() {
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Switches the program's texts to `lang`, as the settings do.
bool switchLanguage(const QString& lang) {
  if (!initializeMessages(lang)) return false;
  GlobalMessages::instance().setDefaultLocale(lang);
  relocalizeViews();
  // The bars rebuild for the new language at the next turn of the loop.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  settleLayouts();
  return true;
}

}  // namespace

class TextFitTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void cleanup() {
    chtest::flushDeletes();
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    endScope();
  }

  void chromeTextsFit_data() {
    QTest::addColumn<QString>("lang");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
    QTest::newRow("Arabic") << "ar";
  }
  void chromeTextsFit() {
    QFETCH(QString, lang);
    areatest::ProgramWindow w(labelTemplate({textAt(10, 5, 20, 6, 0, QStringLiteral("Hello"))}, 50, 30));
    QVERIFY(switchLanguage(lang));
    QCOMPARE(controlsMessage(QStringLiteral("eidtor_toolSave")) == QLatin1String("Save"), lang == QLatin1String("en"));
    // The font-size notice, as a template of an old format version shows it.
    showIOSDialog(w.page(), kThemeColor);
    auto* top = w.page()->findChild<TopToolWidget*>();
    auto* bottom = w.page()->findChild<BottomToolWidget*>();
    auto* host = w.page()->findChild<RibbonToolHost*>();
    QVERIFY(top && bottom && host);
    QStringList cut = fitCutTopButtons(top, top->lockCaption());
    cut << fitCutLabels(top) << fitCutLabels(bottom) << fitCutLabels(host);

    // The notice: its whole text within its box.
    QTRY_VERIFY2(w.view.findChild<QWidget*>(QStringLiteral("iosAlert")), "no font-size notice");
    QWidget* notice = w.view.findChild<QWidget*>(QStringLiteral("iosAlert"));
    cut << fitCutLabels(notice);
    TextLocalize* message = nullptr;
    for (TextLocalize* l : notice->findChildren<TextLocalize*>())
      if (l->text() == QLatin1String("noticeFontSizeContent")) message = l;
    QVERIFY(message);
    QVERIFY(notice->rect().contains(QRect(message->mapTo(notice, QPoint(0, 0)), message->size())));
    while (QWidget* n = w.view.findChild<QWidget*>(QStringLiteral("iosAlert"))) delete n;

    // The text panel of the selected text.
    w.clickElement(0);
    chtest::flushDeletes();
    settleLayouts();
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    cut << fitCutTopButtons(top, top->lockCaption()) << fitCutLabels(host);
    QVERIFY2(cut.isEmpty(), qPrintable(lang + ":\n" + cut.join(QLatin1Char('\n'))));
  }

  // The text panel open in English while the language changes: its
  // captions, taller in some scripts, get rows of their new height.
  void openPanelFollowsSwitch_data() {
    QTest::addColumn<QString>("lang");
    QTest::newRow("Arabic") << "ar";
    QTest::newRow("Thai") << "th";
    QTest::newRow("Burmese") << "my";
  }
  void openPanelFollowsSwitch() {
    QFETCH(QString, lang);
    areatest::ProgramWindow w(labelTemplate({textAt(10, 5, 20, 6, 0, QStringLiteral("Hello"))}, 50, 30));
    auto* host = w.page()->findChild<RibbonToolHost*>();
    QVERIFY(host);
    w.clickElement(0);
    chtest::flushDeletes();
    settleLayouts();
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    const QStringList english = fitCutLabels(host);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    QVERIFY(switchLanguage(lang));
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    const QStringList cut = fitCutLabels(host);
    QVERIFY2(cut.isEmpty(), qPrintable(lang + ":\n" + cut.join(QLatin1Char('\n'))));
  }
};

ZANTRO_TEST(TextFitTest)
#include "test_text_fit.moc"
