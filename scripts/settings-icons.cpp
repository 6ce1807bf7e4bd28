// Draws the pictures of the settings screens: the key combinations of the
// shortcut list, the two brand logos, the application icon of the update
// dialogs, the contact row icons and the clean and reload marks. Everything is painted here with QPainter; run it again
// after a change:
//   g++ -std=c++20 -fPIC scripts/settings-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/settings-icons
//   QT_QPA_PLATFORM=offscreen /tmp/settings-icons assets [contact-sheet.png]
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kInk(0x33, 0x33, 0x33);
const QColor kCapFace(0xF4, 0xF5, 0xF7);
const QColor kCapEdge(0x9A, 0xA0, 0xA8);
const QColor kBlue(0x1E, 0x6F, 0xE8);
const QColor kGrey(0x99, 0x99, 0x99);

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Every picture drawn, for a contact sheet.
QList<QImage>& drawn() {
  static QList<QImage> all;
  return all;
}

bool save(const QImage& image, const QString& root, const QString& path) {
  drawn().append(image);
  const QString full = root + u'/' + path;
  QDir().mkpath(full.section(u'/', 0, -2));
  if (!image.save(full)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(full));
    return false;
  }
  return true;
}

QFont uiFont(double pixelSize, bool bold = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(int(std::lround(pixelSize)));
  f.setBold(bold);
  return f;
}

// One key cap with its label, its width fitted to the label.
double capWidth(const QString& label, double h) {
  const QFontMetricsF fm(uiFont(h * 0.42, true));
  return std::max(h, fm.horizontalAdvance(label) + h * 0.55);
}

void drawCap(QPainter& p, const QRectF& box, const QString& label) {
  const double r = box.height() * 0.18;
  p.setPen(QPen(kCapEdge, 2));
  p.setBrush(kCapFace);
  p.drawRoundedRect(box.adjusted(1, 1, -1, -1), r, r);
  // The lower lip that makes it read as a key.
  p.setPen(QPen(kCapEdge.lighter(115), 2));
  p.drawLine(QPointF(box.left() + r, box.bottom() - 4), QPointF(box.right() - r, box.bottom() - 4));
  p.setPen(kInk);
  p.setFont(uiFont(box.height() * 0.42, true));
  p.drawText(box.adjusted(0, 0, 0, -3), Qt::AlignCenter, label);
}

// Keys joined by "+", or alternatives joined by "/", centred on the canvas.
QImage keys(int w, int h, const QList<QStringList>& alternatives) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double capH = h * 0.86;
  const double gap = h * 0.42;
  double total = 0;
  for (int a = 0; a < alternatives.size(); ++a) {
    if (a) total += gap;
    for (int k = 0; k < alternatives[a].size(); ++k) {
      if (k) total += gap;
      total += capWidth(alternatives[a][k], capH);
    }
  }
  const double scale = total > w ? w / total : 1.0;
  p.translate(w / 2.0, h / 2.0);
  p.scale(scale, scale);
  double x = -total / 2;
  const double top = -capH / 2;
  auto joiner = [&](const QString& sign) {
    p.setPen(kGrey);
    p.setFont(uiFont(capH * 0.5, true));
    p.drawText(QRectF(x, top, gap, capH), Qt::AlignCenter, sign);
    x += gap;
  };
  for (int a = 0; a < alternatives.size(); ++a) {
    if (a) joiner(QStringLiteral("/"));
    for (int k = 0; k < alternatives[a].size(); ++k) {
      if (k) joiner(QStringLiteral("+"));
      const double cw = capWidth(alternatives[a][k], capH);
      drawCap(p, QRectF(x, top, cw, capH), alternatives[a][k]);
      x += cw;
    }
  }
  return image;
}

// A label tag with three text lines and its hole, 104 units square at
// `origin`, drawn `scale` times that size.
void tagMark(QPainter& p, QPointF origin, double scale) {
  p.save();
  p.translate(origin);
  p.scale(scale, scale);
  QPainterPath tag;
  tag.addRoundedRect(QRectF(0, 0, 104, 104), 22, 22);
  p.fillPath(tag, kBlue);
  p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(26, 34), QPointF(78, 34));
  p.drawLine(QPointF(26, 54), QPointF(66, 54));
  p.drawLine(QPointF(26, 74), QPointF(72, 74));
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(84, 18), 7, 7);
  p.restore();
}

// The brand's logo: a label tag mark and the name beside it.
QImage logo(const QString& name) {
  QImage image = canvas(480, 160);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  tagMark(p, QPointF(8, 28), 1);
  p.setPen(kBlue);
  p.setFont(uiFont(76, true));
  p.drawText(QRectF(130, 0, 350, 160), Qt::AlignVCenter | Qt::AlignLeft, name);
  return image;
}

// The application's icon: the tag mark alone, filling its square.
QImage logoIcon() {
  QImage image = canvas(160, 160);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  tagMark(p, QPointF(8, 8), 144.0 / 104);
  return image;
}

QPainter& inkPen(QPainter& p, const QColor& c, double width) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  return p;
}

// A line drawing on a transparent canvas, antialiased, in one colour.
QImage lineIcon(int w, int h, const QColor& color, double width, const std::function<void(QPainter&)>& draw) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  inkPen(p, color, width);
  draw(p);
  return image;
}

QImage phoneIcon() {
  return lineIcon(50, 50, kBlue, 4, [](QPainter& p) {
    p.drawRoundedRect(QRectF(15, 5, 20, 40), 4, 4);
    p.drawLine(QPointF(22, 38), QPointF(28, 38));
  });
}

QImage emailIcon() {
  return lineIcon(50, 50, kBlue, 4, [](QPainter& p) {
    p.drawRoundedRect(QRectF(5, 11, 40, 28), 4, 4);
    p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(25, 28), QPointF(43, 14)}));
  });
}

QImage webIcon() {
  return lineIcon(50, 50, kBlue, 3.5, [](QPainter& p) {
    p.drawEllipse(QPointF(25, 25), 19, 19);
    p.drawEllipse(QPointF(25, 25), 8, 19);
    p.drawLine(QPointF(6, 25), QPointF(44, 25));
    p.drawLine(QPointF(9, 15), QPointF(41, 15));
    p.drawLine(QPointF(9, 35), QPointF(41, 35));
  });
}

// A broom over a dust line, in grey: the cache row's mark.
QImage cleanIcon() {
  return lineIcon(70, 80, kGrey, 4, [](QPainter& p) {
    p.drawLine(QPointF(46, 14), QPointF(34, 40));
    QPainterPath brush;
    brush.moveTo(24, 40);
    brush.lineTo(44, 40);
    brush.lineTo(50, 62);
    brush.lineTo(18, 62);
    brush.closeSubpath();
    p.drawPath(brush);
    p.drawLine(QPointF(28, 50), QPointF(26, 62));
    p.drawLine(QPointF(34, 50), QPointF(34, 62));
    p.drawLine(QPointF(40, 50), QPointF(42, 62));
  });
}

// A circular arrow in grey: the version row's mark.
QImage reloadIcon() {
  return lineIcon(70, 80, kGrey, 4.5, [](QPainter& p) {
    const QRectF ring(17, 22, 36, 36);
    p.drawArc(ring, 60 * 16, 290 * 16);
    const double a = 60 * M_PI / 180;
    const QPointF tip(35 + 18 * std::cos(a), 40 - 18 * std::sin(a));
    p.setBrush(kGrey);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({tip + QPointF(-10, -6), tip + QPointF(6, -9), tip + QPointF(2, 8)}));
  });
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: settings-icons <assets folder>\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString ctrl = QStringLiteral("Ctrl");
  struct Row {
    const char* name;
    int width;  // pixels at @2x: 120, 240 or 480
    QList<QStringList> keys;
  };
  const QList<Row> rows = {
      {"new", 240, {{ctrl, "N"}}},
      {"save", 240, {{ctrl, "S"}}},
      {"close", 240, {{ctrl, "W"}}},
      {"cope", 240, {{ctrl, "C"}}},
      {"paste", 240, {{ctrl, "V"}}},
      {"cut", 240, {{ctrl, "X"}}},
      {"print", 240, {{ctrl, "P"}}},
      {"zoomin", 240, {{ctrl, "="}}},
      {"zoomout", 240, {{ctrl, "-"}}},
      {"lock", 240, {{ctrl, "L"}}},
      {"all", 240, {{ctrl, "A"}}},
      {"bold", 240, {{ctrl, "B"}}},
      {"italic", 240, {{ctrl, "I"}}},
      {"underline", 240, {{ctrl, "U"}}},
      {"rotation", 240, {{ctrl, "T"}}},
      {"back", 240, {{ctrl, "Z"}}},
      {"forward", 240, {{ctrl, "Y"}}},
      {"delete", 480, {{ctrl, "Delete"}, {ctrl, QString::fromUtf8("\u232B")}}},
      {"esc", 120, {{"Esc"}}},
      {"multiple_selection", 120, {{ctrl}}},
      {"up", 120, {{QString::fromUtf8("\u2191")}}},
      {"down", 120, {{QString::fromUtf8("\u2193")}}},
      {"left", 120, {{QString::fromUtf8("\u2190")}}},
      {"right", 120, {{QString::fromUtf8("\u2192")}}},
  };
  bool ok = true;
  for (const Row& r : rows)
    ok &= save(keys(r.width, 70, r.keys), root, QStringLiteral("images/ShortCutKey_%1@2x.png").arg(r.name));
  ok &= save(logo(QStringLiteral("Vellumo")), root, QStringLiteral("images/logo_vellumo_blue@2x.png"));
  ok &= save(logo(QStringLiteral("Zantro")), root, QStringLiteral("zantro/images/logo_zantro_blue@2x.png"));
  ok &= save(logoIcon(), root, QStringLiteral("images/logo_icon@2x.png"));
  ok &= save(logoIcon(), root, QStringLiteral("zantro/images/logo_icon@2x.png"));
  ok &= save(phoneIcon(), root, QStringLiteral("icons/contact_phone@2x.png"));
  ok &= save(emailIcon(), root, QStringLiteral("icons/contact_email@2x.png"));
  ok &= save(webIcon(), root, QStringLiteral("icons/contact_web@2x.png"));
  ok &= save(cleanIcon(), root, QStringLiteral("icons/clean_icon@2x.png"));
  ok &= save(reloadIcon(), root, QStringLiteral("icons/reload_icon@2x.png"));
  if (argc > 2) {
    int h = 0;
    for (const QImage& i : drawn()) h += i.height() + 6;
    QImage sheet(500, h, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& i : drawn()) {
      p.drawImage(4, y, i);
      y += i.height() + 6;
    }
    p.end();
    ok &= sheet.save(QString::fromLocal8Bit(argv[2]));
  }
  return ok ? 0 : 1;
}
