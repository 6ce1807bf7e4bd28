#pragma once
// Element kinds as seen by the renderer and the board: the renderer's part
// of the kinds table, one entry per RibbonType holding its painter, its
// handle policy and its geometry rules. Every kind of the table starts with
// a placeholder painter (its box and kind name); a kind with no entry here
// is drawn that way too, with all eight handles when it has a frame and as
// an element the pointer passes through when it has none. The kinds' own
// folders replace the painter through setPainter and the canvas and the
// print path pick it up without change.
#include "app/model/ribbon_kinds.h"
#include "app/render/label_scene.h"

#include <QPainter>
#include <functional>
#include <memory>

namespace render {

struct PaintContext {
  RenderMode mode = RenderMode::edit;
  double zoom = 1;      // screen zoom of the editing board; 1 elsewhere
  QRectF contentRect;   // the element's unturned box, centred on the origin
  bool selected = false;  // the element is selected on the board
  QString pictureFolder;  // the template's folder, where its local pictures lie
  bool halfInch = false;  // the label's printer model is a half-inch one
};

class KindPainter {
 public:
  virtual ~KindPainter() = default;
  // Paints the element's content into ctx.contentRect; the painter is
  // already turned by the element's rotation about the box centre.
  virtual void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const = 0;
  // The box the element's content takes when it differs from its stored
  // geometry (a laid-out table, an arc text); none keeps the geometry.
  [[nodiscard]] virtual std::optional<QSizeF> contentSize(const SceneElement&) const { return std::nullopt; }
  // The smallest size a handle drag may leave; none falls back to the
  // board's gesture minimum.
  [[nodiscard]] virtual std::optional<QSizeF> minDragSize(const SceneElement&) const { return std::nullopt; }
  // The text the board shows while the pointer rests on the element; empty
  // for none.
  [[nodiscard]] virtual QString toolTip(const SceneElement&) const { return {}; }
};

// Draws a kind that has no painter of its own yet: its box and kind name.
class PlaceholderPainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
};

using HandlePolicy = HandleSet (*)(const HandleFacts& facts, double rotation, bool isFreeDarg);
// Fills the kind's own handle facts from its element JSON.
using FactsReader = void (*)(HandleFacts& facts, const QString& data);

struct KindEntry {
  RibbonType type = RibbonType::empty;
  std::shared_ptr<const KindPainter> painter;
  HandlePolicy handles = nullptr;
  bool takesMouse = true;  // false: no frame, gestures, handles or menu
  FactsReader readFacts = nullptr;
};

class KindRegistry {
 public:
  static KindRegistry& instance();
  // The entry of a kind; a kind of the table without one gets the
  // placeholder entry of its frame, any other code (RibbonType::empty) a
  // neutral entry with the placeholder painter and no handles.
  [[nodiscard]] const KindEntry& entry(RibbonType type) const;
  // Whether the kinds table has the kind.
  [[nodiscard]] bool has(RibbonType type) const;
  // The kinds of the table, in its order.
  [[nodiscard]] QList<RibbonType> kinds() const;
  // The kinds' own entries (every built-in kind has one).
  [[nodiscard]] const RibbonKindMap<KindEntry>& entries() const { return entries_; }
  // Replaces a kind's painter; a kind without an entry gets the
  // placeholder entry of its frame with this painter.
  void setPainter(RibbonType type, std::shared_ptr<const KindPainter> painter);

 private:
  KindRegistry();
  [[nodiscard]] const KindEntry& placeholderOf(RibbonType type) const;
  RibbonKindMap<KindEntry> entries_;
  KindEntry framedPlaceholder_;
  KindEntry fallback_;
};

inline const KindEntry& kindEntry(RibbonType type) { return KindRegistry::instance().entry(type); }

// The handles an element offers at its rotation.
[[nodiscard]] HandleSet handleSetFor(const HandleFacts& facts, double rotation, bool isFreeDarg);
// The derived handle facts of a stored element (its kind and the fields
// its handles depend on); an unreadable data text leaves them unset.
[[nodiscard]] HandleFacts handleFactsOf(RibbonType type, const QString& data);
// Whether the element's corner handles resize freely.
[[nodiscard]] bool cornersFree(bool isFreeDarg);

}  // namespace render
