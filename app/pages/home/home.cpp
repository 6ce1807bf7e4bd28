#include "app/pages/home/home.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/json_writer.h"
#include "app/core/screen_manage.h"
#include "app/core/timer_tools.h"
#include "app/l10n/app_lang.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/home/home_left_menu.h"
#include "app/pages/home/home_right_column.h"
#include "app/pages/home/home_top_label_list.h"
#include "app/pages/home/package_data_provider.h"
#include "platform/console/console.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr qint64 kHomeVersionCheckDelayMs = 1000;
constexpr int kHomeResizeQuietMs = 300;

QString homeRealText(double v) { return QString::fromStdString(jsonNumberText(v)); }
}  // namespace

HomePublicCenterWidget::HomePublicCenterWidget(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("homePublicCenterWidget"));
  auto* box = new QVBoxLayout(this);
  const int side = qRound(uiRatio(30));
  const int top = qRound(uiRatio(15));
  box->setContentsMargins(side, top, side, top);
  if (child_) {
    child_->setParent(this);
    box->addWidget(child_);
  }
}

void HomePublicCenterWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The shadow falls to the lower left (-2, 1), in plain pixels.
  p.fillRect(rect(), QColor(0, 0, 0, 51));
  p.fillRect(rect().adjusted(0, 0, -2, -1).translated(2, 0), kColorGreyF8F8F8);
}

Home::Home(HomeContext context, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      edit_(context_.edit ? *context_.edit : EditGlobalScope::instance()),
      resizeDebouncer_(std::make_unique<Debouncer>(kHomeResizeQuietMs)) {
  setObjectName(QStringLiteral("home"));
  setAutoFillBackground(true);
  if (!context_.menu) ownMenu_ = std::make_unique<HomeMenuSwitchViewModel>();
  menu_ = context_.menu ? context_.menu : ownMenu_.get();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topList_ = new HomeTopLabelListWidget(uiRatio(45), editorBoards(edit_), edit_.homeSwitch(),
                                        context_.services.newLabelDialog, this);
  column->addWidget(topList_);

  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("homeContentArea"));
  layers_ = new QStackedLayout(content_);
  layers_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(content_, 1);

  homeContent_ = new QWidget(content_);
  homeContent_->setObjectName(QStringLiteral("homeContent"));
  auto* row = new QHBoxLayout(homeContent_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  leftMenu_ = new HomeLeftMenu(
      *menu_,
      [this](HomeMenuType type) {
        if (type == HomeMenuType::newTemplate) {
          if (context_.services.newLabelDialog) context_.services.newLabelDialog();
        } else if (type == HomeMenuType::contactMe) {
          if (context_.services.contactDialog) context_.services.contactDialog();
        }
      },
      homeContent_);
  leftMenu_->setFixedWidth(qRound(uiRatio(270)));
  row->addWidget(leftMenu_);
  centreHost_ = new QWidget(homeContent_);
  centreHost_->setObjectName(QStringLiteral("homeCentre"));
  auto* centreBox = new QVBoxLayout(centreHost_);
  centreBox->setContentsMargins(0, 0, 0, 0);
  row->addWidget(centreHost_, 1);
  rightColumn_ = new HomeRightColumn(context_.user, context_.services, homeContent_);
  rightColumn_->setFixedWidth(qRound(uiRatio(300)));
  row->addWidget(rightColumn_);
  layers_->addWidget(homeContent_);

  // The first centre page waits for the first layout, which gives its size.
  connect(menu_, &HomeMenuSwitchViewModel::changed, this, [this](HomeMenuType type) { showCentrePage(type); });
  connect(&edit_.homeSwitch(), &HomeEditorBoardSwitchViewModel::changed, this,
          [this](bool home) { followSwitch(home); });
  if (context_.package) {
    // The information's arrival is a build of its own.
    connect(context_.package, &PackageDataViewModel::changed, this, [this] { build(); });
    context_.package->status();
  }
  build();
}

Home::~Home() = default;

void Home::setEditorArea(QWidget* editorArea) {
  if (editorArea_) {
    layers_->removeWidget(editorArea_);
    delete editorArea_;
  }
  editorArea_ = editorArea;
  if (!editorArea_) return;
  editorArea_->setParent(content_);
  layers_->addWidget(editorArea_);
  followSwitch(edit_.homeSwitch().state());
}

bool Home::showsEditor() const { return editorArea_ && layers_->currentWidget() == editorArea_; }

QWidget* Home::centrePage() const { return centreFrame_ ? centreFrame_->child() : nullptr; }

void Home::followSwitch(bool home) {
  QWidget* shown = home || !editorArea_ ? homeContent_ : editorArea_.data();
  layers_->setCurrentWidget(shown);
  // The hidden layer keeps the content area's size, ready to show.
  for (int i = 0; i < layers_->count(); ++i) layers_->widget(i)->setGeometry(content_->rect());
}

QWidget* Home::standInPage(HomeMenuType type, QWidget* parent) const {
  auto* page = new TextLocalize(textKey(type),
                                {.color = kBlackColor282828, .fontSize = 24, .textAlign = Qt::AlignCenter}, parent);
  page->setObjectName(QStringLiteral("homeCentreStandIn"));
  return page;
}

void Home::showCentrePage(HomeMenuType type) {
  // Making a page can lay the whole window out (a grab, a toast), which
  // sends this page its pending resize again: the page being made is the
  // one shown, not a second one beside it.
  if (buildingCentre_) return;
  const QScopedValueRollback building(buildingCentre_, true);
  delete centreFrame_;
  // Wc x Hc as the fixed parts are laid out (whole pixels).
  const QSizeF size(std::max(0, width() - leftMenu_->width() - rightColumn_->width()),
                    std::max(0, height() - topList_->height()));
  centreBuiltFor_ = size;
  QWidget* page = context_.services.centrePage ? context_.services.centrePage(type, size, nullptr) : nullptr;
  if (!page) page = standInPage(type, nullptr);
  centreFrame_ = new HomePublicCenterWidget(page, centreHost_);
  centreHost_->layout()->addWidget(centreFrame_);
  centreFrame_->show();
}

void Home::build() {
  ++builds_;
  if (context_.appLang) context_.appLang->initLang();
  if (context_.transformLang) context_.transformLang->useCurrentCatalog();
  runChecks();
}

void Home::runChecks() {
  // 1: the printer picker, while no model is chosen; a build with a chosen
  // model leaves the check for a later one.
  if (!printerDialogScheduled_ && context_.services.firstPrinterCheck && context_.services.firstPrinterCheck())
    printerDialogScheduled_ = true;
  // 2: the version check, once.
  if (!versionChecked_) {
    versionChecked_ = true;
    auto check = context_.services.versionCheck;
    AppTimer::instance().singleShot(kHomeVersionCheckDelayMs, [check] {
      if (check) check(true);
    });
  }
  // 3: the e-mail reminder, once, whatever it finds.
  if (!emailChecked_) {
    emailChecked_ = true;
    if (context_.services.emailReminder) context_.services.emailReminder();
  }
}

void Home::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) build();
  QWidget::changeEvent(event);
}

void Home::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // New boards are laid out for the page's size; nobody is told.
  edit_.homeSize().update(QSizeF(event->size()));
  if (!centreFrame_) showCentrePage(menu_->state());
  followSwitch(edit_.homeSwitch().state());
  windowMetricsChanged();
}

void Home::windowMetricsChanged() {
  const QSizeF now(window()->size());
  if (now == lastWindowSize_) return;
  lastWindowSize_ = now;
  resizeDebouncer_->run([this] { onWindowResizeEnd(); });
}

void Home::onWindowResizeEnd() {
  const QString line = QStringLiteral("窗口缩放结束，当前窗口大小: ") + homeRealText(lastWindowSize_.width()) +
                       QStringLiteral(" x ") + homeRealText(lastWindowSize_.height());
  if (context_.services.printLine)
    context_.services.printLine(line);
  else
    platform::consolePrint(line);
  // The centre pages are laid out for a size: once the window has settled,
  // the shown one is made anew for the new size (the library panel widens).
  const QSizeF centre(std::max(0, width() - leftMenu_->width() - rightColumn_->width()),
                      std::max(0, height() - topList_->height()));
  if (centreFrame_ && centre != centreBuiltFor_) showCentrePage(menu_->state());
}
