// Draws the pictures of the backup and restore dialog for both brands: the
// backup tile (a box with an arrow going in), the restore tile (an arrow
// coming out) and the success mark of the result boxes, each in the
// brand's theme colour. Run it again after a change:
//   g++ -std=c++20 -fPIC scripts/backup-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/backup-icons
//   QT_QPA_PLATFORM=offscreen /tmp/backup-icons assets [contact-sheet.png]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

namespace {

struct BackupBrand {
  const char* imagesFolder;
  const char* iconsFolder;
  QColor theme;
  QColor light;
};

QImage backupCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A tray with a thick arrow: into it (backup) or up out of it (restore).
QImage backupTile(const BackupBrand& b, bool restore) {
  QImage image = backupCanvas(500, 400);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(b.light);
  p.drawEllipse(QRectF(70, 20, 360, 360));
  // The tray: an open box seen from the front.
  QPainterPath tray;
  tray.moveTo(120, 230);
  tray.lineTo(170, 230);
  tray.lineTo(195, 270);
  tray.lineTo(305, 270);
  tray.lineTo(330, 230);
  tray.lineTo(380, 230);
  tray.lineTo(380, 330);
  tray.quadTo(380, 345, 365, 345);
  tray.lineTo(135, 345);
  tray.quadTo(120, 345, 120, 330);
  tray.closeSubpath();
  p.setBrush(b.theme);
  p.drawPath(tray);
  // The arrow.
  const double cx = 250;
  QPainterPath arrow;
  if (!restore) {
    arrow.moveTo(cx - 28, 60);
    arrow.lineTo(cx + 28, 60);
    arrow.lineTo(cx + 28, 170);
    arrow.lineTo(cx + 70, 170);
    arrow.lineTo(cx, 245);
    arrow.lineTo(cx - 70, 170);
    arrow.lineTo(cx - 28, 170);
  } else {
    arrow.moveTo(cx - 28, 245);
    arrow.lineTo(cx + 28, 245);
    arrow.lineTo(cx + 28, 135);
    arrow.lineTo(cx + 70, 135);
    arrow.lineTo(cx, 55);
    arrow.lineTo(cx - 70, 135);
    arrow.lineTo(cx - 28, 135);
  }
  arrow.closeSubpath();
  p.setBrush(b.theme.darker(115));
  p.drawPath(arrow);
  // Two small sheets in the tray: the templates.
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(205, 290, 40, 8), 4, 4);
  p.drawRoundedRect(QRectF(255, 290, 40, 8), 4, 4);
  return image;
}

QImage backupSuccess(const BackupBrand& b) {
  QImage image = backupCanvas(140, 140);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(b.theme);
  p.drawEllipse(QRectF(4, 4, 132, 132));
  QPainterPath tick;
  tick.moveTo(38, 72);
  tick.lineTo(60, 94);
  tick.lineTo(102, 48);
  p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: backup-icons <assets folder> [contact-sheet.png]\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const BackupBrand brands[] = {
      {"images", "icons", QColor(0x26, 0x7E, 0xCA), QColor(0xE3, 0xEE, 0xF8)},
      {"zantro/images", "zantro/icons", QColor(0x04, 0xBF, 0x8A), QColor(0xE1, 0xF0, 0xE4)},
  };
  std::vector<QImage> all;
  bool ok = true;
  for (const BackupBrand& b : brands) {
    const QList<std::pair<QString, QImage>> files = {
        {QString::fromLatin1(b.imagesFolder) + QStringLiteral("/backup@2x.png"), backupTile(b, false)},
        {QString::fromLatin1(b.imagesFolder) + QStringLiteral("/recover@2x.png"), backupTile(b, true)},
        {QString::fromLatin1(b.iconsFolder) + QStringLiteral("/success@2x.png"), backupSuccess(b)},
    };
    for (const auto& [path, image] : files) {
      const QString full = root + QLatin1Char('/') + path;
      QDir().mkpath(QFileInfo(full).absolutePath());
      if (!image.save(full, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(full));
        ok = false;
      }
      all.push_back(image);
    }
  }
  if (argc > 2) {
    QImage sheet(520 * 3, 420 * 2, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (std::size_t i = 0; i < all.size(); ++i)
      p.drawImage(QPointF(10 + 520.0 * (i % 3), 10 + 420.0 * (i / 3)), all[i]);
    p.end();
    ok &= sheet.save(QString::fromLocal8Bit(argv[2]));
  }
  return ok ? 0 : 1;
}
