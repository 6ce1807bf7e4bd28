/*
 * Shows the designer's language and category choice in a dialog and hands the result on when OK is
 * pressed. The body redraws itself from two view models: the category list decides whether a
 * loading box, an error or the two rows appear, and the choice supplies the texts in those rows.
 * Clicks in the language list and the category menu change the choice alone; its changed signal
 * then brings the rows and the open menu up to date. The choice is shared between the body, the
 * menu entries and the OK handler, and lives until the last of them is gone.
 */
#include "app/pages/library/system_setting_dialog.h"

#include "app/controls/button_widget.h"
#include "app/controls/control_bases.h"
#include "app/controls/placeholders.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/l10n/lang_type.h"
#include "app/pages/library/designer_category.h"
#include "app/pages/library/library_pixels.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace file_local {

// Stands in both rows as long as nothing is chosen there.
const QString kChoose = QString::fromUtf8("请选择");
// The picker's text starts after six blanks.
const QString kIndent(6, QLatin1Char(' '));

// Shows the text as given, with no message lookup: the key is empty and the text travels in
// notTranslate. Callers give the horizontal alignment; the vertical centring is added here.
TextLocalize* plain(const QString& text, double size, Qt::Alignment align, QWidget* parent) {
  TextLocalizeArgs a;
  a.color = kBlackColor;
  a.fontSize = size;
  a.notTranslate = text;
  a.textAlign = align | Qt::AlignVCenter;
  return new TextLocalize(QString(), a, parent);
}

bool isChosen(const DesignerSystemTypeVM& vm, qint64 id) {
  for (const auto& t : vm.state().templateTypeMap)
    if (t.first == id) return true;
  return false;
}

// One entry of the category menu: its name cut to the width (whole in the
// tooltip), in the theme colour while chosen. A click toggles it; the menu
// stays open so that several can be picked in a row.
class CategoryEntry : public QWidget {
 public:
  // Holds a share of the choice, so the entry can paint and toggle even when the dialog's body has
  // let go of it. It repaints on every change of the choice, its own clicks included.
  CategoryEntry(const CategoryModel& category, std::shared_ptr<DesignerSystemTypeVM> vm, QWidget* parent)
      : QWidget(parent), id_(category.id), name_(category.name), vm_(std::move(vm)) {
    setObjectName(QStringLiteral("categoryEntry"));
    setProperty("categoryId", id_);
    setMinimumWidth(px(150));
    setFixedHeight(px(50));
    setToolTip(name_);
    setCursor(Qt::PointingHandCursor);
    connect(vm_.get(), &DesignerSystemTypeVM::changed, this, qOverload<>(&QWidget::update));
  }
  QSize sizeHint() const override { return QSize(px(200), px(50)); }
  // Asked from the choice at each paint instead of being remembered, so the colour cannot fall out
  // of step with it.
  QColor ink() const { return isChosen(*vm_, id_) ? kThemeColor : kBlackColor; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(px(16));
    p.setFont(f);
    p.setPen(ink());
    // The name is cut to the same width it is drawn in: an entry 200 units wide leaves 200 - 2 *
    // 15 = 170 for it.
    const QRect text = rect().adjusted(px(15), 0, -px(15), 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(name_, Qt::ElideRight, text.width()));
  }
  // A release outside the entry changes nothing, so a press can be taken back by dragging away.
  // QWidget's own handler is not called, as it would pass the event up to the menu.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    e->accept();
    vm_->updateTemplateType(id_, name_);
  }

 private:
  qint64 id_;
  QString name_;
  std::shared_ptr<DesignerSystemTypeVM> vm_;
};

// The menu owns the action and the action owns its widget, so the entries go, and release the
// choice, together with the menu.
void addEntry(QMenu* menu, const CategoryModel& category, const std::shared_ptr<DesignerSystemTypeVM>& vm) {
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(new CategoryEntry(category, vm, menu));
  menu->addAction(action);
}

// The category picker's box: a light border around the chosen names.
class PickerBox : public QWidget {
 public:
  PickerBox(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("categoryPicker"));
    setFixedSize(px(250), px(40));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBoardColor, uiRatio(1)));
    p.setBrush(kWhiteColor);
    // The half-pixel inset keeps the outline's stroke inside the widget, where its outer half
    // would otherwise be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), uiRatio(8), uiRatio(8));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isTapRelease(this, e) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace file_local

// Two codes are rewritten; any other, an empty one included, passes through unchanged.
QString designerLangID(const QString& langCode) {
  if (langCode == langTypeCode(LangType::zh)) return QStringLiteral("zh-Hans");
  if (langCode == langTypeCode(LangType::zht)) return QStringLiteral("zh-Hant");
  return langCode;
}

// Both signals are connected before the read is started, so its end cannot be missed. showState
// runs first and puts up the loading box for the meantime.
SystemSettingBody::SystemSettingBody(DesignerCategoryViewModel& categories,
                                     std::shared_ptr<DesignerSystemTypeVM> choice, QWidget* parent)
    : QWidget(parent), categories_(&categories), choice_(std::move(choice)), column_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("systemSettingBody"));
  column_->setContentsMargins(0, 0, 0, 0);
  connect(&categories, &DesignerCategoryViewModel::changed, this, &SystemSettingBody::showState);
  connect(choice_.get(), &DesignerSystemTypeVM::changed, this, &SystemSettingBody::refreshChoice);
  showState();
  // The list is read once a run; the first opening starts the read.
  if (!categories.isLoaded()) {
    // The result is not waited for here: the body learns of the end of the read through changed().
    auto reading = categories.state();
    Q_UNUSED(reading);
  }
}

// The menu is a window without a parent, so it would not be deleted along with the body's
// children. The guarded pointer is null when the menu has already deleted itself.
SystemSettingBody::~SystemSettingBody() {
  if (menu_) menu_->deleteLater();
}

// A closed menu is deleted a little later, so the pointer alone does not tell that it is open.
QMenu* SystemSettingBody::categoryMenu() const { return menu_ && menu_->isVisible() ? menu_.data() : nullptr; }

void SystemSettingBody::showState() {
  // takeAt hands over the layout item, which has to be deleted here. Its widget goes by
  // deleteLater, since this may run inside a signal; stretches have no widget.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // Cleared at once, because the old widgets live on until the event loop deletes them and
  // refreshChoice must not write to them.
  language_ = nullptr;
  box_ = nullptr;
  boxText_ = nullptr;
  // A category model that is gone counts as still loading. A failed read is looked for after this
  // test, so it shows as an error once isLoaded() is true.
  if (!categories_ || !categories_->isLoaded()) {
    shown_ = Shown::loading;
    QWidget* loading = loadingBoxWidget(QStringLiteral("loding"), this);
    loading->setObjectName(QStringLiteral("systemSettingLoading"));
    column_->addWidget(loading, 0, Qt::AlignCenter);
    // A child created while its parent is already on screen starts out hidden; show() brings it up
    // at once.
    loading->show();
    return;
  }
  if (categories_->hasError()) {
    shown_ = Shown::error;
    auto* text = file_local::plain(QString::fromUtf8("请求失败请重试"), 20, Qt::AlignCenter, this);
    text->setObjectName(QStringLiteral("systemSettingError"));
    column_->addWidget(text, 0, Qt::AlignCenter);
    text->show();
    return;
  }
  shown_ = Shown::choice;
  showChoice();
}

void SystemSettingBody::showChoice() {
  auto* row = new QWidget(this);
  auto* grid = new QGridLayout(row);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(px(15));
  grid->setVerticalSpacing(px(20));
  const QStringList labels{QString::fromUtf8("语言:"), QString::fromUtf8("分类:")};
  for (int i = 0; i < labels.size(); ++i) {
    auto* label = file_local::plain(labels[i], 20, Qt::AlignRight, row);
    label->setFixedHeight(px(40));
    grid->addWidget(label, i, 0, Qt::AlignRight);
  }

  QList<ArrowListModel> entries;
  const QList<LangType> langs = getAllLang();
  // Entries and langs keep the same order, so the index the list reports leads back to the
  // language.
  for (LangType l : langs) entries << ArrowListModel{1, langTypeUploadName(l), {}};
  const std::shared_ptr<DesignerSystemTypeVM> vm = choice_;
  ArrowListButtonOptions o;
  o.showBoard = true;
  o.listWidth = px(250);
  o.itemForShow = 6;
  const QString langStr = vm->state().langStr;
  language_ = buttonArrowListWidget(
      entries,
      [vm, langs](int index, const QString&) {
        // An index outside the list leaves the choice as it was.
        if (index < 0 || index >= langs.size()) return;
        // The choice keeps both forms: the code for the upload, with Chinese as "zh-Hans" or
        // "zh-Hant", and the name for the row.
        vm->updateLang(designerLangID(langTypeCode(langs[index])), langTypeUploadName(langs[index]));
      },
      langStr.isEmpty() ? file_local::kChoose : langStr, px(250), o, row);
  language_->setObjectName(QStringLiteral("systemSettingLanguage"));
  grid->addWidget(language_, 0, 1);

  const QPointer<SystemSettingBody> self(this);
  box_ = new file_local::PickerBox(
      [self] {
        if (self) self->toggleMenu();
      },
      row);
  auto* inside = new QHBoxLayout(box_);
  inside->setContentsMargins(0, 0, px(10), 0);
  boxText_ = file_local::plain(QString(), 16, Qt::AlignLeft, box_);
  // The label lies over the box and would otherwise take the clicks meant for it.
  boxText_->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(boxText_);
  grid->addWidget(box_, 1, 1);
  // The stretches above and below keep the rows in the middle of the body's height.
  column_->addStretch(1);
  column_->addWidget(row, 0, Qt::AlignCenter);
  column_->addStretch(1);
  row->show();
  // Last, because refreshChoice fills just the widgets that exist by then.
  refreshChoice();
}

// Runs after every change of the choice, also while the loading box or the error is shown, when
// there is no row to fill. Categories A and B, chosen in that order, give six blanks and "A, B".
void SystemSettingBody::refreshChoice() {
  const DesignerSystemTypeVM::NewSizeModel& s = choice_->state();
  if (language_) language_->titleView()->setText(s.langStr.isEmpty() ? file_local::kChoose : s.langStr);
  if (!boxText_) return;
  QStringList names;
  for (const auto& t : s.templateTypeMap) names << t.second;
  const QString shown = names.isEmpty() ? file_local::kChoose : names.join(QStringLiteral(", "));
  boxText_->setText(file_local::kIndent + shown);
}

void SystemSettingBody::toggleMenu() {
  if (menu_ && menu_->isVisible()) {
    // Submenus are children of the menu and may be open on their own, so they are closed first.
    // Closing the menu then also deletes it.
    for (QMenu* sub : menu_->findChildren<QMenu*>()) sub->close();
    menu_->close();
    return;
  }
  if (menu_) menu_->deleteLater();
  if (!categories_ || !box_) return;
  // Built anew at each opening, so it shows the categories as they are now. It has no parent; the
  // destructor takes care of one left open.
  menu_ = new QMenu;
  menu_->setObjectName(QStringLiteral("categoryMenu"));
  menu_->setAttribute(Qt::WA_DeleteOnClose);
  menu_->setMaximumSize(px(400), px(600));
  for (const CategoryModel& c : categories_->types()) {
    // With A, and B holding b1 and b2, the menu gets an entry A and a submenu B with entries b1
    // and b2. B itself cannot be picked, and children of b1 would not appear.
    if (c.children.isEmpty()) {
      file_local::addEntry(menu_, c, choice_);
      continue;
    }
    // A category with children is only their heading.
    QMenu* sub = menu_->addMenu(c.name);
    sub->setObjectName(QStringLiteral("categorySubmenu"));
    sub->setMaximumSize(px(400), px(600));
    for (const CategoryModel& child : c.children) file_local::addEntry(sub, child, choice_);
  }
  // popup returns at once, with the menu's top left corner at the box's bottom left.
  menu_->popup(box_->mapToGlobal(QPoint(0, box_->height())));
}

void showSystemSettingDialog(DesignerCategoryViewModel& categories,
                             std::function<void(DesignerUploadChoice)> onChoice) {
  // A fresh choice for every opening, dropped with the dialog.
  auto choice = std::make_shared<DesignerSystemTypeVM>();
  CustomDialogArgs args;
  args.title = QString::fromUtf8("生成系统模板-设置");
  args.width = 600;
  args.height = 400;
  args.paddingT = 15;
  args.tag = QString::fromLatin1(kSystemSettingTag);
  auto body = std::make_unique<SystemSettingBody>(categories, choice);
  body->setFixedHeight(qRound(uiRatio(260)));
  args.customWidget = std::move(body);
  // The handler holds its own share of the choice, so it can still read it when the body has been
  // destroyed. The ids go out in the order of the choice's list, the names stay behind.
  args.onOK = [choice, onChoice = std::move(onChoice)] {
    DesignerUploadChoice out;
    out.langID = choice->state().langID;
    for (const auto& t : choice->state().templateTypeMap) out.templateType << t.first;
    if (onChoice) onChoice(out);
  };
  customDialog(std::move(args));
}
