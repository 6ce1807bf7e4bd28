#pragma once
// The image element's painter for the board, previews, printing and export:
// the picture stretched over the element's box, turned by whole quarter
// turns only. Local files decode once per (file, modification time, pixel
// size) through one cache, scaled while decoding; a repaint decodes nothing.
#include "app/render/kind_painter.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace render {

inline constexpr const char* kImageLoadFailed = "加载图片失败    ";

// Quarter turns the picture takes at a rotation: 90 -> 1, 180 -> 2,
// 270 -> 3; any other angle none.
[[nodiscard]] int imageQuarterTurns(double rotation);

// The path a local imageSrc may be read from: it resolves inside the
// template's folder, the cache or the picture history. None otherwise
// (logged), and for an empty source.
[[nodiscard]] std::optional<QString> readablePicturePath(const QString& imageSrc, const QString& templateFolder);

class PictureDecodeCache {
 public:
  static PictureDecodeCache& instance();
  // The file's picture scaled to pixels (never above its own size); null
  // when it does not decode. Thread-safe.
  QImage picture(const QString& path, const QSize& pixels);
  // Files decoded so far (every miss, also the failed ones).
  [[nodiscard]] int decodes() const;
  // Off: every call decodes (for measuring what the cache saves).
  void setEnabled(bool on);
  void clear();

 private:
  PictureDecodeCache();
  struct State;
  std::unique_ptr<State> state_;
};

// Web pictures come from the network cache of a higher layer: the lookup
// gives the picture when it is at hand, else a null image (and may start
// fetching it). None installed: web pictures show the placeholder.
using WebPictureLookup = std::function<QImage(const QString& address)>;
void setWebPictureLookup(WebPictureLookup lookup);

// Renderers off the UI thread (printing) only take web pictures already at
// hand, so a print first waits for its pictures: the waiter fetches the
// missing ones and calls `ready` (on the context's thread, unless the
// context is gone) once each is at hand or has failed. None installed:
// `ready` at once.
using WebPictureWaiter =
    std::function<void(const QStringList& addresses, QObject* context, std::function<void()> ready)>;
void setWebPictureWaiter(WebPictureWaiter waiter);
void whenWebPicturesReady(const QStringList& addresses, QObject* context, std::function<void()> ready);
// The web addresses that elements' data draw pictures from, once each.
[[nodiscard]] QStringList webPictureAddresses(const QList<QString>& elementData);

// The picture an element's source names, scaled for `pixels` when it is a
// local file: a web address through the lookup, a local path only inside
// our folders (see readablePicturePath). Null when it is not at hand.
[[nodiscard]] QImage sourcePicture(const QString& imageSrc, const QString& templateFolder, const QSize& pixels);
// The device pixels `box` takes under the painter's transform.
[[nodiscard]] QSize devicePixels(const QPainter& painter, const QSizeF& box);

// The placeholder drawn for a picture that cannot be shown.
[[nodiscard]] const QImage& nullImagePicture();
// The placeholder fitted into `box`, centred.
void paintNullPicture(QPainter& painter, const QRectF& box);

class ImagePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

}  // namespace render
