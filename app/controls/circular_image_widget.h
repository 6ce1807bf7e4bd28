#pragma once
// A picture clipped to a circle (the user's picture), from the network, a
// file or the assets, with the placeholder while it loads or when it fails.
#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

struct CircularImageOptions {
  std::optional<double> height;  // default 150 units
  bool isFileImage = false;
  std::function<void()> onTap;
  std::optional<double> width;  // default 150 units
};

class CircularImageWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Source { defaultPicture, network, file, asset };
  CircularImageWidget(const QString& path, CircularImageOptions options = {}, QWidget* parent = nullptr);
  static Source sourceFor(const QString& path, bool isFileImage);
  Source source() const { return source_; }
  // The picture shown now: the loaded one, or the placeholder.
  QImage picture() const { return picture_; }
  bool showsPlaceholder() const { return placeholder_; }
  bool isLoading() const { return loading_; }

 signals:
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void setPicture(const QImage& img);

  CircularImageOptions o_;
  Source source_;
  QImage picture_;
  bool placeholder_ = false;
  bool loading_ = false;
};
CircularImageWidget* circularImageWidget(const QString& path, CircularImageOptions options = {},
                                         QWidget* parent = nullptr);
