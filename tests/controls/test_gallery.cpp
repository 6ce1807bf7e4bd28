/*
 * Builds one of each shared control twice, lays the two sets side by side in a grid, and saves a
 * picture of the sheet. The left set stays enabled and shares a controller holding "abc"; the
 * right set is disabled and shares an empty one. Every callback that is wired up raises the same
 * tap counter. After the picture is saved, each disabled control is checked for the theme colour
 * and clicked, and the counter must still be zero at the end.
 */
#include "app/controls/button_widget.h"
#include "app/controls/circular_image_widget.h"
#include "app/controls/contained_tab_bar_view.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/placeholders.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/slider_drop_widget.h"
#include "app/controls/tab_container.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/toggle_buttons.h"
#include "app/controls/tool_buttons.h"
#include "app/controls/type_tag_widget.h"
#include "app/controls/user_agreement_links.h"
#include "app/core/app_colors.h"
#include "app/l10n/global_messages.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kGalleryIcon = QStringLiteral(":/assets/icons/search@3x.png");

// Every shared control once, built as a caller would, enabled or not.
QList<QPair<QString, QWidget*>> galleryControls(TextEditingController* text, int* taps) {
  // Captures the pointer by value, so the callbacks stay valid after this function returns. The
  // counter itself belongs to the caller and must outlive the controls.
  auto tap = [taps] { ++*taps; };
  // Pairs a label with each control. The label is shown in the grid and also names the control
  // when its colour check fails. The casts give the pairs the list's element type. The widgets
  // have no parent yet, so the caller has to take ownership.
  QList<QPair<QString, QWidget*>> out;
  out << qMakePair(QStringLiteral("inputNumWiget"),
                   static_cast<QWidget*>(inputNumWidget(
                       12, 100, 0, [taps](auto) { ++*taps; }, [taps](auto) { ++*taps; }, {}, 120, 1,
                       [] {
                         // A lambda called on the spot fills in the options inside the argument
                         // list, so only the field that differs from the defaults is named.
                         InputNumOptions o;
                         o.borderColor = kBoardColor;
                         return o;
                       }())));
  OneLineTextFieldSettings one;
  one.borderColor = kBoardColor;
  // The same controller also goes to the form field, the text box and the search bar, so all four
  // show one text. It is held by pointer and has to outlive them.
  one.controller = text;
  one.hintText = QStringLiteral("E-mail");
  one.showCleanBtn = true;
  out << qMakePair(QStringLiteral("OneLineTextField"), static_cast<QWidget*>(new OneLineTextField(one)));
  InputTextFieldSettings form;
  form.borderColor = kBoardColor;
  form.controller = text;
  form.hintText = QStringLiteral("Share code");
  out << qMakePair(QStringLiteral("InputTextField"), static_cast<QWidget*>(new InputTextField(form)));
  TextInputBoxSettings box;
  box.controller = text;
  box.borderColor = kBoardColor;
  box.placeholder = QStringLiteral("Content");
  auto* tib = new TextInputBox(box);
  // The size is fixed here so that the grid cannot stretch or squash the box; the two tab controls
  // below get the same treatment.
  tib->setFixedSize(200, 60);
  out << qMakePair(QStringLiteral("TextInputBox"), static_cast<QWidget*>(tib));
  out << qMakePair(QStringLiteral("bttonArrowListWidget"),
                   static_cast<QWidget*>(buttonArrowListWidget(
                       {{1, "A", ""}}, [taps](int, const QString&) { ++*taps; }, "eidtor_toolCopy", 0,
                       [] {
                         ArrowListButtonOptions o;
                         o.showBoard = true;
                         return o;
                       }())));
  out << qMakePair(QStringLiteral("dropDownBtn"),
                   static_cast<QWidget*>(dropDownBtn("Filter", nullptr, tap, 35, 10, 30, 240)));
  // Built switched on, like the check box that follows, so that the disabled copies are checked
  // for theme colour in their on state.
  out << qMakePair(QStringLiteral("switchButton on"),
                   static_cast<QWidget*>(switchButton([taps](bool) { ++*taps; }, true)));
  out << qMakePair(QStringLiteral("qzCheckBox on"), static_cast<QWidget*>(qzCheckBox(true, [taps](bool) { ++*taps; })));
  out << qMakePair(QStringLiteral("loadingBoxWidget"), loadingBoxWidget());
  out << qMakePair(QStringLiteral("nullBoxWidget"), nullBoxWidget());
  // The builder is called with an index and returns a new label for that tag. The eight tags are
  // given a width of 300 to fit into.
  out << qMakePair(QStringLiteral("typeTagWidget"), static_cast<QWidget*>(typeTagWidget(
                                                        8, [taps](int) { ++*taps; },
                                                        [](int i) {
                                                          auto* l = new QLabel(QStringLiteral(" Tag %1 ").arg(i));
                                                          l->setFixedHeight(40);
                                                          return l;
                                                        },
                                                        300)));
  out << qMakePair(QStringLiteral("circularImageWidget"),
                   static_cast<QWidget*>(circularImageWidget(QString(), CircularImageOptions{80.0, false, tap, 80.0})));
  out << qMakePair(QStringLiteral("userAgreementWidget"), userAgreementWidget([] { return QStringLiteral("en"); }));
  TabContainerStyle ts;
  ts.color = QColor(0xFFEBEBEB);
  ts.tabExtent = 36;
  ts.tabMaxLength = 100;
  // The chained assignment gives both top corners the same radius and leaves the bottom corners at
  // their defaults.
  ts.tabBorderRadius.topLeft = ts.tabBorderRadius.topRight = {6, 6};
  ts.selectedTextStyle = {Qt::black, 15, 700};
  ts.unselectedTextStyle = {Qt::gray, 15, 400};
  // Pages are given as functions that create them, one for each title and in the same order.
  // ContainedTabBarView below takes finished widgets instead.
  auto* tc = new TabContainer({"Sheet1", "Sheet2", "Sheet3"},
                              {[] { return new QLabel(QStringLiteral("page 1")); }, [] { return new QLabel("page 2"); },
                               [] { return new QLabel("page 3"); }},
                              ts, [taps](int) { ++*taps; });
  tc->setFixedSize(320, 100);
  out << qMakePair(QStringLiteral("TabContainer"), static_cast<QWidget*>(tc));
  TabBarProperties tp;
  tp.width = 300;
  // The tabs ask for 420 inside a bar of 300, so the gallery covers a tab strip wider than its
  // view.
  tp.tabsWidth = 420;
  tp.alignment = TabBarAlignment::start;
  // The theme colour is requested explicitly here, so the disabled copy passes the colour check
  // only if it draws its indicator in some other colour.
  tp.indicatorColor = kThemeColor;
  auto* ctv = new ContainedTabBarView({"local", "cloud", "system"}, tp,
                                      {new QLabel("L"), new QLabel("C"), new QLabel("S")}, [taps](int) { ++*taps; });
  ctv->setFixedSize(320, 100);
  out << qMakePair(QStringLiteral("ContainedTabBarView"), static_cast<QWidget*>(ctv));
  out << qMakePair(QStringLiteral("searchSuggestionBar"),
                   static_cast<QWidget*>(searchSuggestionBar(text, {"40x30"}, [taps](const QString&) { ++*taps; })));
  // The start value 90 lies between the two limits, 360 and -360. Both callbacks count as taps, so
  // a slider that reports a change by itself would also be noticed.
  out << qMakePair(QStringLiteral("sliderDropWidget"),
                   static_cast<QWidget*>(sliderDropWidget([taps](int, double, double) { ++*taps; },
                                                          [taps](int, double, double) { ++*taps; }, {90}, 360, -360,
                                                          SliderDropOptions{1, 300.0, {}, QColor(0xFFEBEBEB)})));
  out << qMakePair(QStringLiteral("topMenuToolBtn"),
                   static_cast<QWidget*>(topMenuToolBtn(kGalleryIcon, tap, "eidtor_toolCopy")));
  TileWidgetOptions tile;
  tile.width = 300;
  tile.text = QStringLiteral("setting_multiLanguage");
  tile.showCutOffLine = true;
  tile.borderRadiusTop = true;
  tile.onTap = tap;
  tile.rightIconWidget = [] { return new QLabel(QStringLiteral(">")); };
  out << qMakePair(QStringLiteral("tileWidget"), static_cast<QWidget*>(tileWidget(50, tile)));
  out << qMakePair(QStringLiteral("StyleBtn on"), static_cast<QWidget*>(new StyleBtn(kGalleryIcon, true, tap, true)));
  out << qMakePair(QStringLiteral("LayerBtnWidget"),
                   static_cast<QWidget*>(new LayerBtnWidget(kGalleryIcon, "eidtor_alignLeft", Qt::black, tap, true)));
  return out;
}

}  // namespace

class ControlsGalleryTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the tests. The messages have to be loaded before any control is built,
  // because several are given message keys such as "setting_multiLanguage" instead of finished
  // text.
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }

  // Renders every control, enabled on the left and disabled on the right,
  // into one picture for a reviewer to look at.
  void gallery() {
    // The controllers and the counter are declared before the sheet, so they are destroyed after
    // it and after the controls it owns, which still point to them.
    TextEditingController text(QStringLiteral("abc"), nullptr);
    TextEditingController empty;
    int taps = 0;
    QWidget sheet;
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, QColor(0xFFF8F8F8));
    sheet.setPalette(pal);
    sheet.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&sheet);
    const auto on = galleryControls(&text, &taps);
    // A second call makes a separate set of widgets, in the same order and number as the first, so
    // one index serves both lists in the loop below.
    const auto off = galleryControls(&empty, &taps);
    for (int i = 0; i < on.size(); ++i) {
      grid->addWidget(new QLabel(on[i].first), i, 0);
      grid->addWidget(on[i].second, i, 1);
      // Disabled before the sheet is shown, so the picture never catches the control in its
      // enabled look. Adding it to the grid hands ownership to the sheet.
      off[i].second->setEnabled(false);
      grid->addWidget(off[i].second, i, 2);
    }
    sheet.show();
    // The grab needs an exposed window with its layout done; before that the controls may not have
    // their final sizes.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet, ::ztest::kWaitMs));
    const QImage shot = sheet.grab().toImage();
    // Kept only where ZANTRO_GALLERY_DIR asks for it; tests write to temp dirs.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString dir =
        qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR") ? qEnvironmentVariable("ZANTRO_GALLERY_DIR") : scratch.path();
    const QString path = dir + QStringLiteral("/controls_gallery.png");
    // QImage::save() picks the format from the .png ending and does not create folders, so a
    // directory named by the environment variable must already exist.
    QVERIFY(shot.save(path));
    qInfo("gallery written to %s", qPrintable(path));

    // Disabled controls draw no theme colour and ignore taps.
    for (const auto& [name, w] : off) {
      // Each control is grabbed on its own, so a failure names the control and the enabled column
      // cannot add theme colour to the image.
      QVERIFY2(!ztest::imageHasColour(w->grab().toImage(), kThemeColor), qPrintable(name));
      // Three points are tried: the centre, 5 pixels in from the right edge, and the top left
      // corner. For the 200 by 60 text box these are (100, 30), (195, 30) and (5, 5).
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 5, w->height() / 2));
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The counter is shared by both sets and never reset, so this also fails if a control calls
    // back while it is being built, shown or grabbed.
    QCOMPARE(taps, 0);
  }
};

ZANTRO_TEST(ControlsGalleryTest)
#include "test_gallery.moc"
