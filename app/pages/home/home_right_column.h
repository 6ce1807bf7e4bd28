#pragma once
// The home page's right column: the user panel over the banner carousel.
// The panel follows the signed-in user; the banners are the chosen printer
// model's, fetched again on a language, model-list or model change.
#include "app/pages/home/home_services.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

class AppButton;
class CircularImageWidget;
class QVBoxLayout;
class QVariantAnimation;
class UserInfoViewModel;

// Opens an address from the service: only http and https addresses reach
// the handler (the system's browser when none is given).
void homeOpenUrl(const HomeServices& services, const QString& address);

// The user panel: avatar, name button, settings and help buttons, and the
// designer mark over its top edge.
class HomeUserWidget : public QWidget {
  Q_OBJECT
 public:
  HomeUserWidget(UserInfoViewModel* user, const HomeServices& services, QWidget* parent = nullptr);
  CircularImageWidget* avatar() const { return avatar_; }
  AppButton* nameButton() const { return name_; }
  QWidget* settingsButton() const { return settings_; }
  QWidget* helpButton() const { return help_; }
  // Null when the user is no designer.
  QWidget* designerMark() const { return designer_; }
  bool signedIn() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void tapUser(bool reload);
  QCoro::Task<void> openHelpCenter();

  QPointer<UserInfoViewModel> user_;
  const HomeServices& services_;
  QVBoxLayout* column_ = nullptr;
  CircularImageWidget* avatar_ = nullptr;
  AppButton* name_ = nullptr;
  QWidget* settings_ = nullptr;
  QWidget* help_ = nullptr;
  QWidget* designer_ = nullptr;
};

// The help centre's address: the chosen model, the language's service
// code and the type 0.
QCoro::Task<QString> getHelpCenterURL(const HomeServices& services);

// The banners of the chosen model; empty, without a request, while none
// is chosen.
QCoro::Task<QList<Banner>> getBanner(const HomeServices& services);

// Pages side by side, 3.8 : 1, each 1.1 times the carousel's width and
// clipped by it; wraps around and moves on every 4 s while there is more
// than one banner, sliding for 800 ms.
class HomeBannerCarousel : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kIntervalMs = 4000;
  static constexpr int kSlideMs = 800;

  explicit HomeBannerCarousel(const HomeServices& services, QWidget* parent = nullptr);
  ~HomeBannerCarousel() override;
  void setBanners(QList<Banner> banners);
  const QList<Banner>& banners() const { return banners_; }
  int currentIndex() const { return index_; }
  bool isCycling() const { return timer_ != 0; }
  QSizeF pageSize() const { return {1.1 * width(), double(height())}; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return qRound(w / 3.8); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void step();

  const HomeServices& services_;
  QList<Banner> banners_;
  QHash<QString, QImage> pictures_;
  int index_ = 0;
  double shown_ = 0;  // the page at the left edge, fractional while sliding
  quint64 timer_ = 0;
  QVariantAnimation* slide_ = nullptr;
};

class HomeRightColumn : public QWidget {
  Q_OBJECT
 public:
  HomeRightColumn(UserInfoViewModel* user, const HomeServices& services, QWidget* parent = nullptr);
  HomeUserWidget* userPanel() const { return user_; }
  HomeBannerCarousel* carousel() const { return carousel_; }
  // Fetches the banners again; a reply to an older fetch is dropped.
  void refreshBanners();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QCoro::Task<void> fetchBanners();

  const HomeServices& services_;
  HomeUserWidget* user_ = nullptr;
  HomeBannerCarousel* carousel_ = nullptr;
  int fetches_ = 0;
  bool languageFetchPending_ = false;
};
