/*
 * Checks the scale that fits a label into the board view. zoomFit_data names the axis expected to
 * limit each label, and zoomFit requires that axis to end exactly one padding short of the view
 * while the other may stay shorter. It also ties the one-argument call to the default board size.
 */
#include "app/core/screen_manage.h"
#include "app/render/board_zoom.h"
#include "support/test_registry.h"

#include <QTest>

class BoardZoomTest : public QObject {
  Q_OBJECT

 private slots:
  // The label fills the view up to one padding on its limiting axis.
  void zoomFit_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<bool>("widthLimits");
    QTest::newRow("wide label") << 100.0 << 10.0 << QSizeF(1030, 709) << true;
    QTest::newRow("tall label") << 30.0 << 200.0 << QSizeF(1030, 709) << false;
    // In a square view the longer side decides, so 50 x 30 has to be limited by its width.
    QTest::newRow("50 x 30") << 50.0 << 30.0 << QSizeF(1000, 1000) << true;
  }
  void zoomFit() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(QSizeF, view);
    QFETCH(bool, widthLimits);
    TemplateModel t = makeTemplateModel();
    t.width = w;
    t.height = h;
    const double pad = kBaseLabelBoardPadding();
    const auto zoom = getLabelScaleZoomInBoard(t, view);
    QCOMPARE(zoom.newSize, t.getLabelSize() * zoom.scale);
    if (widthLimits) {
      QCOMPARE(zoom.newSize.width() + pad, view.width());
      QVERIFY(zoom.newSize.height() + pad <= view.height());
    } else {
      QCOMPARE(zoom.newSize.height() + pad, view.height());
      QVERIFY(zoom.newSize.width() + pad <= view.width());
    }
    QCOMPARE(getLabelScaleZoomInBoard(t).scale, getLabelScaleZoomInBoard(t, kLabelBoardUISize()).scale);
  }

  void zoomOfAnEmptyLabel() {
    TemplateModel t = makeTemplateModel();
    // Zero width gives no ratio to fit by, so the scale is expected to be 1 and the height to stay
    // as made.
    t.width = 0;
    const auto zoom = getLabelScaleZoomInBoard(t, QSizeF(1030, 709));
    QCOMPARE(zoom.scale, 1.0);
    QCOMPARE(zoom.newSize, QSizeF(0, 240));
  }
};

ZANTRO_TEST(BoardZoomTest)
#include "test_board_zoom.moc"
