// Every number field of the property panels, typed into with real keys in
// the program's own view: one typed value, however many keys made it and
// however the entry ends, is one undo step, and one Ctrl+Z takes it back.
#include "app/controls/input_num_widget.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/edit_record.h"
#include "chrome_fixture.h"
#include "program_window.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <nlohmann/json.hpp>

using areatest::ProgramWindow;
using OJson = nlohmann::ordered_json;

namespace numberundo {

// One element of the kind alone on a 60 x 40 mm label, tag 0.
TemplateModel labelWith(RibbonType kind) {
  const RibbonTransformTool& t = ribbonTransformTool();
  EditRibbonBaseModel w;
  switch (kind) {
    case RibbonType::text: w = t.getRibbonBaseModel(makeTextModel()); break;
    case RibbonType::serial: w = t.getRibbonBaseModel(makeSerialModel()); break;
    case RibbonType::time: w = t.getRibbonBaseModel(makeTimeModel()); break;
    case RibbonType::barcode: w = t.getRibbonBaseModel(makeBarcodeModel()); break;
    case RibbonType::shape: w = t.getRibbonBaseModel(makeShapeModel()); break;
    case RibbonType::line: w = t.getRibbonBaseModel(makeLineModel()); break;
    case RibbonType::table: w = t.getRibbonBaseModel(makeTableModel()); break;
    default: break;
  }
  w.position = 0;
  return estest::labelTemplate({w}, 60, 40);
}

// A value of several keys inside the field's bounds that differs from what
// it shows.
QString typedValueFor(const InputQty& qty) {
  const InputQtySettings& s = qty.settings();
  const bool whole = s.outputType == OutputType::integer;
  const QStringList candidates =
      whole ? QStringList{"12", "25", "123", "10"} : QStringList{"2.5", "1.5", "0.5", "12.5", "4.5", "1.2"};
  for (const QString& c : candidates) {
    const QtyNumber v = *QtyNumber::tryParse(c);
    if (v < s.minValue || v >= s.maxValue) continue;
    const std::optional<QtyNumber> now = QtyNumber::tryParse(qty.text());
    if (now && now->toDouble() == v.toDouble()) continue;
    return c;
  }
  return {};
}

}  // namespace numberundo

class PanelNumberUndoTest : public ztest::EditScopeTest {
  Q_OBJECT

  // What is due on the virtual clock (the steps recorded after their wait,
  // the panels rebuilt after an undo) and the deletions it leaves.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      AppTimer::instance().advance(1000);
      QCoreApplication::processEvents();
    }
    chtest::flushDeletes();
  }

 public:
  PanelNumberUndoTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    chtest::flushDeletes();
    endScope();
  }

  void typedValueIsOneStep_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("endByEnter");
    const QList<QPair<const char*, RibbonType>> kinds{{"text", RibbonType::text},   {"serial", RibbonType::serial},
                                                      {"date", RibbonType::time},   {"barcode", RibbonType::barcode},
                                                      {"shape", RibbonType::shape}, {"line", RibbonType::line},
                                                      {"table", RibbonType::table}};
    for (const auto& [name, kind] : kinds) {
      QTest::newRow(qPrintable(QStringLiteral("%1, Enter").arg(QLatin1String(name)))) << int(kind) << true;
      QTest::newRow(qPrintable(QStringLiteral("%1, click on the board").arg(QLatin1String(name))))
          << int(kind) << false;
    }
  }
  void typedValueIsOneStep() {
    QFETCH(int, kind);
    QFETCH(bool, endByEnter);
    ProgramWindow w(numberundo::labelWith(RibbonType(kind)));
    // Tall enough for the longest panel's last field.
    w.view.resize(1530, 1600);
    QCoreApplication::processEvents();
    w.clickElement(0);
    chtest::flushDeletes();
    QWindow* window = w.view.windowHandle();
    QList<InputNumWidget*> fields;
    for (InputNumWidget* f : w.view.editorArea()->findChildren<InputNumWidget*>())
      if (f->isVisible()) fields << f;
    QVERIFY2(!fields.isEmpty(), "the panel shows no number field");
    QStringList names;
    for (InputNumWidget* f : fields) names << f->objectName();
    for (const QString& name : names) {
      // A click on the board takes the selection away: the element is
      // taken again, and its panel built again is searched anew.
      w.clickElement(0);
      chtest::flushDeletes();
      InputNumWidget* field = nullptr;
      for (InputNumWidget* f : w.view.editorArea()->findChildren<InputNumWidget*>())
        if (f->isVisible() && f->objectName() == name) field = f;
      QVERIFY2(field, qPrintable(name));
      const QPointer<QLineEdit> edit = field->qty()->field();
      const QString typed = numberundo::typedValueFor(*field->qty());
      QVERIFY2(!typed.isEmpty(), qPrintable(name));
      const EditRibbonBaseModel before = w.list().getTapRibbon(0)->getRibbonModel();
      const int cursor = w.list().recordProvider().currentIndex();

      // Scrolled into view, as a user scrolls the panel to reach it.
      for (QWidget* up = field->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
          scroll->ensureWidgetVisible(field);
          break;
        }
      }
      QCoreApplication::processEvents();
      QTest::mouseClick(window, Qt::LeftButton, {}, edit->mapTo(&w.view, edit->rect().center()));
      QTRY_VERIFY2(edit->hasFocus(), qPrintable(name));
      QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
      for (const QChar key : typed) QTest::keyClick(window, key.toLatin1());
      if (endByEnter) {
        QTest::keyClick(window, Qt::Key_Return);
      } else {
        // An empty spot of the board, outside the label.
        QTest::mouseClick(window, Qt::LeftButton, {}, w.canvas()->mapTo(&w.view, QPoint(8, 8)));
      }
      QTRY_VERIFY2(!edit || !edit->hasFocus(), qPrintable(name));
      settle();
      const QString what = QStringLiteral("%1 typed %2").arg(name, typed);
      const QString typedData = w.list().getTapRibbon(0)->getRibbonModel().data;
      QVERIFY2(typedData != before.data, qPrintable(what));
      // Exactly one step after the one shown before (an earlier undo's redo
      // step is dropped by it).
      QVERIFY2(int(w.list().recordProvider().state().size()) == cursor + 2 &&
                   w.list().recordProvider().currentIndex() == cursor + 1,
               qPrintable(QStringLiteral("%1: %2 steps recorded")
                              .arg(what)
                              .arg(w.list().recordProvider().state().size() - cursor - 1)));
      QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
      settle();
      QCOMPARE(w.list().recordProvider().currentIndex(), cursor);
      // Every field the value changed is back; the box is left out, as the
      // board fits it to the content again after the step.
      const OJson was = OJson::parse(before.data.toStdString());
      const OJson typedJson = OJson::parse(typedData.toStdString());
      const OJson now = OJson::parse(w.list().getTapRibbon(0)->getRibbonModel().data.toStdString());
      for (const auto& [key, value] : typedJson.items()) {
        if (key == "x" || key == "y" || key == "width" || key == "height" || value == was.value(key, OJson())) continue;
        QVERIFY2(now.value(key, OJson()) == was.value(key, OJson()),
                 qPrintable(QStringLiteral("%1: %2 is %3 after Ctrl+Z, was %4")
                                .arg(what, QString::fromStdString(key),
                                     QString::fromStdString(now.value(key, OJson()).dump()),
                                     QString::fromStdString(was.value(key, OJson()).dump()))));
      }
    }
  }
};

ZANTRO_TEST(PanelNumberUndoTest)
#include "test_panel_number_undo.moc"
