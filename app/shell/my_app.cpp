#include "app/shell/my_app.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/net/net_toast.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/codes/code_panels.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/pages/edit/elements/text/text_panels.h"
#include "app/pages/edit/elements/image/image_panel.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/home/home.h"
#include "app/shell/app_scope.h"
#include "app/core/app_theme.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/core/llog.h"
#include "platform/console/console.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString myAppSizeText(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
}  // namespace

MyApp::MyApp(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), startLanguage_(scope->appLang().state()) {
  setObjectName(QStringLiteral("myApp"));
  llog().t(QStringLiteral(" 读取  系统语言 systemLanguage :  ") + toolkitLanguageCode(scope->windowLocale()));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setPalette(appPalette(appColorScheme(), appTextSelectionTheme()));
  setAutoFillBackground(true);

  // The first frame already shows the start-up language.
  const LocaleId locale = langTypeLocale(startLanguage_);
  setLocale(QLocale(locale.toString()));
  AppLocalizationDelegate::load(locale);
  followLanguageDirection();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  content_ = new QStackedWidget(this);
  home_ = new Home(&scope_->appLang(), &scope_->transformLang(), content_);
  content_->addWidget(home_);
  EditGlobalScope& edit = EditGlobalScope::instance();
  registerCodePanels();
  registerTextPanels();
  registerTablePanels();
  registerImagePanels();
  installImagePictures();
  editorArea_ = buildEditorArea(edit);
  content_->addWidget(editorArea_);
  column->addWidget(content_);
  // The editor area stays built while the home page shows, and the other
  // way round.
  connect(&edit.homeSwitch(), &HomeEditorBoardSwitchViewModel::changed, this,
          [this](bool home) { content_->setCurrentWidget(home ? static_cast<QWidget*>(home_) : editorArea_); });
  content_->setCurrentWidget(edit.homeSwitch().state() ? static_cast<QWidget*>(home_) : editorArea_);

  layer_ = DialogLayer::install(this);
  setNetToastHandler([](const QString& textOrKey) { showToastLocalize(textOrKey); });
  connect(&scope_->appLang(), &AppLang::changed, this, [this] {
    followLanguageDirection();
    relocalizeViews();
  });

  reportFirstFrame_ = qEnvironmentVariableIsSet(kFirstFrameMarkerEnv);
  if (reportFirstFrame_) home_->installEventFilter(this);
}

bool MyApp::showsEditor() const { return content_->currentWidget() == editorArea_; }

void MyApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // New boards are laid out for the page's size.
  EditGlobalScope::instance().homeSize().update(QSizeF(event->size()));
}

// Right-to-left languages lay every view out from the right; the children
// inherit the direction unless they set their own (toasts stay left to right).
void MyApp::followLanguageDirection() {
  setLayoutDirection(QLocale(GlobalMessages::instance().currentLocale()).textDirection());
}

bool MyApp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == home_ && event->type() == QEvent::Paint && reportFirstFrame_) {
    reportFirstFrame_ = false;
    home_->removeEventFilter(this);
    const QWidget* w = window();
    platform::consolePrint(QLatin1String(kFirstFrameMarker) + QStringLiteral(": window ") + myAppSizeText(w->size()) +
                           QStringLiteral(" min ") + myAppSizeText(w->minimumSize()) + QStringLiteral(" max ") +
                           myAppSizeText(w->maximumSize()));
  }
  return QWidget::eventFilter(watched, event);
}
