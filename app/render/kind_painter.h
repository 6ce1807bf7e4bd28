#pragma once
// What a kind's painter is to the renderer: it paints one element's content
// into its box and may say the box its content takes, the smallest size a
// handle drag may leave and its tool tip. The painters implement it; the
// kinds' entries (kind_painters.h) hold one each.
#include "app/render/label_scene.h"

#include <QPainter>
#include <QTransform>
#include <optional>

namespace render {

struct PaintContext {
  RenderMode mode = RenderMode::edit;
  double zoom = 1;        // screen zoom of the editing board; 1 elsewhere
  QRectF contentRect;     // the element's unturned box, centred on the origin
  bool selected = false;  // the element is selected on the board
  QString pictureFolder;  // the template's folder, where its local pictures lie
  bool halfInch = false;  // the label's printer model is a half-inch one
  // Painter units (the turned element box) to the printer's dots; none
  // when the scene has no printer grid and the device's pixels are the dots.
  std::optional<QTransform> toDots;
};

// Why an element's code would not print what its content says.
enum class CodeTrouble {
  none,
  refused,   // content the symbology cannot take: placeholder bars print
  tooSmall,  // at one printer dot per module the code is larger than its
             // element: it spills past the element's box
};

// What an element's code prints at a resolution: its trouble, the canvas
// rectangle it covers (its box, or more when it spills past it) and the
// content it shows, for naming it to the user.
struct CodeCheck {
  CodeTrouble trouble = CodeTrouble::none;
  QRectF covers;
  QString content;
};

class KindPainter {
 public:
  virtual ~KindPainter() = default;
  // Paints the element's content, from its model (element.model), into
  // ctx.contentRect; the painter is already turned by the element's
  // rotation about the box centre.
  virtual void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const = 0;
  // The smallest size a handle drag may leave; none falls back to the
  // board's gesture minimum.
  [[nodiscard]] virtual std::optional<QSizeF> minDragSize(const SceneElement&) const { return std::nullopt; }
  // The text the board shows while the pointer rests on the element; empty
  // for none.
  [[nodiscard]] virtual QString toolTip(const SceneElement&) const { return {}; }
  // What the content paints beyond ctx.contentRect (same coordinates), for
  // kinds that may overflow their box; none: the box holds it all.
  [[nodiscard]] virtual std::optional<QRectF> paintedArea(const SceneElement&, const PaintContext&) const {
    return std::nullopt;
  }
  // The element's code printed at `perDot` printer dots to a label dot;
  // none for kinds that hold no code.
  [[nodiscard]] virtual std::optional<CodeCheck> codeCheck(const SceneElement&, double /*perDot*/) const {
    return std::nullopt;
  }
};

// Draws a kind that has no painter of its own yet: its box and kind name.
class PlaceholderPainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

// A kind that is on no picture: the spreadsheet element holds the label's
// binding to its sheet and has no box on the label (its geometry is zero),
// so neither the board, nor a print, nor an export draws anything for it.
class NoPicturePainter : public KindPainter {
 public:
  void paint(QPainter&, const SceneElement&, const PaintContext&) const override {}
};

}  // namespace render
