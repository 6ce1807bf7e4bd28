// Draws the pictures of the account screens: the sign-in provider marks
// (plain letters on coloured discs), the field icons, the eye, the notice
// and check marks, and each brand's sign-in logo and picture. Everything is
// painted here with QPainter; run it again after a change:
//   g++ -std=c++20 -fPIC scripts/account-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/account-icons
//   QT_QPA_PLATFORM=offscreen /tmp/account-icons assets
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
// QImage leaves new pixels uninitialised, so the fill is what makes the ground clear. ARGB32
// carries the alpha channel, which keeps the area around a mark transparent in the PNG.
QImage accountCanvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// Makes the missing parent folders first, because QImage::save does not create them. A folder that
// cannot be made therefore shows up as a failed save. Failure is returned rather than ending the
// program, so the caller can go on with the other pictures.
bool accountSave(const QImage& image, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
  return true;
}

// The disc keeps 2 pixels clear on each side for its smoothed edge. The letter is centred in the
// full 64 x 64 canvas, whose centre (32, 32) is also the disc's.
QImage accountDisc(const QColor& colour, const QString& letter) {
  QImage image = accountCanvas(64, 64);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(2, 2, 60, 60));
  // Qt substitutes another font where DejaVu Sans is not installed, and the letter shapes change
  // with it. The size is set in pixels, so it does not depend on the screen resolution.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(34);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, letter);
  return image;
}

// `draw` works on a 48 x 48 grid whatever `side` is. The scale also applies to the pen: a side of
// 72 gives a factor of 1.5, so the 3.5 unit line becomes 5.25 pixels wide. Pen and brush are set
// before the call, so a callback need only give shapes, and closed ones stay outlines.
QImage accountStroke(int side, const std::function<void(QPainter&)>& draw) {
  QImage image = accountCanvas(side, side);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / 48.0, side / 48.0);
  QPen pen(QColor(0x99, 0x99, 0x99), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  draw(p);
  return image;
}

// Both lids are quadratic curves, which reach only halfway to their control points. With ends at y
// 24 and controls at 4 and 44, the lids peak at y 14 and 34, leaving room for the pupil of radius
// 6.
QImage accountEye(bool open) {
  return accountStroke(48, [open](QPainter& p) {
    QPainterPath eye;
    eye.moveTo(4, 24);
    eye.quadTo(24, 4, 44, 24);
    eye.quadTo(24, 44, 4, 24);
    p.drawPath(eye);
    // The closed eye has a slash through the centre in place of the pupil.
    if (open)
      p.drawEllipse(QPointF(24, 24), 6, 6);
    else
      p.drawLine(QPointF(8, 40), QPointF(40, 8));
  });
}

// The two bars on the white card take the ground's colour, so they look cut through it. The card
// ends at y 120 and the word is centred in the band from 130 to 170, still over the coloured
// square. The word is white, so it shows only while it fits in the square's 180 pixels.
QImage accountLogo(const QColor& colour, const QString& word) {
  QImage image = accountCanvas(200, 200);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(10, 10, 180, 180), 40, 40);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(50, 60, 100, 60), 10, 10);
  p.setBrush(colour);
  p.drawRect(QRectF(62, 78, 76, 6));
  p.drawRect(QRectF(62, 94, 50, 6));
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(26);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 130, 200, 40), Qt::AlignCenter, word);
  return image;
}

// A soft gradient with stacked labels: the left half of the sign-in dialog.
QImage accountPicture(const QColor& from, const QColor& to) {
  // No transparent fill is needed here, as the gradient covers every pixel.
  QImage image(1200, 1400, QImage::Format_ARGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 1200, 1400);
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(image.rect(), g);
  for (int i = 0; i < 4; ++i) {
    // Each label moves 40 right and 150 down, half its height, so it overlaps the one before. The
    // last one spans x 360 to 980 and y 830 to 1130, inside the picture. Opacity rises with it,
    // from 90 to 210.
    const QRectF label(240 + i * 40, 380 + i * 150, 620, 300);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90 + i * 40));
    p.drawRoundedRect(label, 36, 36);
    p.setBrush(QColor(255, 255, 255, 200));
    // The offsets are added to the left, top, right and bottom edges. The first bar is 620 - 350 =
    // 270 wide and 300 - 260 = 40 high; the second is 450 wide and equally high.
    p.drawRoundedRect(label.adjusted(50, 60, -300, -200), 12, 12);
    p.drawRoundedRect(label.adjusted(50, 130, -120, -130), 12, 12);
  }
  return image;
}
}  // namespace

// Returns 2 without a folder argument, 1 if a picture could not be written and 0 otherwise. The
// application object must exist before text is drawn, since Qt's fonts depend on it.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: account-icons <assets folder>\n");
    return 2;
  }
  const QDir assets(QString::fromLocal8Bit(argv[1]));
  const auto icon = [&](const QString& name) { return assets.filePath(QStringLiteral("icons/") + name); };
  bool ok = true;
  // `&=` does not short-circuit, so every later picture is still tried after a failure, and one
  // failure is enough to keep `ok` false.
  ok &= accountSave(accountDisc(QColor(0x33, 0x33, 0x33), "A"), icon("icon_apple@2x.png"));
  ok &= accountSave(accountDisc(QColor(0xE0, 0x4A, 0x3A), "G"), icon("icon_google@2x.png"));
  ok &= accountSave(accountDisc(QColor(0x3B, 0x5B, 0xA8), "F"), icon("icon_facebook@2x.png"));
  // Shares its letter with the first disc; only the colour tells them apart.
  ok &= accountSave(accountDisc(QColor(0xF0, 0x9A, 0x1A), "A"), icon("icon_amazon@2x.png"));
  ok &= accountSave(accountStroke(48,
                                  [](QPainter& p) {
                                    p.drawRoundedRect(QRectF(5, 11, 38, 26), 4, 4);
                                    p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(24, 27), QPointF(42, 13)}));
                                  }),
                    icon("icon_email@2x.png"));
  ok &= accountSave(accountStroke(72,
                                  [](QPainter& p) {
                                    // Coordinates stay on the 48 unit grid although the picture is
                                    // 72 pixels wide. The ring ends at x 16 + 9 = 25, where the
                                    // shaft starts.
                                    p.drawEllipse(QPointF(16, 24), 9, 9);
                                    p.drawLine(QPointF(25, 24), QPointF(43, 24));
                                    p.drawLine(QPointF(37, 24), QPointF(37, 31));
                                    p.drawLine(QPointF(43, 24), QPointF(43, 30));
                                  }),
                    icon("key@3x.png"));
  ok &= accountSave(accountStroke(48,
                                  [](QPainter& p) {
                                    QPainterPath shield;
                                    shield.moveTo(24, 5);
                                    shield.lineTo(40, 11);
                                    shield.quadTo(40, 34, 24, 43);
                                    // Mirrors the curve above about x 24; an edit to one side
                                    // needs the same edit on the other.
                                    shield.quadTo(8, 34, 8, 11);
                                    shield.closeSubpath();
                                    p.drawPath(shield);
                                    p.drawPolyline(QPolygonF({QPointF(16, 24), QPointF(22, 30), QPointF(32, 18)}));
                                  }),
                    icon("verify@2x.png"));
  ok &= accountSave(accountStroke(48,
                                  [](QPainter& p) {
                                    p.drawEllipse(QPointF(24, 16), 9, 9);
                                    // Angles count in sixteenths of a degree, anticlockwise from
                                    // three o'clock, so this is the upper half of the ellipse: the
                                    // shoulders, from y 28 down to 43. The lower half would run
                                    // off the canvas.
                                    p.drawArc(QRectF(8, 28, 32, 30), 0, 180 * 16);
                                  }),
                    icon("user@2x.png"));
  ok &= accountSave(accountEye(false), icon("eye_hide@2x.png"));
  ok &= accountSave(accountEye(true), icon("eye_open@2x.png"));
  // Takes the colour as a parameter and draws in plain pixels, without accountStroke's grey pen
  // and scaling.
  const auto check = [](const QColor& colour) {
    QImage image = accountCanvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8, 25), QPointF(19, 36), QPointF(40, 12)}));
    return image;
  };
  ok &= accountSave(check(QColor(0x26, 0x7E, 0xCA)), icon("select@2x.png"));
  // The file name is the same for both brands; only the folder keeps them apart.
  ok &= accountSave(check(QColor(0x1F, 0x9D, 0x8B)), assets.filePath("zantro/icons/select@2x.png"));
  {
    QImage image = accountCanvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xB3, 0x1B));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setBrush(Qt::white);
    // Stem and dot share the centre line x 24: 21.5 to 26.5 and 21 to 27.
    p.drawRoundedRect(QRectF(21.5, 11, 5, 18), 2.5, 2.5);
    p.drawEllipse(QRectF(21, 32, 6, 6));
    // The painter is still in scope here, so it is ended before the image is read for saving.
    p.end();
    ok &= accountSave(image, icon("notice_yellow@2x.png"));
  }
  ok &= accountSave(accountLogo(QColor(0x26, 0x7E, 0xCA), "LABEL"), assets.filePath("images/login_logo.png"));
  ok &= accountSave(accountLogo(QColor(0x1F, 0x9D, 0x8B), "LABEL"), assets.filePath("zantro/images/login_logo.png"));
  ok &= accountSave(accountPicture(QColor(0x5A, 0xA9, 0xF0), QColor(0x1E, 0x5F, 0xB4)),
                    assets.filePath("images/login_picture.png"));
  ok &= accountSave(accountPicture(QColor(0x55, 0xCF, 0xB4), QColor(0x17, 0x7F, 0x73)),
                    assets.filePath("zantro/images/login_picture.png"));
  return ok ? 0 : 1;
}
