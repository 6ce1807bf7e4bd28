/*
 * Builds the home page's right side: a user panel above a row of banner pictures that slides by
 * itself. HomeRightColumn fetches the banners through the functions in HomeServices and hands a
 * list that is still current to HomeBannerCarousel::setBanners, which loads the pictures and
 * starts the cycling. HomeUserWidget throws its controls away and builds them again when the user
 * model reports a change. The widgets and the coroutines hold the same HomeServices by reference,
 * so it has to outlive them all.
 */
#include "app/pages/home/home_right_column.h"

#include "app/controls/circular_image_widget.h"
#include "app/controls/network_image.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/env.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/core/url_tool.h"
#include "app/pages/auth/user_info_view_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr double kHomeUserPanelHeight = 236;

// Strict parsing and the host test work together: a bare name with no scheme fails, and so does an
// http address with nothing after the slashes, since its host is empty.
bool homeIsWebAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
}  // namespace

void homeOpenUrl(const HomeServices& services, const QString& address) {
  if (!homeIsWebAddress(address)) {
    if (!address.isEmpty()) llog().w(QStringLiteral("not opened, not a web address: ") + address);
    return;
  }
  if (services.openUrl) {
    services.openUrl(address);
    return;
  }
  UrlTool::openURLFromClick(address);
}

QCoro::Task<QString> getHelpCenterURL(const HomeServices& services) {
  if (!services.helpLink) co_return QString();
  const QString device = services.chosenDevice ? services.chosenDevice() : QString();
  const QString lang = services.langCode ? services.langCode() : QString();
  auto asking = services.helpLink(device, lang, 0);
  // Without a link the help centre does not open; the client has shown why.
  co_return (co_await asking).value_or(QString());
}

QCoro::Task<QList<Banner>> getBanner(const HomeServices& services) {
  const QString device = services.chosenDevice ? services.chosenDevice() : QString();
  if (device.isEmpty() || !services.banners) co_return QList<Banner>{};
  auto asking = services.banners(device, kIsVellumo ? 2 : 1);
  // Without the cloud's banners there are none to show.
  co_return (co_await asking).value_or({});
}

HomeUserWidget::HomeUserWidget(UserInfoViewModel* user, const HomeServices& services, QWidget* parent)
    : QWidget(parent), user_(user), services_(services) {
  setObjectName(QStringLiteral("homeUserWidget"));
  setFixedHeight(qRound(uiRatio(kHomeUserPanelHeight)));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, qRound(uiRatio(23)), 0, 0);
  column_->setSpacing(0);
  if (user_) connect(user_, &UserInfoViewModel::changed, this, [this] { rebuild(); });
  rebuild();
}

bool HomeUserWidget::signedIn() const { return user_ && user_->hasLogin(); }

// The avatar passes true and the name button false, so just the avatar also reloads the user's
// data, once the account settings callback has returned.
void HomeUserWidget::tapUser(bool reload) {
  if (!signedIn()) {
    if (services_.loginDialog) services_.loginDialog();
    return;
  }
  if (services_.accountSettingsDialog) services_.accountSettingsDialog();
  if (reload && user_) user_->reloadUserInfo();
}

QCoro::Task<void> HomeUserWidget::openHelpCenter() {
  // The widget may be deleted while the address is awaited. self notices that, and the local
  // reference reaches the services without going through this afterwards.
  QPointer<HomeUserWidget> self(this);
  const HomeServices& services = services_;
  QString address;
  try {
    auto asking = getHelpCenterURL(services);
    address = co_await asking;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("help centre address: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  if (!self) co_return;
  homeOpenUrl(services, address);
}

void HomeUserWidget::rebuild() {
  // A tap's own handler can lead here if reloading the user makes the model report a change, so
  // the old widgets are deleted later, from the event loop, and not under a running callback.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  // The mark is not in the layout, so the loop above leaves it. resizeEvent and paintEvent test
  // the pointer, so it must not dangle.
  delete designer_;
  designer_ = nullptr;
  const bool in = signedIn();
  const UserModel model = user_ ? user_->model() : UserModel{};

  avatar_ = circularImageWidget(in ? model.avatar : QString(),
                                {.height = 75, .onTap = [this] { tapUser(true); }, .width = 75});
  avatar_->setParent(this);
  avatar_->setObjectName(QStringLiteral("homeAvatar"));
  avatar_->setCursor(Qt::PointingHandCursor);
  column_->addWidget(avatar_, 0, Qt::AlignHCenter);
  column_->addSpacing(qRound(uiRatio(20)));

  const QString title =
      in ? (model.nickname.isEmpty() ? model.email : model.nickname) : QStringLiteral("home_tapLogin");
  name_ = appButton({.bgColor = kClearColor,
                     .fontSize = 15,
                     .height = 30,
                     .onTap = [this] { tapUser(false); },
                     .title = title,
                     .titleColor = in ? kBlackColor : kThemeColor,
                     .width = 220},
                    this);
  name_->setObjectName(QStringLiteral("homeNameButton"));
  column_->addWidget(name_, 0, Qt::AlignHCenter);

  auto* tools = new QWidget(this);
  auto* row = new QHBoxLayout(tools);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(uiRatio(30)));
  TopMenuToolBtnOptions tool;
  tool.imageW = 25;
  tool.imageH = 25;
  tool.textTopSpace = 8;
  tool.width = 90;
  tool.needTips = false;
  settings_ = topMenuToolBtn(
      QStringLiteral("assets/icons/home_icon_setting@2x.png"),
      [this] {
        if (services_.settingsDialog) services_.settingsDialog();
      },
      QStringLiteral("setting_title"), tool, tools);
  settings_->setObjectName(QStringLiteral("homeSettings"));
  help_ = topMenuToolBtn(
      QStringLiteral("assets/icons/home_icon_help@2x.png"), [this] { openHelpCenter(); }, QStringLiteral("home_help"),
      tool, tools);
  help_->setObjectName(QStringLiteral("homeHelp"));
  row->addWidget(settings_);
  row->addWidget(help_);
  column_->addWidget(tools, 1, Qt::AlignHCenter | Qt::AlignVCenter);

  if (user_ && user_->isDesigner()) {
    // The mark's text is looked up as a key no catalog has: it shows as is.
    auto* mark = new TextLocalize(QStringLiteral("设计师"),
                                  {.color = kWhiteColor, .fontSize = 10, .textAlign = Qt::AlignCenter}, this);
    mark->setObjectName(QStringLiteral("homeDesignerMark"));
    mark->setAutoFillBackground(false);
    designer_ = mark;
    // A child made after its parent is visible stays hidden until shown. The layout does that for
    // the other controls, but the mark is outside it.
    designer_->show();
  }
  // The panel's size has not changed, so Qt sends no resize event for a new mark; this call places
  // it. The handler does not read its event, so null will do.
  resizeEvent(nullptr);
  update();
}

void HomeUserWidget::resizeEvent(QResizeEvent*) {
  if (!designer_) return;
  const QSizeF size = uiRatio(QSizeF(42, 16));
  designer_->setGeometry(QRectF(width() - uiRatio(30) - size.width(), 0, size.width(), size.height()).toRect());
}

void HomeUserWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kBoardColor, 1));
  p.setBrush(kWhiteColor);
  const double r = uiRatio(10);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
  if (designer_) {
    // The mark's box in the theme colour, its bottom corners rounded.
    const QRectF box(designer_->geometry());
    const double c = uiRatio(4);
    QPainterPath mark;
    mark.moveTo(box.topLeft());
    mark.lineTo(box.topRight());
    mark.lineTo(box.right(), box.bottom() - c);
    mark.quadTo(box.bottomRight(), QPointF(box.right() - c, box.bottom()));
    mark.lineTo(box.left() + c, box.bottom());
    mark.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - c));
    mark.closeSubpath();
    p.fillPath(mark, kThemeColor);
  }
}

HomeBannerCarousel::HomeBannerCarousel(const HomeServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("homeBannerCarousel"));
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  slide_ = new QVariantAnimation(this);
  slide_->setDuration(kSlideMs);
  slide_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shown_ = v.toDouble();
    update();
  });
  // Past the last page the slide ends on the first.
  connect(slide_, &QVariantAnimation::finished, this, [this] {
    // With three banners the last slide runs from 2 to 3, and page 3 is drawn as banner 0. Going
    // back to index_, now 0, leaves the same picture in place.
    shown_ = index_;
    update();
  });
  hide();
}

// The timer's callback holds a bare this, so it must not outlive the carousel.
HomeBannerCarousel::~HomeBannerCarousel() { AppTimer::instance().stop(timer_); }

QSize HomeBannerCarousel::sizeHint() const {
  const int w = qRound(uiRatio(270));
  return {w, heightForWidth(w)};
}

void HomeBannerCarousel::setBanners(QList<Banner> banners) {
  // The timer and the slide both count on the old list, so they stop before it is replaced. An
  // index_ of 0 is valid for any list that is not empty.
  AppTimer::instance().stop(timer_);
  timer_ = 0;
  slide_->stop();
  banners_ = std::move(banners);
  index_ = 0;
  shown_ = 0;
  // Nothing to show takes no room.
  setVisible(!banners_.isEmpty());
  for (const Banner& b : banners_) {
    // pictures_ is kept from one list to the next, so a known address is not loaded again, even if
    // its image came back null.
    if (pictures_.contains(b.image)) continue;
    // The callback needs its own copy: b refers into banners_, which a later setBanners replaces,
    // perhaps before the picture arrives.
    const QString address = b.image;
    NetworkImageCache::instance().load(address, this, [this, address](const QImage& image) {
      // A picture that cannot be loaded shows nothing.
      pictures_.insert(address, image);
      update();
    });
  }
  if (banners_.size() > 1) timer_ = AppTimer::instance().periodic(kIntervalMs, [this] { step(); });
  update();
}

void HomeBannerCarousel::step() {
  if (banners_.size() < 2) return;
  // index_ names the incoming banner at once, while shown_ takes kSlideMs to catch up, so a click
  // during a slide already belongs to the page coming in.
  const int from = index_;
  index_ = (index_ + 1) % int(banners_.size());
  // From the last to the first it slides on, not back.
  slide_->stop();
  slide_->setStartValue(double(from));
  slide_->setEndValue(double(from + 1));
  slide_->start();
}

// Setting the height brings a second resize event, but the height depends on the width alone, so
// that one asks for the same value and the exchange ends.
void HomeBannerCarousel::resizeEvent(QResizeEvent*) { setFixedHeight(heightForWidth(width())); }

void HomeBannerCarousel::paintEvent(QPaintEvent*) {
  if (banners_.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipRect(rect());
  const QSizeF page = pageSize();
  // Each page holds a box as wide as the carousel and 100 high, centred
  // upright: at rest it fills the carousel, while sliding the pages' extra
  // tenth shows as a gap.
  const QSizeF box(width(), uiRatio(100));
  const int n = int(banners_.size());
  // Two pages at most are in view, as a page is wider than the carousel. At a width of 270 a page
  // is 297, so with shown_ at 2.25 page 2 starts at -74.25 and page 3 at 222.75.
  const int first = int(std::floor(shown_));
  for (int k = first; k <= first + 1; ++k) {
    // The remainder turns page n into banner 0. With a single banner the second pass finds it
    // again, one page to the right and out of sight.
    const Banner& b = banners_[((k % n) + n) % n];
    const QRectF frame((k - shown_) * page.width(), (page.height() - box.height()) / 2, box.width(), box.height());
    const QImage image = pictures_.value(b.image);
    if (image.isNull()) continue;
    // Cover the box and clip what is beyond it.
    const QSizeF scaled = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // A picture of 600 x 200 in a box of 270 x 100 becomes 300 x 100: the height fits and 15 is
    // cut off at either side.
    const QRectF target(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    p.save();
    // This replaces the clip set above instead of narrowing it, so the widget's rectangle has to
    // be part of it.
    p.setClipRect(frame.intersected(QRectF(rect())));
    p.drawImage(target, image);
    p.restore();
  }
}

void HomeBannerCarousel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || banners_.isEmpty() || !rect().contains(e->position().toPoint())) return;
  // An absent link counts as empty.
  const QString link = banners_[index_].link.value_or(QString());
  if (link.isEmpty()) return;
  homeOpenUrl(services_, link);
}

HomeRightColumn::HomeRightColumn(UserInfoViewModel* user, const HomeServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("rightInfoCenterWidget"));
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, kColorGreyF8F8F8);
  setPalette(grey);
  auto* column = new QVBoxLayout(this);
  const int side = qRound(uiRatio(15));
  const int top = qRound(uiRatio(20));
  column->setContentsMargins(side, top, side, top);
  column->setSpacing(qRound(uiRatio(20)));
  user_ = new HomeUserWidget(user, services_, this);
  column->addWidget(user_);
  carousel_ = new HomeBannerCarousel(services_, this);
  column->addWidget(carousel_);
  column->addStretch(1);
  if (services_.watchBannerSources) services_.watchBannerSources(this, [this] { refreshBanners(); });
  // The carousel has to exist by now: with no model chosen the fetch can finish at once, inside
  // the constructor, and call setBanners.
  refreshBanners();
}

void HomeRightColumn::refreshBanners() { fetchBanners(); }

QCoro::Task<void> HomeRightColumn::fetchBanners() {
  QPointer<HomeRightColumn> self(this);
  // Fetches can overlap and finish in any order. If fetch 1 is still waiting when fetch 2 starts,
  // fetches_ is 2, and the reply to 1 is dropped even when it comes last.
  const int mine = ++fetches_;
  const HomeServices& services = services_;
  // Stays empty if the fetch throws, so setBanners then clears and hides the carousel rather than
  // leaving the old banners up.
  QList<Banner> banners;
  try {
    auto asking = getBanner(services);
    banners = co_await asking;
  } catch (const std::exception& e) {
    // Nobody awaits this task: what a service throws is logged here. An
    // unreadable reply is no exception but a failure, which getBanner drops.
    llog().e(QStringLiteral("banner list: ") + QString::fromUtf8(e.what()));
  }
  // A later fetch has the newer list.
  if (!self || mine != self->fetches_) co_return;
  self->carousel_->setBanners(std::move(banners));
}

void HomeRightColumn::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::LanguageChange || languageFetchPending_) return;
  // One switch of language reaches a widget as several changes (the
  // catalogs go, new ones come): they ask for the banners once.
  languageFetchPending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the fetch, so a language change from here on queues a new one instead of
        // being taken for part of this switch.
        languageFetchPending_ = false;
        refreshBanners();
      },
      Qt::QueuedConnection);
}
