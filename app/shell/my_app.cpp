#include "app/shell/my_app.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/qz_text_style.h"
#include "app/controls/shown_keys.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_theme.h"
#include "app/core/llog.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/global_messages.h"
#include "app/l10n/localize.h"
#include "app/l10n/toolkit_language.h"
#include "app/net/net_toast.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/home/bare_home.h"
#include "app/pages/home/home.h"
#include "app/pages/home/package_data_provider.h"
#include "app/shell/app_scope.h"
#include "platform/console/console.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString myAppSizeText(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
}  // namespace

MyApp::MyApp(AppScope* scope, HomeServices services, QWidget* parent)
    : QWidget(parent), scope_(scope), startLanguage_(scope->appLang().state()) {
  setObjectName(QStringLiteral("myApp"));
  llog().t(QStringLiteral(" 读取  系统语言 systemLanguage :  ") + toolkitLanguageCode(scope->windowLocale()));
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setPalette(appPalette(appColorScheme(), appTextSelectionTheme()));
  setAutoFillBackground(true);

  // The first frame already shows the start-up language.
  const LocaleId locale = langTypeLocale(startLanguage_);
  AppLocalizationDelegate::load(locale);
  followLanguage();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  EditGlobalScope& edit = EditGlobalScope::instance();
  // The element kinds themselves are registered when the run starts
  // (appMain); the pictures the image kind fetches need the run's scope.
  installImagePictures();
  if (qEnvironmentVariableIsSet(kBareHomeEnv)) {
    content_ = new QStackedWidget(this);
    bareHome_ = new BareHome(&scope_->appLang(), &scope_->transformLang(), content_);
    content_->addWidget(bareHome_);
    editorArea_ = buildEditorArea(edit);
    content_->addWidget(editorArea_);
    column->addWidget(content_);
    connect(&edit.homeSwitch(), &HomeEditorBoardSwitchViewModel::changed, this,
            [this](bool home) { content_->setCurrentWidget(home ? static_cast<QWidget*>(bareHome_) : editorArea_); });
    content_->setCurrentWidget(edit.homeSwitch().state() ? static_cast<QWidget*>(bareHome_) : editorArea_);
  } else {
    home_ = new Home({.appLang = &scope_->appLang(),
                      .transformLang = &scope_->transformLang(),
                      .package = &scope_->packageData(),
                      .edit = &edit,
                      .menu = &scope_->homeMenu(),
                      .user = scope_->userInfo(),
                      .services = std::move(services)},
                     this);
    editorArea_ = buildEditorArea(edit);
    home_->setEditorArea(editorArea_);
    column->addWidget(home_);
  }

  layer_ = DialogLayer::install(this);
  setNetToastHandler([](const QString& textOrKey) { showToastLocalize(textOrKey); });
  connect(&scope_->appLang(), &AppLang::changed, this, [this] {
    followLanguage();
    relocalizeViews();
  });

  reportFirstFrame_ = qEnvironmentVariableIsSet(kFirstFrameMarkerEnv);
  if (reportFirstFrame_) page()->installEventFilter(this);
  startShownKeyReportWhenAsked();
}

QWidget* MyApp::page() const { return home_ ? static_cast<QWidget*>(home_) : bareHome_; }

bool MyApp::showsEditor() const { return home_ ? home_->showsEditor() : content_->currentWidget() == editorArea_; }

void MyApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // New boards are laid out for the page's size (the home page writes it
  // itself).
  if (!home_) EditGlobalScope::instance().homeSize().update(QSizeF(event->size()));
}

// Right-to-left languages lay every view out from the right; the children
// inherit the direction unless they set their own (toasts stay left to right).
// The toolkit's own texts and the pickers' month and day names, first day of
// the week and digits follow the same language: the views inherit the locale
// from here, windows opened later take it as the default.
void MyApp::followLanguage() {
  const LocaleId locale = langTypeLocale(scope_->appLang().state());
  applyToolkitLanguage(locale);
  setLocale(toolkitLocale(locale));
  // What draws in the toolkit's default font takes the language's families too.
  const QFont font = appDefaultFont();
  if (QGuiApplication::font().families() != font.families()) QGuiApplication::setFont(font);
  setLayoutDirection(QLocale(GlobalMessages::instance().currentLocale()).textDirection());
}

bool MyApp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page() && event->type() == QEvent::Paint && reportFirstFrame_) {
    reportFirstFrame_ = false;
    page()->removeEventFilter(this);
    // The page paints before its children: the line waits until the whole
    // frame is painted.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QWidget* w = window();
          platform::consolePrint(QLatin1String(kFirstFrameMarker) + QStringLiteral(": window ") +
                                 myAppSizeText(w->size()) + QStringLiteral(" min ") + myAppSizeText(w->minimumSize()) +
                                 QStringLiteral(" max ") + myAppSizeText(w->maximumSize()));
        },
        Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}
