// The board's paper and background pictures: local files inside the
// template's folder, web pictures through the network cache.
#include "app/pages/edit/board/board_pictures.h"

#include "app/controls/network_image.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace board {

std::optional<QString> resolveLocalPicture(const QString& reference, const QString& templateFolder) {
  if (reference.isEmpty() || templateFolder.isEmpty()) return std::nullopt;
  const QString folder = QFileInfo(templateFolder).canonicalFilePath();
  if (folder.isEmpty()) return std::nullopt;
  const QString path = QFileInfo(QDir(folder), reference).canonicalFilePath();
  if (path.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) {
    qWarning().noquote() << "picture outside the template's folder ignored:" << reference;
    return std::nullopt;
  }
  return path;
}

namespace {
QString paperOf(const TemplateModel& t) { return t.bg.isEmpty() ? QString() : t.bg.first(); }
}  // namespace

bool BoardPictures::changed(const TemplateModel& t) const {
  return paperOf(t) != paperRef_ || t.bgColorImgStr != backgroundRef_;
}

void BoardPictures::load(const TemplateModel& t, const QString& folder, QObject* owner,
                         const std::function<void()>& arrived) {
  const QPointer<QObject> alive(owner);
  auto one = [&](const QString& ref, QImage* target, QString* current) {
    if (ref == *current) return;
    *current = ref;
    *target = QImage();
    if (ref.isEmpty()) return;
    if (ref.startsWith(QLatin1String("http"))) {
      NetworkImageCache::instance().load(ref, owner, [alive, target, ref, current, arrived](const QImage& img) {
        if (!alive || *current != ref) return;
        *target = img;
        arrived();
      });
    } else if (const auto path = resolveLocalPicture(ref, folder)) {
      *target = QImage(*path);
    }
  };
  one(paperOf(t), &paper_, &paperRef_);
  one(t.bgColorImgStr, &background_, &backgroundRef_);
}

}  // namespace board
