#pragma once
// The property panels of the element kinds, one factory per RibbonType.
// Each kind's registration adds its factory (an empty one for a kind without
// a panel); the panel host looks the selected element's kind up here and
// never switches on kinds itself. A kind without a factory (and the
// spreadsheet element) gets an empty panel. A registry is a plain object over
// one model table (a test makes its own); the host reads the program's.
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/state/edit_ribbon_element.h"

#include <QString>
#include <functional>
#include <memory>

class DocumentScope;
class EditAllRibbon;
class EditGlobalScope;
class EditTemplateViewModel;
class OpenBoard;
class QWidget;

// What the host hands to a panel: every kind takes what it needs of it.
struct RibbonPanelContext {
  RibbonElementPtr ribbon;             // the one selected element
  EditAllRibbon* allRibbon = nullptr;  // its document's element list
  DocumentScope* scope = nullptr;      // its document (what a panel keeps per document)
  EditTemplateViewModel* templateViewModel = nullptr;
  ::OpenBoard* board = nullptr;       // the open board (save, spreadsheet)
  EditGlobalScope* global = nullptr;  // shortcut switch, clipboard, printers
  QString device;                     // the template's printer model, as it is now
  QString localUUID;                  // the id the board was opened with
  // Waits 100 ms, then opens the board's spreadsheet file picker (text,
  // barcode and 2-D code panels).
  std::function<void()> importExcel;
};

// Builds a fresh panel for the context; the host owns the widget.
using RibbonPanelFactory = std::function<QWidget*(const RibbonPanelContext&)>;

class RibbonPanelRegistry {
 public:
  explicit RibbonPanelRegistry(const RibbonKindTable& kinds) : kinds_(&kinds) {}
  RibbonPanelRegistry(const RibbonPanelRegistry&) = delete;
  RibbonPanelRegistry& operator=(const RibbonPanelRegistry&) = delete;
  // The program's registry, over ribbonKinds(), filled at start-up; or the
  // one standing in for it in a test.
  static RibbonPanelRegistry& instance();
  // While set, instance() answers with `standIn` (null: the program's).
  static void setStandIn(RibbonPanelRegistry* standIn);

  // The kind's factory (empty: no panel); a second one for a kind throws
  // std::logic_error.
  void add(RibbonType type, RibbonPanelFactory factory) { factories_.add(type, std::move(factory)); }
  // Replaces the kind's factory; returns the one it replaced (may be empty).
  RibbonPanelFactory registerPanel(RibbonType type, RibbonPanelFactory factory);
  // Empty when the kind has none.
  RibbonPanelFactory find(RibbonType type) const;
  [[nodiscard]] const RibbonKindMap<RibbonPanelFactory>& entries() const { return factories_; }
  [[nodiscard]] QList<RibbonType> missingKinds() const { return factories_.missingKinds(*kinds_); }

 private:
  const RibbonKindTable* kinds_;
  RibbonKindMap<RibbonPanelFactory> factories_;
};

// Registers a factory while it lives, then puts the previous one back
// (tests, and panels registered for one run of a dialog).
class ScopedRibbonPanel {
 public:
  ScopedRibbonPanel(RibbonType type, RibbonPanelFactory factory);
  ~ScopedRibbonPanel();
  ScopedRibbonPanel(const ScopedRibbonPanel&) = delete;
  ScopedRibbonPanel& operator=(const ScopedRibbonPanel&) = delete;

 private:
  RibbonType type_;
  RibbonPanelFactory previous_;
};
