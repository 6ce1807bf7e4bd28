// The toolkit's own windows on the real screen after a language switch: the
// file dialog, the calendar and the time picker of the time element show
// their texts, month names and AM/PM in the chosen language. With
// ZANTRO_SHOT_DIR set, the screen showing each is saved there.
#include "app/controls/toolkit_button_style.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/toolkit_language.h"
#include "app/pages/edit/elements/text/custom_time_picker.h"
#include "support/test_registry.h"
#include "support/text_fit.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QToolButton>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenToolkitWindows)

namespace {
void toolkitShot(const QString& name) {
  const QString dir = qEnvironmentVariable("ZANTRO_SHOT_DIR");
  if (dir.isEmpty()) return;
  QTest::qWait(300);  // the last repaints reach the screen
  QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/toolkit-%1.png").arg(name));
}

// The buttons of a window's button box that do not show their whole text.
QStringList cutButtons(const QWidget* window) {
  QStringList cut;
  for (const QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>()) cut << ztest::textsThatDoNotFit(box);
  return cut;
}

// How far (in pixels) the dark ink of a button's caption stays from the
// button's left and right edges on the screen; -1 when no ink is found.
int captionInset(const QAbstractButton* button) {
  const QPoint at = button->mapToGlobal(QPoint(0, 0));
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), button->width(), button->height()).toImage();
  int first = -1;
  int last = -1;
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 2; y < shot.height() - 2; ++y)
      if (qGray(shot.pixel(x, y)) < 0x50) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? -1 : std::min(first, shot.width() - 1 - last);
}

QString cancelText(const QWidget* window) {
  const auto* box = window->findChild<QDialogButtonBox*>();
  const QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
  return cancel ? cancel->text() : QString();
}
}  // namespace

class ScreenToolkitWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installToolkitButtonStyle();
  }
  void cleanup() {
    applyToolkitLanguage(LocaleId::language(QStringLiteral("en")));
    (void)ztest::useLanguage(QStringLiteral("en"));
  }

  void windowsSpeakTheLanguage_data() {
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("lookIn");
    QTest::addColumn<QString>("january");
    QTest::addColumn<QString>("pm");
    QTest::newRow("de") << int(LangType::de) << "Abbrechen" << "Suchen in:" << "Januar" << "PM";
    QTest::newRow("ja") << int(LangType::ja) << QString::fromUtf8("キャンセル") << QString::fromUtf8("アドレス:")
                        << QString::fromUtf8("1月") << QString::fromUtf8("午後");
    QTest::newRow("ar") << int(LangType::ar) << QString::fromUtf8("ألغِ") << QString::fromUtf8("اعثر في:")
                        << QString::fromUtf8("يناير") << QString::fromUtf8("م");
    QTest::newRow("he") << int(LangType::he) << QString::fromUtf8("ביטול") << QString::fromUtf8("חפש בתוך:")
                        << QString::fromUtf8("ינואר") << QString::fromUtf8("אחה״צ");
  }
  void windowsSpeakTheLanguage() {
    QFETCH(int, lang);
    QFETCH(QString, cancel);
    QFETCH(QString, lookIn);
    QFETCH(QString, january);
    QFETCH(QString, pm);
    const LocaleId locale = langTypeLocale(LangType(lang));
    QVERIFY(applyToolkitLanguage(locale));
    QVERIFY(ztest::useLanguage(canonicalizedLocale(locale.loaderName())));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());

    QFileDialog files(nullptr, QString(), QDir::tempPath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setGeometry(100, 100, 900, 560);
    files.show();
    QVERIFY(QTest::qWaitForWindowExposed(&files));
    QCOMPARE(cancelText(&files), cancel);
    // Its caption (dark ink) inside the button, clear of the frame.
    QTRY_VERIFY2(captionInset(files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)) >= 4,
                 qPrintable(QString::number(
                     captionInset(files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)))));
    const auto* label = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), lookIn);
    QVERIFY2(cutButtons(&files).isEmpty(), qPrintable(cutButtons(&files).join(QLatin1Char('\n'))));
    toolkitShot(tag + QStringLiteral("-file-dialog"));
    files.close();

    // In the afternoon, so that a 12-hour clock shows its PM text.
    CustomTimePicker picker(QDateTime(QDate(2026, 1, 15), QTime(15, 45)), {});
    picker.move(200, 150);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(cancelText(&picker), cancel);
    QTRY_VERIFY2(captionInset(picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)) >= 4,
                 qPrintable(QString::number(
                     captionInset(picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)))));
    const auto* month = picker.calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), january);
    QVERIFY2(cutButtons(&picker).isEmpty(), qPrintable(cutButtons(&picker).join(QLatin1Char('\n'))));
    toolkitShot(tag + QStringLiteral("-calendar"));
    picker.confirm();
    QVERIFY(!picker.onDatePage());
    if (!systemUses24HourClock())
      QVERIFY2(picker.timeEdit()->text().contains(pm), qPrintable(picker.timeEdit()->text()));
    toolkitShot(tag + QStringLiteral("-time"));
  }
};

ZANTRO_TEST(ScreenToolkitWindowsTest)
#include "test_screen_toolkit_windows.moc"
