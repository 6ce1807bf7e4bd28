/*
 * Supplies the home page's pictures as pixmaps sized for the screen's pixel density. A picture
 * found in the application's resources is read and scaled; when it is absent or unreadable, a
 * simple glyph chosen by the file name is drawn with QPainter instead. An unknown name gives a
 * transparent pixmap, so callers get something to paint in either case.
 */
#include "app/pages/home/home_pictures.h"

#include "app/core/app_colors.h"
#include "app/core/env.h"
#include "platform/pictures/picture_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {
enum class HomeGlyph { plus, clock, folder, share, list, tab, cross, addCircle, logo, gear, help, avatar, none };

HomeGlyph homeGlyphFor(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  struct Row {
    const char* part;
    HomeGlyph glyph;
  };
  static const Row rows[] = {
      {"home_menu_new_template", HomeGlyph::plus},
      {"home_menu_last_open", HomeGlyph::clock},
      {"home_menu_my_template", HomeGlyph::folder},
      {"home_menu_share", HomeGlyph::share},
      {"home_menu_history_print", HomeGlyph::list},
      {"tab_icon", HomeGlyph::tab},
      {"icon_x", HomeGlyph::cross},
      {"add_template", HomeGlyph::addCircle},
      {"logo_", HomeGlyph::logo},
      {"home_icon_setting", HomeGlyph::gear},
      {"home_icon_help", HomeGlyph::help},
      {"null_user_avatar", HomeGlyph::avatar},
  };
  // The first matching prefix wins, so a longer prefix that begins with another row's text has to
  // stand before that row.
  for (const Row& row : rows)
    if (name.startsWith(QLatin1String(row.part))) return row.glyph;
  return HomeGlyph::none;
}

void homeDrawGlyph(QPainter& p, HomeGlyph glyph, const QRectF& r) {
  // Measures are fractions of the shorter side, so a glyph keeps its shape at any size and stays
  // centred in a rectangle that is not square.
  const double s = std::min(r.width(), r.height());
  const QPointF c = r.center();
  // Sets an outline pen and clears the brush, so a shape drawn next is not filled by an earlier
  // colour. A case that wants a fill sets the brush after this call.
  auto pen = [&](const QColor& color, double width) {
    QPen line(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
  };
  // The centred square most outlines share: for a side of 100 it runs from 12 to 88, leaving room
  // for half the pen's width outside the path.
  const QRectF inner(c.x() - s * 0.38, c.y() - s * 0.38, s * 0.76, s * 0.76);
  switch (glyph) {
    case HomeGlyph::plus:
      pen(kWhiteColor, s * 0.08);
      p.drawRoundedRect(inner, s * 0.12, s * 0.12);
      p.drawLine(QPointF(c.x() - s * 0.18, c.y()), QPointF(c.x() + s * 0.18, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - s * 0.18), QPointF(c.x(), c.y() + s * 0.18));
      break;
    case HomeGlyph::clock:
      pen(kWhiteColor, s * 0.08);
      p.drawEllipse(inner);
      p.drawPolyline(QList<QPointF>{{c.x(), c.y() - s * 0.22}, c, {c.x() + s * 0.16, c.y() + s * 0.1}});
      break;
    case HomeGlyph::folder: {
      pen(kWhiteColor, s * 0.08);
      QPainterPath f;
      f.moveTo(inner.left(), inner.top() + s * 0.1);
      f.lineTo(inner.left() + s * 0.28, inner.top() + s * 0.1);
      f.lineTo(inner.left() + s * 0.36, inner.top() + s * 0.2);
      f.lineTo(inner.right(), inner.top() + s * 0.2);
      f.lineTo(inner.right(), inner.bottom() - s * 0.06);
      f.lineTo(inner.left(), inner.bottom() - s * 0.06);
      f.closeSubpath();
      p.drawPath(f);
      break;
    }
    case HomeGlyph::share: {
      pen(kWhiteColor, s * 0.07);
      const QPointF a(c.x() + s * 0.22, c.y() - s * 0.24), b(c.x() - s * 0.22, c.y()),
          d(c.x() + s * 0.22, c.y() + s * 0.24);
      p.drawLine(a, b);
      p.drawLine(b, d);
      p.setBrush(kWhiteColor);
      // The outline pen is still set, so each dot reaches half a pen width past its radius: 0.09 +
      // 0.035 = 0.125 of the side.
      for (const QPointF& q : {a, b, d}) p.drawEllipse(q, s * 0.09, s * 0.09);
      break;
    }
    case HomeGlyph::list:
      pen(kWhiteColor, s * 0.08);
      p.drawRoundedRect(inner, s * 0.08, s * 0.08);
      for (double k : {-0.16, 0.0, 0.16})
        p.drawLine(QPointF(c.x() - s * 0.2, c.y() + s * k), QPointF(c.x() + s * 0.2, c.y() + s * k));
      break;
    case HomeGlyph::tab:
      p.setPen(Qt::NoPen);
      p.setBrush(kThemeColor);
      p.drawRoundedRect(QRectF(c.x() - s * 0.34, c.y() - s * 0.26, s * 0.68, s * 0.52), s * 0.1, s * 0.1);
      p.setBrush(kWhiteColor);
      p.drawRect(QRectF(c.x() - s * 0.2, c.y() - s * 0.06, s * 0.4, s * 0.05));
      p.drawRect(QRectF(c.x() - s * 0.2, c.y() + s * 0.06, s * 0.26, s * 0.05));
      break;
    case HomeGlyph::cross:
      pen(QColor(0x80, 0x80, 0x80), s * 0.08);
      p.drawLine(QPointF(c.x() - s * 0.2, c.y() - s * 0.2), QPointF(c.x() + s * 0.2, c.y() + s * 0.2));
      p.drawLine(QPointF(c.x() + s * 0.2, c.y() - s * 0.2), QPointF(c.x() - s * 0.2, c.y() + s * 0.2));
      break;
    case HomeGlyph::addCircle:
      pen(QColor(0x60, 0x60, 0x60), s * 0.08);
      p.drawLine(QPointF(c.x() - s * 0.26, c.y()), QPointF(c.x() + s * 0.26, c.y()));
      p.drawLine(QPointF(c.x(), c.y() - s * 0.26), QPointF(c.x(), c.y() + s * 0.26));
      break;
    case HomeGlyph::logo: {
      QFont font;
      font.setBold(true);
      // Sized by the height rather than the shorter side and centred in the full rectangle, since
      // a word needs the width. Qt accepts only a pixel size above zero, hence the lower limit.
      font.setPixelSize(std::max(1, int(r.height() * 0.7)));
      p.setFont(font);
      p.setPen(kWhiteColor);
      p.drawText(r, Qt::AlignCenter, kIsVellumo ? QStringLiteral("Vellumo") : QStringLiteral("Zantro"));
      break;
    }
    case HomeGlyph::gear:
      pen(kBlackColor282828, s * 0.08);
      p.drawEllipse(c, s * 0.28, s * 0.28);
      p.drawEllipse(c, s * 0.1, s * 0.1);
      // Eight teeth, 45 degrees apart. Save and restore make each turn start from the unrotated
      // painter; otherwise the moves and angles would add up. A tooth starts at 0.3, under the
      // ring's outer edge at 0.28 + 0.04 = 0.32, so no gap shows.
      for (int k = 0; k < 8; ++k) {
        p.save();
        p.translate(c);
        p.rotate(45.0 * k);
        p.drawLine(QPointF(0, -s * 0.3), QPointF(0, -s * 0.42));
        p.restore();
      }
      break;
    case HomeGlyph::help: {
      pen(kBlackColor282828, s * 0.08);
      p.drawEllipse(inner);
      QFont font;
      font.setBold(true);
      font.setPixelSize(std::max(1, int(s * 0.5)));
      p.setFont(font);
      p.drawText(inner, Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case HomeGlyph::avatar:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xD8, 0xD8, 0xD8));
      p.drawEllipse(r);
      p.setBrush(kWhiteColor);
      p.drawEllipse(QPointF(c.x(), c.y() - s * 0.1), s * 0.18, s * 0.18);
      // Qt counts these angles in sixteenths of a degree, so the span is a half turn: the upper
      // half of the ellipse, closed by a flat edge, forms the shoulders.
      p.drawChord(QRectF(c.x() - s * 0.32, c.y() + s * 0.12, s * 0.64, s * 0.6), 0, 180 * 16);
      break;
    case HomeGlyph::none: break;
  }
}
}  // namespace

QPixmap homePicture(const QString& assetPath, QSizeF size, qreal devicePixelRatio) {
  // The size is in logical units and the pixmap in device pixels: 35 x 35 at a ratio of 2 gives 70
  // x 70. An empty size still yields one pixel, because a painter cannot open on a null pixmap.
  const QSize pixels((size * devicePixelRatio).toSize().expandedTo(QSize(1, 1)));
  const QString resource = QStringLiteral(":/") + assetPath;
  if (QFile::exists(resource)) {
    const QPixmap file = platform::readPictureFilePixmap(resource);
    if (!file.isNull()) {
      // The proportions are kept, so the result may be smaller than asked on one side: an 80 x 40
      // file wanted at 40 x 40 comes out as 40 x 20.
      QPixmap scaled = file.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      scaled.setDevicePixelRatio(devicePixelRatio);
      return scaled;
    }
  }
  QPixmap drawn(pixels);
  drawn.fill(Qt::transparent);
  QPainter p(&drawn);
  p.setRenderHint(QPainter::Antialiasing);
  // The glyph is drawn in device pixels while the pixmap's ratio is still 1. With the ratio set
  // before painting, Qt would scale these coordinates again and the glyph would run off the
  // pixmap.
  homeDrawGlyph(p, homeGlyphFor(assetPath), QRectF(QPointF(0, 0), QSizeF(pixels)));
  p.end();
  drawn.setDevicePixelRatio(devicePixelRatio);
  return drawn;
}
