// The name dialog on a real layer: what OK hands over (untrimmed, empty
// after the clear button), Cancel, and the frame's cross calling neither.
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_input_fields.h"
#include "app/core/screen_manage.h"
#include "app/pages/library/save_name_dialog.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Collects what the dialog's callbacks report. They hold a reference to this object, so it has to
// stay in place while the dialog can still be clicked. The texts are a list and not one string, so
// a second call of OK, or none, is seen as well as a wrong text.
struct Shown {
  QStringList okTexts;
  int cancels = 0;
  SaveNewNameDialog* dialog = nullptr;
};

// Searches all levels below the given widget by object name and type, and gives null when nothing
// matches.
template <class W>
W* named(QWidget* in, const char* name) {
  return in->findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

class SaveNameDialogTest : public QObject {
  Q_OBJECT

  static void show(Shown& shown, const QString& name) {
    TemplateModel t = makeTemplateModel(name);
    shown.dialog =
        new SaveNewNameDialog([&shown] { ++shown.cancels; }, [&shown](const QString& text) { shown.okTexts << text; },
                              t, QStringLiteral("templateCellMenuType_rename"));
    showSaveNewNameDialog(shown.dialog, QStringLiteral("saveNewName"));
  }

 private slots:
  void okHandsTheFieldAsItIs_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("handed");
    // The empty edit matches neither branch of the test, so OK is clicked on the field as it
    // opened.
    QTest::newRow("untouched, blanks kept") << "" << "  Box 1  ";
    QTest::newRow("cleared") << "clear" << "";
    // The two blanks at the end of the name and the typed one make three before the x, and one
    // typed blank follows it.
    QTest::newRow("typed after") << "type" << "  Box 1   x ";
  }
  void okHandsTheFieldAsItIs() {
    QFETCH(QString, edit);
    QFETCH(QString, handed);
    ztest::LayerWindow window;
    Shown shown;
    show(shown, QStringLiteral("  Box 1  "));
    QVERIFY(window.waitSettled());
    QLineEdit* input = shown.dialog->field()->input();
    QCOMPARE(input->text(), QStringLiteral("  Box 1  "));
    if (edit == "clear") {
      QVERIFY(shown.dialog->field()->cleanButton());
      QTest::mouseClick(shown.dialog->field()->cleanButton(), Qt::LeftButton);
    } else if (edit == "type") {
      input->setFocus();
      // Puts the cursor after the last character with nothing selected, so the keys are appended
      // and do not replace text.
      input->end(false);
      QTest::keyClicks(input, QStringLiteral(" x "));
    }
    QTest::mouseClick(named<AppButton>(shown.dialog, kSaveNewNameOkName), Qt::LeftButton);
    // Comparing with a list of one also proves that a single click calls OK exactly once.
    QCOMPARE(shown.okTexts, QStringList{handed});
    QCOMPARE(shown.cancels, 0);
    // The caller closes it.
    QVERIFY(window.layer->isOpen(QStringLiteral("saveNewName")));
  }

  // The white area reaches from the title bar to the frame's bottom edge (no
  // bare band under the buttons), the buttons 40 units above that edge and
  // the field 60 above the buttons.
  void whiteAreaFillsTheFrame() {
    ztest::LayerWindow window;
    Shown shown;
    show(shown, QStringLiteral("Box"));
    QVERIFY(window.waitSettled());
    QWidget* frame = window.layer->openContent(QStringLiteral("saveNewName"));
    QVERIFY(frame);
    QCOMPARE(frame->size(), QSize(qRound(uiRatio(500)), qRound(uiRatio(300))));
    auto* area = named<QWidget>(shown.dialog, "saveNewNameArea");
    QVERIFY(area);
    // The widgets may have different parents, so their places are all mapped to the frame before
    // they are compared.
    const auto inFrame = [frame](QWidget* w) { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); };
    const QRect white = inFrame(area);
    QCOMPARE(white.left(), 0);
    QCOMPARE(white.width(), frame->width());
    QCOMPARE(white.top(), qRound(kDialogTitleWidgetHeight()));
    // QRect's bottom is top plus height minus one: a frame 300 pixels high has its last row at
    // 299. The checks below add one for the same reason.
    QCOMPARE(white.bottom(), frame->height() - 1);
    const QRect ok = inFrame(named<AppButton>(shown.dialog, kSaveNewNameOkName));
    const QRect cancel = inFrame(named<AppButton>(shown.dialog, kSaveNewNameCancelName));
    QCOMPARE(ok.bottom() + 1, frame->height() - qRound(uiRatio(40)));
    QCOMPARE(cancel.bottom(), ok.bottom());
    const QRect field = inFrame(shown.dialog->field());
    QCOMPARE(field.bottom() + 1, ok.top() - qRound(uiRatio(60)));
    QVERIFY(field.top() > white.top());
  }

  void cancelAndCross() {
    ztest::LayerWindow window;
    Shown shown;
    show(shown, QStringLiteral("Box"));
    QVERIFY(window.waitSettled());
    QTest::mouseClick(named<AppButton>(shown.dialog, kSaveNewNameCancelName), Qt::LeftButton);
    QCOMPARE(shown.cancels, 1);
    // The cancel callback here only counts and closes nothing, so the same open frame can now
    // serve for the cross.
    QWidget* frame = window.layer->openContent(QStringLiteral("saveNewName"));
    QVERIFY(frame);
    QTest::mouseClick(named<AppButton>(frame, kPublicDialogCloseName), Qt::LeftButton);
    QVERIFY(!window.layer->isOpen(QStringLiteral("saveNewName")));
    // Still one, from the Cancel click: closing by the cross added no call.
    QCOMPARE(shown.cancels, 1);
    QVERIFY(shown.okTexts.isEmpty());
  }
};

ZANTRO_TEST(SaveNameDialogTest)
#include "test_save_name_dialog.moc"
