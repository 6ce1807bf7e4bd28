#pragma once
// Element kinds as seen by the renderer and the board: the renderer's part
// of the kinds table, one entry per RibbonType holding its painter, its
// handle policy and its geometry rules. Each kind's registration adds its
// entry (the built-in kinds' entries are made in kind_entries.h); a kind of
// the model's table with no entry here is drawn as a placeholder (its box and
// kind name), with all eight handles when it has a frame and as an element
// the pointer passes through when it has none.
//
// A registry is a plain object over one model table: a test makes its own.
// The program's (instance()) is over ribbonKinds() and filled at start-up.
#include "app/model/ribbon_kinds.h"
#include "app/render/kind_painter.h"

#include <memory>

namespace render {

using HandlePolicy = HandleSet (*)(const HandleFacts& facts, double rotation, bool isFreeDrag);
// Fills the kind's own handle facts from its element's model.
using FactsReader = void (*)(HandleFacts& facts, const RibbonModel& model);

struct KindEntry {
  RibbonType type = RibbonType::empty;
  std::shared_ptr<const KindPainter> painter;
  HandlePolicy handles = nullptr;
  bool takesMouse = true;  // false: no frame, gestures, handles or menu
  FactsReader readFacts = nullptr;
};

class KindRegistry {
 public:
  // An empty registry over the kinds of `kinds`.
  explicit KindRegistry(const RibbonKindTable& kinds);
  KindRegistry(const KindRegistry&) = delete;
  KindRegistry& operator=(const KindRegistry&) = delete;
  // The program's registry, or the one standing in for it in a test.
  static KindRegistry& instance();
  // While set, instance() answers with `standIn` (null: the program's).
  static void setStandIn(KindRegistry* standIn);

  // The kind's entry; a second one for a kind throws std::logic_error. An
  // entry without a painter paints the placeholder.
  void add(RibbonType type, KindEntry entry);
  // The entry of a kind; a kind of the table without one gets the
  // placeholder entry of its frame, any other code (RibbonType::empty) a
  // neutral entry with the placeholder painter and no handles.
  [[nodiscard]] const KindEntry& entry(RibbonType type) const;
  // Whether the kinds table has the kind.
  [[nodiscard]] bool has(RibbonType type) const;
  // The kinds of the table, in its order.
  [[nodiscard]] QList<RibbonType> kinds() const;
  // The kinds' own entries.
  [[nodiscard]] const RibbonKindMap<KindEntry>& entries() const { return entries_; }
  // The kinds of the table without an entry here.
  [[nodiscard]] QList<RibbonType> missingKinds() const { return entries_.missingKinds(*kinds_); }

 private:
  [[nodiscard]] const KindEntry& placeholderOf(RibbonType type) const;
  const RibbonKindTable* kinds_;
  RibbonKindMap<KindEntry> entries_;
  KindEntry framedPlaceholder_;
  KindEntry fallback_;
};

inline const KindEntry& kindEntry(RibbonType type) { return KindRegistry::instance().entry(type); }

// The handles an element offers at its rotation.
[[nodiscard]] HandleSet handleSetFor(const HandleFacts& facts, double rotation, bool isFreeDrag);
// The handle facts of an element (its kind and what its handles depend on),
// read from the model it is drawn from; without one (its data could not be
// read) the kind's own facts stay unset.
[[nodiscard]] HandleFacts handleFactsOf(RibbonType type, const std::optional<RibbonModel>& model);
// Whether the element's corner handles resize freely.
[[nodiscard]] bool cornersFree(bool isFreeDrag);

}  // namespace render
