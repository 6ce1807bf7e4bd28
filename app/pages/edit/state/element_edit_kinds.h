#pragma once
// How the editing state reaches the content of an element: the editing
// state's part of the kinds table, one entry per element kind (RibbonType).
// An entry decodes a wrapper into the element's content object and writes it
// back; the element list, the undo history and the keyboard actions only
// talk to these two interfaces, never to a kind.
//
// Each kind's registration adds its entry; a kind of the model's table with
// no entry here holds the decoded model as it is, through the table's own
// codec and placing. A wrapper nothing can decode (unknown kind, refused
// data, unknown stored code) becomes an inert element: never drawn or
// selected, written back unchanged. A registry is a plain object over one
// model table (a test makes its own); the program's is instance().
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/pages/edit/state/combined_model.h"

#include <memory>
#include <optional>

enum class RibbonTextStyle { bold, italic, underline };

// How the mirror command turns an element: through a new flipped picture,
// by negating its mirror flag, or not at all.
enum class RibbonMirrorWay { none, picture, flag };

// The decoded content of one element. Immutable: changes make a new one.
class RibbonContent {
 public:
  virtual ~RibbonContent() = default;
  virtual RibbonType ribbonType() const = 0;
  // False for an element the editor cannot show.
  virtual bool isShown() const { return true; }
  // The stored geometry (millimetres, relative to the label, unturned) with
  // the given position and tag; zero for kinds without geometry.
  virtual EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const = 0;
  // The element's JSON text with the given stored geometry: its model's
  // text; a content without a model writes its own.
  virtual QString toJson(const EditRibbonLocationModel& stored) const;
  // The element's model with the given stored geometry, what toJson writes
  // and the renderer draws; none for an element that is never drawn.
  virtual std::optional<RibbonModel> modelAt(const EditRibbonLocationModel& stored) const = 0;
  // The frame facts after a refresh from this content, or nothing when the
  // kind publishes none.
  virtual std::optional<CombinedModel> combined(const CombinedModel& current) const = 0;

  // Kind-specific abilities the shared commands use; nothing when the kind
  // lacks them.
  virtual bool hasBindExcel() const { return false; }
  virtual std::optional<bool> textStyle(RibbonTextStyle) const { return std::nullopt; }
  virtual std::shared_ptr<const RibbonContent> withTextStyle(RibbonTextStyle, bool) const { return nullptr; }
  virtual std::shared_ptr<const RibbonContent> withCopyIndex(qint64) const { return nullptr; }
  // A spreadsheet element with a prepared binding refreshed into it.
  virtual std::shared_ptr<const RibbonContent> withExcelBinding(const ExcelRibbonModel&) const { return nullptr; }
  // A spreadsheet element's whole binding, opened sheets included, and the
  // same element holding another one.
  virtual const ExcelRibbonModel* excelModel() const { return nullptr; }
  virtual std::shared_ptr<const RibbonContent> withExcelModel(const ExcelRibbonModel&) const { return nullptr; }
  virtual RibbonMirrorWay mirrorWay() const { return RibbonMirrorWay::none; }
  // The picture a picture-mirrored element shows (a path or web address).
  virtual QString pictureSource() const { return {}; }
  virtual std::shared_ptr<const RibbonContent> withPictureSource(const QString&) const { return nullptr; }
  virtual std::shared_ptr<const RibbonContent> withMirrorToggled() const { return nullptr; }
  // The parts selected inside the element while it is edited (a table's
  // cells as [row, column]); never stored.
  virtual QList<QList<qint64>> cellSelection() const { return {}; }
};
using RibbonContentPtr = std::shared_ptr<const RibbonContent>;

class RibbonKindEdit {
 public:
  virtual ~RibbonKindEdit() = default;
  virtual RibbonType ribbonType() const = 0;
  // Throws when the wrapper's data cannot be shown (refused data, unknown
  // stored codes).
  virtual RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const = 0;
};

class ElementEditKinds {
 public:
  // An empty registry over the kinds of `kinds`.
  explicit ElementEditKinds(const RibbonKindTable& kinds);
  ElementEditKinds(const ElementEditKinds&) = delete;
  ElementEditKinds& operator=(const ElementEditKinds&) = delete;
  // The program's registry, over ribbonKinds(), filled at start-up; or the
  // one standing in for it in a test.
  static ElementEditKinds& instance();
  // While set, instance() answers with `standIn` (null: the program's).
  static void setStandIn(ElementEditKinds* standIn);

  // The kind's entry; a second one for a kind throws std::logic_error.
  void add(std::shared_ptr<const RibbonKindEdit> kind);
  // The kind's registered entry, or null.
  const RibbonKindEdit* find(RibbonType type) const;
  [[nodiscard]] const RibbonKindMap<std::shared_ptr<const RibbonKindEdit>>& entries() const { return kinds_; }
  // The kinds of the model's table without an entry here.
  [[nodiscard]] QList<RibbonType> missingKinds() const { return kinds_.missingKinds(*table_); }

  // The content of a wrapper: its kind's decode, or, when there is no kind
  // or decoding fails, an inert content that keeps the wrapper's data
  // (logging "未支持类型 " + code).
  RibbonContentPtr decodeOrInert(const EditRibbonBaseModel& wrapper) const;

 private:
  const RibbonKindTable* table_;
  RibbonKindMap<std::shared_ptr<const RibbonKindEdit>> kinds_;
};

// The spreadsheet binding's entry: its decoded model kept as it is, with
// the sheets its run-time copy carries.
std::shared_ptr<const RibbonKindEdit> excelEditKind();

// Content that keeps a wrapper's data unchanged (inert elements).
RibbonContentPtr makeInertContent(const EditRibbonBaseModel& wrapper);
