/*
 * Builds the about dialog's contents and keeps its version line in step with the package data. A
 * free function assembles the body, which goes straight into the base class's constructor; the
 * dialog then looks up the version label in it by object name. From there each change signal of
 * the view model leads to a fresh reading of its status and a new text in that label.
 */
#include "app/pages/setting/about_me_dialog.h"

#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/user_agreement_links.h"
#include "app/core/screen_manage.h"
#include "app/pages/home/package_data_provider.h"
#include "app/pages/setting/setting_widgets.h"

#include <QVBoxLayout>

namespace {
// The body takes the dialog's height less the title bar. That bar's height is subtracted after
// scaling, so it counts as pixels while width and height are design units.
QWidget* aboutBody(double width, double height, std::function<QString()> langCode) {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("aboutBody"));
  body->setFixedSize(qRound(uiRatio(width)), qRound(uiRatio(height) - kDialogTitleWidgetHeight()));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, qRound(uiRatio(20)), 0, qRound(uiRatio(20)));
  column->setSpacing(qRound(uiRatio(10)));
  // What the fixed gap leaves of the body is shared above and below the
  // contents, not left as one empty band at the bottom.
  column->addStretch(1);
  column->addWidget(brandLogo(120), 0, Qt::AlignHCenter);
  column->addWidget(
      new TextLocalize(QStringLiteral("setting_descr_app"), {.textAlign = Qt::AlignHCenter | Qt::AlignVCenter}), 0,
      Qt::AlignHCenter);
  column->addSpacing(qRound(uiRatio(270)));
  // The version is no message key: "loading", "error" and "V" stay as written.
  auto* version = new TextLocalize(QString(), {.textAlign = Qt::AlignHCenter | Qt::AlignVCenter});
  // The constructor finds the label by this name and showVersion() writes to it without a null
  // check, so the name must stay the same in both places.
  version->setObjectName(QStringLiteral("aboutVersion"));
  column->addWidget(version, 0, Qt::AlignHCenter);
  column->addWidget(userAgreementWidget(std::move(langCode)), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return body;
}
}  // namespace

AboutMeDialog::AboutMeDialog(double width, double height, PackageDataViewModel* package,
                             std::function<QString()> langCode, QWidget* parent)
    : PublicDialogWidget(aboutBody(width, height, std::move(langCode)), QStringLiteral("setting_about"),
                         {.bgColor = Qt::white, .height = height, .onTapClose = dismissTopDialog, .width = width},
                         parent),
      package_(package) {
  setObjectName(QStringLiteral("aboutMeDialog"));
  // The body was built while the base class was being constructed, before this class's members
  // existed, so the label can only be fetched now.
  version_ = findChild<TextLocalize*>(QStringLiteral("aboutVersion"));
  // A null package is allowed: nothing is connected and the line stays "error".
  if (package_) connect(package_, &PackageDataViewModel::changed, this, &AboutMeDialog::showVersion);
  // The signal reports only later changes, so the present state is shown once by hand.
  showVersion();
}

// A ready package with version "1.2.0" gives "V1.2.0"; a status that is neither ready nor error
// reads as "loading".
QString AboutMeDialog::versionLine() const {
  if (!package_) return QStringLiteral("error");
  switch (package_->status()) {
    case PackageDataViewModel::Status::ready: return QStringLiteral("V") + package_->info().version;
    case PackageDataViewModel::Status::error: return QStringLiteral("error");
    default: return QStringLiteral("loading");
  }
}

void AboutMeDialog::showVersion() { version_->setText(versionLine()); }
