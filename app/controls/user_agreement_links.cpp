/*
 * Builds one row of two tappable labels with a joining word between them, and opens the matching
 * web page on a tap. The label texts are fixed when the row is built, but the language of the page
 * is asked for only at the tap. The row owns its labels, and the caller owns the row when it gives
 * no parent.
 */
#include "app/controls/user_agreement_links.h"

#include "app/controls/control_bases.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
class AgreementLink : public QLabel {
 public:
  AgreementLink(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QLabel(text, parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (isTapRelease(this, e) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// The colour while enabled; disabled, the label turns grey.
void agreementLinkColour(QLabel* l, const QColor& c) {
  QPalette pal = l->palette();
  // Active and Inactive both get the colour, so the text doesn't change when the window loses
  // focus.
  pal.setColor(QPalette::Active, QPalette::WindowText, c);
  pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
  l->setPalette(pal);
}
}  // namespace

QWidget* userAgreementWidget(const std::function<QString()>& currentLangCode, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Holds a copy of the callback, because a tap comes after this function has returned. An empty
  // callback gives "en".
  auto code = [currentLangCode] { return currentLangCode ? currentLangCode() : QStringLiteral("en"); };
  auto link = [&](const QString& key, QString (*address)(const QString&)) {
    auto* l = new AgreementLink(
        controlsMessage(key), [code, address] { UrlTool::openURLFromClick(address(code())); }, line);
    l->setObjectName(key);
    l->setFont(appFont(14));
    agreementLinkColour(l, kThemeColor);
    return l;
  };
  row->addWidget(link(QStringLiteral("user_agreement"), &WebUrl::userAgreement));
  auto* joint =
      new QLabel(QStringLiteral(" ") + controlsMessage(QStringLiteral("user_and")) + QStringLiteral(" "), line);
  joint->setObjectName(QStringLiteral("user_and"));
  joint->setFont(appFont(13));
  agreementLinkColour(joint, Qt::black);
  row->addWidget(joint);
  row->addWidget(link(QStringLiteral("user_privetText"), &WebUrl::privacyPolicy));
  // Takes up the spare width, so the labels stay together at the left.
  row->addStretch(1);
  return line;
}
