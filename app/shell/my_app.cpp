#include "app/shell/my_app.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/net/net_toast.h"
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
  home_ = new Home(&scope_->appLang(), &scope_->transformLang(), this);
  column->addWidget(home_);

  layer_ = DialogLayer::install(this);
  setNetToastHandler([](const QString& textOrKey) { showToastLocalize(textOrKey); });
  connect(&scope_->appLang(), &AppLang::changed, this, [this] {
    followLanguageDirection();
    relocalizeViews();
  });

  reportFirstFrame_ = qEnvironmentVariableIsSet(kFirstFrameMarkerEnv);
  if (reportFirstFrame_) home_->installEventFilter(this);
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
