#pragma once
// The one renderer of a label: the editing board, previews, captures,
// exports and printing all draw through it. It paints in board dots (203
// per inch) into any QPainter and needs only QGuiApplication.
#include "app/render/kind_painters.h"
#include "app/render/label_scene.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <optional>

namespace render {

// The largest capture: a side of 16,384 pixels and 64 M pixels in all
// (a 1,000 mm square label at one pixel per dot); a larger one is drawn at
// a smaller pixel ratio.
inline constexpr double kCaptureMaxSide = 16384;
inline constexpr double kCaptureMaxPixels = 8192.0 * 8192.0;

struct CaptureOptions {
  std::optional<QColor> bgColor;   // under the rounded crop; none leaves it clear
  std::optional<QRectF> cropRect;  // canvas units; none: the whole picture
  double pixelRatio = 1.0;         // pixels per dot, whatever the zoom
};

class LabelRenderer {
 public:
  // Paints the scene in canvas units: edit draws the whole S x S canvas
  // with its overlays; preview and print draw a label-sized picture with
  // the label at the origin (full capture, respectively printable layer).
  static void paint(QPainter& painter, const LabelScene& scene, RenderMode mode);
  // Paints the part of the scene inside `source` (canvas units), e.g. only
  // what changed on the screen.
  static void paintRegion(QPainter& painter, const LabelScene& scene, RenderMode mode, const QRectF& source);

  // The picture a capture makes: one canvas unit becomes pixelRatio pixels;
  // with a crop rectangle, the cut with rounded corners of labelRadius
  // pixels over bgColor. A null image when there is nothing to draw or no
  // memory for it; past the largest capture the ratio is lowered to fit.
  static QImage capture(const LabelScene& scene, RenderMode mode, const CaptureOptions& options = {});
  static QByteArray toPng(const QImage& image);
  // The pixel ratio a capture of that many canvas units really uses.
  static double captureRatio(const QSizeF& source, double pixelRatio);

  // The size a mode draws: the canvas square, or the label.
  static QSizeF outputSize(const LabelScene& scene, RenderMode mode);

  // The grid dots: every 8 dots from the label's top-left corner up to 5
  // dots beyond its right and bottom edges.
  static QList<QPointF> gridDots(const QRectF& labelRect);

  // Element layers for one element (content, then the edit overlays when
  // mode is edit).
  static void paintElement(QPainter& painter, const LabelScene& scene, const SceneElement& element, RenderMode mode);
  // The canvas rectangle an element's drawing (overlays and content past
  // its box included) can touch.
  static QRectF elementPaintBounds(const LabelScene& scene, const SceneElement& element);
  // The element's painter units (its unturned box centred on the origin)
  // to canvas units.
  static QTransform elementTransform(const SceneElement& element);
};

// Colours of the board's layers.
inline const QColor kGridDotColor = QColor(0xF4, 0x43, 0x36);
inline const QColor kSnapOutlineColor = QColor(0x4C, 0xAF, 0x50);
inline const QColor kPrintableOutlineColor = QColor::fromRgba(0xB0DDDDDD);
inline const QColor kAlignLineColor = QColor(206, 0, 62, 201);

}  // namespace render
