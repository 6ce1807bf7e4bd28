// Every builder of the shared controls hands back a widget already owned by
// the parent it was given, so nothing it makes can outlive its screen.
#include "app/controls/arrow_icon.h"
#include "app/controls/button_widget.h"
#include "app/controls/circular_image_widget.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/slider_drop_widget.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/toggle_buttons.h"
#include "app/controls/tool_buttons.h"
#include "app/controls/type_tag_widget.h"
#include "app/controls/user_agreement_links.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Runs one ownership check over a table of builders. A new builder is covered by adding a row; the
// loop needs no change.
class BuilderParentTest : public QObject {
  Q_OBJECT

 private slots:
  void buildersTakeTheirParent() {
    // Declared before the table because the search bar's builder captures it by reference, so it
    // must outlive every widget built below.
    TextEditingController controller;
    using Builder = std::function<QWidget*(QWidget*)>;
    // Each lambda fills in plain arguments and leaves only the parent open, which gives builders
    // with very different parameters one signature. The string is the label a failing check
    // prints.
    const std::vector<std::pair<const char*, Builder>> builders{
        {"arrowAppButton", [](QWidget* p) { return arrowAppButton(ArrowDirection::left, 20, 20, 4, 10, {}, p); }},
        {"bttonArrowListWidget",
         [](QWidget* p) { return buttonArrowListWidget({}, {}, QStringLiteral("title"), 100, {}, p); }},
        {"dropDownBtn", [](QWidget* p) { return dropDownBtn(QStringLiteral("title"), nullptr, {}, 30, 0, 0, 100, p); }},
        {"inputNumWiget",
         [](QWidget* p) {
           return inputNumWidget(QtyNumber(1), QtyNumber(9), QtyNumber(0), {}, {}, {}, 80, QtyNumber(1), {}, p);
         }},
        {"plusBtn", [](QWidget* p) { return plusBtn(p); }},
        {"minusBtn", [](QWidget* p) { return minusBtn(p); }},
        {"publicDialogWidget",
         [](QWidget* p) {
           // The body label is created without a parent and handed over to the dialog; the check
           // itself looks only at the outer widget.
           return publicDialogWidget(new QLabel(QStringLiteral("body")), QStringLiteral("tips"), {}, p);
         }},
        {"switchButton", [](QWidget* p) { return switchButton({}, true, p); }},
        {"qzCheckBox", [](QWidget* p) { return qzCheckBox(false, {}, p); }},
        {"loadingBoxWidget", [](QWidget* p) { return loadingBoxWidget(QStringLiteral("loding"), p); }},
        {"nullBoxWidget", [](QWidget* p) { return nullBoxWidget({}, p); }},
        {"nullImageWidget", [](QWidget* p) { return nullImageWidget(p); }},
        {"typeTagWidget",
         [](QWidget* p) {
           return typeTagWidget(
               2, {}, [](int) { return new QLabel(QStringLiteral("tag")); }, 200, {}, p);
         }},
        {"circularImageWidget", [](QWidget* p) { return circularImageWidget(QString(), {}, p); }},
        {"userAgreementWidget", [](QWidget* p) { return userAgreementWidget([] { return QStringLiteral("en"); }, p); }},
        {"searchSuggestionBar",
         [&controller](QWidget* p) { return searchSuggestionBar(&controller, {QStringLiteral("a")}, {}, {}, p); }},
        {"sliderDropWidget", [](QWidget* p) { return sliderDropWidget({}, {}, {5}, 10, 0, {}, p); }},
        {"topMenuToolBtn", [](QWidget* p) { return topMenuToolBtn(QString(), {}, QStringLiteral("title"), {}, p); }},
        {"tileWidget", [](QWidget* p) { return tileWidget(30, {}, p); }},
    };
    for (const auto& [name, build] : builders) {
      // A fresh parent for each builder, so that one widget's destruction cannot be mistaken for
      // another's.
      auto parent = std::make_unique<QWidget>();
      // A QPointer turns null when its widget is destroyed. A plain pointer would keep its old
      // value and could not show that the widget has gone.
      const QPointer<QWidget> built = build(parent.get());
      // Checked before the parent is read, since a builder that returned null would crash the next
      // line. The first failure leaves the function, so later builders are not tried in that run.
      QVERIFY2(built, name);
      QVERIFY2(built->parentWidget() == parent.get(), name);
      // Deleting the parent deletes its children at once, so the widget must be gone by the next
      // line, without any event processing.
      parent.reset();
      QVERIFY2(!built, name);
    }
  }
};

ZANTRO_TEST(BuilderParentTest)
#include "test_builder_parents.moc"
