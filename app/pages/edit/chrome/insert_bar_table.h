#pragma once
// The insert bar's entries (the new-element toolbar on the left of the
// editor), one per kind, each given by the kind's own registration: its
// caption key, icon, place on the bar and what its button does. The bar
// builds its buttons from the table in order and never names a kind. A kind
// the user does not add from the bar registers no entry (std::nullopt).
//
// A table is a plain object over one model table (a test makes its own); the
// bar reads the program's, filled at start-up.
#include "app/model/ribbon_kinds.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class OpenBoard;
class QWidget;
struct EditRibbonBaseModel;

struct InsertBarEntry {
  int order = 0;  // the bar's order, lowest at the top; ties keep registration order
  QString key;    // the caption key (the kind's name key)
  QString icon;   // the icon's file stem under the program's icon assets
  // Adds the kind's element to the board as it is when the button is used
  // (at once, or after a picker the kind opens).
  std::function<void(::OpenBoard& board)> add;
  // The kind's own button while it wants one, showing this entry's icon and
  // caption (null: the bar's icon button running `add`).
  std::function<QWidget*(::OpenBoard& board, const InsertBarEntry& entry)> button = {};
};

class InsertBarTable {
 public:
  explicit InsertBarTable(const RibbonKindTable& kinds) : kinds_(&kinds) {}
  InsertBarTable(const InsertBarTable&) = delete;
  InsertBarTable& operator=(const InsertBarTable&) = delete;
  // The program's table, over ribbonKinds(), or the one standing in for it.
  static InsertBarTable& instance();
  // While set, instance() answers with `standIn` (null: the program's).
  static void setStandIn(InsertBarTable* standIn);

  // The kind's entry, or none to keep it off the bar; a second one for a
  // kind throws std::logic_error.
  void add(RibbonType type, std::optional<InsertBarEntry> entry) { entries_.add(type, std::move(entry)); }
  // The entries on the bar, top to bottom.
  [[nodiscard]] QList<const InsertBarEntry*> ordered() const;
  // The kind's entry; null when it is off the bar or has none.
  [[nodiscard]] const InsertBarEntry* find(RibbonType type) const;
  [[nodiscard]] QList<RibbonType> missingKinds() const { return entries_.missingKinds(*kinds_); }

 private:
  const RibbonKindTable* kinds_;
  RibbonKindMap<std::optional<InsertBarEntry>> entries_;
};

// The resource path of an icon stem on the bar.
[[nodiscard]] QString insertBarIconPath(const QString& stem);
// Adds the wrapped element to the board's element list, if it has one.
void addToBoard(::OpenBoard* board, const EditRibbonBaseModel& wrapper);
