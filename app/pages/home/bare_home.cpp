#include "app/pages/home/bare_home.h"

#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/env.h"
#include "app/l10n/app_lang.h"
#include "app/l10n/localize.h"

#include <QEvent>
#include <QVBoxLayout>

BareHome::BareHome(AppLang* appLang, TransformLang* transformLang, QWidget* parent)
    : QWidget(parent), appLang_(appLang), transformLang_(transformLang) {
  setObjectName(QStringLiteral("home"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  // The brand name is no message key and shows as it is.
  title_ =
      new TextLocalize(kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro"),
                       {.color = kThemeColor, .fontSize = 48, .textAlign = Qt::AlignHCenter | Qt::AlignVCenter}, this);
  description_ = new TextLocalize(
      QString(), {.color = kTextColorD1D1D, .fontSize = 22, .textAlign = Qt::AlignHCenter | Qt::AlignVCenter}, this);
  column->addWidget(title_);
  column->addWidget(description_);
  column->addStretch(1);
  build();
}

// What every build of the page does: the texts in the current language (the
// accessor's English where the catalog has none), the cloud client hears the
// language, and code without a view gets its translations from the current
// catalog.
void BareHome::build() {
  description_->setText(Localize::current().setting_descr_app());
  if (appLang_) appLang_->initLang();
  if (transformLang_) transformLang_->useCurrentCatalog();
}

void BareHome::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) build();
  QWidget::changeEvent(event);
}
