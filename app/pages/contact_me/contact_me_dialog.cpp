#include "app/pages/contact_me/contact_me_dialog.h"

#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"
#include "app/l10n/localize.h"
#include "app/pages/setting/setting_build_values.h"
#include "app/pages/setting/setting_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

std::function<void()> openCapturedUrl(const QString& address) {
  return [address] { UrlTool::openURLFromClick(address); };
}

namespace {

const QString kColon = QStringLiteral("\uFF1A ");
constexpr double kWebTextPixels = 18;

// The web address as a link: blue, the hand cursor, opens on a click. Cut
// short with an ellipsis where its row has no room for it all; the whole
// address then shows as a tooltip, and a click still opens it whole.
class ContactLink : public QWidget {
 public:
  ContactLink(const QString& address, QWidget* parent = nullptr)
      : QWidget(parent), address_(address), open_(openCapturedUrl(address)) {
    setObjectName(QStringLiteral("contactWebLink"));
    setCursor(Qt::PointingHandCursor);
    text_ = new TextLocalize(QString(),
                             {.color = QColor(0xFF1E6FE8),
                              .fontSize = kWebTextPixels / uiRatio(1),
                              .maxLines = 1,
                              .notTranslatePrefix = address,
                              .overflow = TextOverflow::ellipsis,
                              .tooltipWhenCut = true},
                             this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return text_->sizeHint(); }
  QSize minimumSizeHint() const override { return {0, text_->sizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent*) override { text_->setGeometry(rect()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open_();
  }

 private:
  QString address_;
  std::function<void()> open_;
  TextLocalize* text_;
};

// The web row's line: the label with "： ", then the link. The link keeps
// its whole width as long as the label keeps half the line; past that both
// give way, each cut short at its end.
class ContactWebLine : public QWidget {
 public:
  ContactWebLine(TextLocalize* label, ContactLink* link) : label_(label), link_(link) {
    label_->setParent(this);
    link_->setParent(this);
  }
  QSize sizeHint() const override {
    const QSize a = label_->sizeHint(), b = link_->sizeHint();
    return {a.width() + b.width(), std::max(a.height(), b.height())};
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int w = width();
    const int wanted = label_->sizeHint().width();
    const int labelWidth = std::min(wanted, std::max(w - link_->sizeHint().width(), w / 2));
    const int linkWidth = std::min(link_->sizeHint().width(), w - labelWidth);
    const QRect labelBox(0, 0, labelWidth, height()), linkBox(labelWidth, 0, linkWidth, height());
    label_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), labelBox));
    const int linkHeight = link_->sizeHint().height();
    link_->setGeometry(QStyle::visualRect(layoutDirection(), rect(),
                                          QRect(linkBox.x(), (height() - linkHeight) / 2, linkWidth, linkHeight)));
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::LanguageChange) resizeEvent(nullptr);
    QWidget::changeEvent(e);
  }

 private:
  TextLocalize* label_;
  ContactLink* link_;
};

// A row: the icon, then the label, "： " and the value.
TileWidget* contactRow(const QString& name, const QString& icon, const QString& label, const QString& value,
                       bool link) {
  TileWidgetOptions o;
  o.width = uiRatio(350);
  o.leftIconWidget = [icon] { return new AssetPicture(icon, QSizeF(25, 25)); };
  o.leftIconWidgetSize = uiRatio(QSizeF(25, 25));
  o.textWidget = [label, value, link]() -> QWidget* {
    // The web row's texts are 18 pixels high whatever the scale; the others
    // are 18 design units. The tile's width is fixed: a row whose text does
    // not fit ends in an ellipsis and shows whole as a tooltip.
    const double size = link ? kWebTextPixels / uiRatio(1) : 18;
    auto* text = new TextLocalize(QString(), {.fontSize = size,
                                              .maxLines = 1,
                                              .notTranslatePrefix = label + kColon + (link ? QString() : value),
                                              .overflow = TextOverflow::ellipsis,
                                              .tooltipWhenCut = true});
    if (link) return new ContactWebLine(text, new ContactLink(value));
    return text;
  };
  auto* tile = tileWidget(uiRatio(33), o);
  tile->setObjectName(name);
  // The link must take its click, and a text cut short its hover for the
  // tooltip; a click elsewhere on the row still does nothing.
  if (QWidget* caption = tile->captionView()) caption->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  return tile;
}

}  // namespace

QSize ContactMeDialog::dialogSize() {
  static const QSize size = uiRatio(QSizeF(800, 500)).toSize();
  return size;
}

namespace {
QWidget* contactBody() {
  const QSize size = ContactMeDialog::dialogSize();
  auto* body = new QWidget;
  body->setFixedSize(size.width(), size.height() - qRound(kDialogTitleWidgetHeight()));
  auto* column = new QVBoxLayout(body);
  const int inset = qRound(uiRatio(50));
  column->setContentsMargins(inset, qRound(uiRatio(30)), inset, qRound(uiRatio(30)));
  column->setSpacing(qRound(uiRatio(30)));
  column->addWidget(brandLogo(150), 0, Qt::AlignHCenter);
  const Localize& l = Localize::current();
  auto* rows = new QGridLayout;
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setHorizontalSpacing(0);
  rows->addWidget(contactRow(QStringLiteral("contactPhone"), QStringLiteral("assets/icons/contact_phone@2x.png"),
                             l.phone(), supportPhone(), false),
                  0, 0, Qt::AlignLeft);
  rows->addWidget(contactRow(QStringLiteral("contactWeb"), QStringLiteral("assets/icons/contact_web@2x.png"),
                             l.website(), supportWebAddress(), true),
                  0, 2, Qt::AlignRight);
  rows->setColumnStretch(1, 1);
  rows->addWidget(contactRow(QStringLiteral("contactEmail"), QStringLiteral("assets/icons/contact_email@2x.png"),
                             l.email(), supportEmail(), false),
                  1, 0, Qt::AlignLeft);
  column->addLayout(rows);
  column->addStretch(1);
  return body;
}
}  // namespace

// The frame scales design units itself: it is handed the unscaled size.
ContactMeDialog::ContactMeDialog(QWidget* parent)
    : PublicDialogWidget(contactBody(), QStringLiteral("ContactMe"),
                         {.bgColor = Qt::white, .height = 500, .onTapClose = dismissTopDialog, .width = 800}, parent) {
  setObjectName(QStringLiteral("contactMeDialog"));
}
