#pragma once
// The element kinds of a label, as one table.
//
// A kind is one row: its RibbonType, stored code, model record, default
// maker, the check of its stored codes and, for a kind without a frame of its
// own, how it is placed (RibbonKindSpec; the built-in kinds' rows are in
// ribbon_kind_rules.h). Decoding, wrapping, checking, placing and making
// elements look the kind up here; nothing switches or visits over kinds
// anywhere else. A RibbonModel carries its kind, so code that holds one never
// asks which kind it is to act on it.
//
// Higher layers add their own parts of a kind (painter and geometry, view
// model and write-back, panel and in-place editor) without the model knowing
// them: each keeps one RibbonKindMap<Entry> keyed by RibbonType and has a
// test asserting that `map.missingKinds().isEmpty()`, so a kind added here
// and forgotten there fails that layer's test. forRibbonModel<M>(f) turns a
// function of one model type into an entry that takes the erased RibbonModel.
// Each kind's folder (app/pages/edit/elements) fills its row here and its
// entry in every higher map in one registration.
//
// A table is a plain object: a test makes its own and registers its kinds
// there. The program's table (ribbonKinds()) is filled once at start-up,
// before first use, and only read afterwards, so readers on several threads
// need no lock.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/record/record.h"
#include "app/model/ribbon_enum.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

class RibbonKind;

// What every element model is: a record read from and written to its JSON
// text, carrying the identity its wrapper gives it.
template <class M>
concept RibbonRecord = rec::Record<M> && requires(M m, const rec::Json& json) {
  { M::fromJson(json) } -> std::same_as<M>;
  { m.toJson() } -> std::same_as<rec::Json>;
  { m.ribbonUUID } -> std::convertible_to<QString>;
  { m.isVip } -> std::convertible_to<qint64>;
};

// An element model with its own frame, placed by it.
template <class M>
concept FramedRibbonRecord = RibbonRecord<M> && requires(const M m) {
  { m.x } -> std::convertible_to<double>;
  { m.y } -> std::convertible_to<double>;
  { m.width } -> std::convertible_to<double>;
  { m.height } -> std::convertible_to<double>;
  { m.rotation } -> std::convertible_to<double>;
  { m.isLock } -> std::convertible_to<bool>;
};

// The kind registered for a model type, or null.
const RibbonKind* ribbonKindOfModel(std::type_index modelType);

// One element model of any registered kind, held by value: copies share the
// one immutable model, a change makes a new RibbonModel.
class RibbonModel {
 public:
  // Throws std::logic_error for a model type that no kind registered.
  // The kind is the program's kind of M.
  template <RibbonRecord M>
  RibbonModel(M model)  // NOLINT(google-explicit-constructor): any element model is a RibbonModel
      : kind_(requireKind(typeid(M))), model_(std::make_shared<const M>(std::move(model))) {}
  // The model as an element of `kind` (a kind of any table); throws
  // std::logic_error when the kind's model type is not M.
  template <RibbonRecord M>
  RibbonModel(const RibbonKind& kind, M model)
      : kind_(requireKind(kind, typeid(M))), model_(std::make_shared<const M>(std::move(model))) {}

  [[nodiscard]] const RibbonKind& kind() const { return *kind_; }
  [[nodiscard]] RibbonType type() const;

  template <class M>
  [[nodiscard]] bool holds() const {
    return modelType() == std::type_index(typeid(M));
  }
  // The model if it is an M, else null.
  template <class M>
  [[nodiscard]] const M* getIf() const {
    return holds<M>() ? static_cast<const M*>(model_.get()) : nullptr;
  }
  // The model; throws std::bad_cast if it is not an M.
  template <class M>
  [[nodiscard]] const M& get() const {
    if (const M* m = getIf<M>()) return *m;
    throw std::bad_cast();
  }

  // The element's own JSON text.
  [[nodiscard]] QString toJson() const;
  bool operator==(const RibbonModel& other) const;

 private:
  static const RibbonKind* requireKind(std::type_index modelType);
  static const RibbonKind* requireKind(const RibbonKind& kind, std::type_index modelType);
  [[nodiscard]] std::type_index modelType() const;

  const RibbonKind* kind_;
  std::shared_ptr<const void> model_;
};

// What a kind can do, for the code that treats several kinds alike (the top
// bar, the spreadsheet binding, opening and printing a template): it asks
// the flag, never the type, so a new kind says in its row where it belongs.
struct RibbonKindTraits {
  bool picture = false;        // a picked picture: the mirror command acts on it
  bool bindable = false;       // its content can come from a spreadsheet column
  bool codeChoice = false;     // bound, it also takes the column's symbology (its encodingType)
  bool perRow = false;         // each printed copy differs (a print run counts its copies)
  bool sheet = false;          // the spreadsheet binding itself: no figure, holds the rows
  bool runningNumber = false;  // printed with the copy's running number
  bool textStyle = false;      // takes bold, italic and underline from the top bar
  bool namedFont = false;      // its font is fetched when a template opens
  bool labelBorder = false;    // a border of the whole label: fixed in place on a half-inch tape
};

// How one kind is registered, in terms of its own model type.
template <RibbonRecord M>
struct RibbonKindSpec {
  RibbonType type;
  qint64 code;  // kept in a wrapper's "type"; the built-in kinds take value(type)
  RibbonKindTraits traits = {};
  // A new element with the editor's defaults and a fresh ribbonUUID.
  std::function<M()> make;
  // Looks up every stored code the views turn into an enumeration member;
  // throws the lookup's std::invalid_argument. None: the kind has no codes.
  std::function<void(const M&)> checkStoredCodes = {};
  // The element's geometry in millimetres from the zero geometry (position,
  // tag, localUUID set). None: the model's own frame (x, y, width, height,
  // rotation, isLock).
  std::function<EditRibbonLocationModel(const M&, const EditRibbonLocationModel& zero)> locate = {};
  // The model moved to a board geometry in millimetres. None: the frame's
  // x, y, width, height, rotation and isLock take it; a kind without a frame
  // stays.
  std::function<M(const M&, const EditRibbonLocationModel& stored)> place = {};
  // The kind's own makers build its wrapper; the generic wrap gives the empty
  // wrapper (type 0, data "").
  bool wrappedByMaker = false;
};

// One row of the kinds table: a kind's operations on the erased model. The
// models it makes belong to this row, whichever table holds it.
class RibbonKind {
 public:
  RibbonType type;
  qint64 code;
  std::type_index modelType;
  const char* modelName;
  bool wrappedByMaker;
  bool framed;  // the model has a frame of its own (x, y, width, height, ...)
  RibbonKindTraits traits;

  struct Operations {
    std::function<RibbonModel(const RibbonKind& self, const QString& data, const QString& ribbonUUID, qint64 isVip)>
        decode;
    std::function<QString(const RibbonModel&)> encode;
    std::function<RibbonModel(const RibbonKind& self)> make;
    std::function<void(const RibbonModel&)> checkStoredCodes;
    std::function<EditRibbonLocationModel(const RibbonModel&, const EditRibbonLocationModel& zero)> locate;
    std::function<RibbonModel(const RibbonKind& self, const RibbonModel&, const EditRibbonLocationModel& stored)> place;
    std::function<bool(const RibbonModel&, const RibbonModel&)> equal;
  } operations;

  // The model of a wrapper's data, given the wrapper's ribbonUUID and isVip;
  // throws rec::ReadError for data the model's reader refuses.
  [[nodiscard]] RibbonModel decode(const QString& data, const QString& ribbonUUID, qint64 isVip) const {
    return operations.decode(*this, data, ribbonUUID, isVip);
  }
  [[nodiscard]] QString encode(const RibbonModel& m) const { return operations.encode(m); }
  [[nodiscard]] RibbonModel make() const { return operations.make(*this); }
  void checkStoredCodes(const RibbonModel& m) const { operations.checkStoredCodes(m); }
  [[nodiscard]] EditRibbonLocationModel locate(const RibbonModel& m, const EditRibbonLocationModel& zero) const {
    return operations.locate(m, zero);
  }
  [[nodiscard]] RibbonModel place(const RibbonModel& m, const EditRibbonLocationModel& stored) const {
    return operations.place(*this, m, stored);
  }
  [[nodiscard]] bool equal(const RibbonModel& a, const RibbonModel& b) const { return operations.equal(a, b); }
};

template <RibbonRecord M>
RibbonKind makeRibbonKind(RibbonKindSpec<M> spec) {
  if (!spec.make) throw std::logic_error(std::string("element kind without a maker: ") + M::kRecordName);
  auto locate = std::move(spec.locate);
  if (!locate) {
    if constexpr (FramedRibbonRecord<M>) {
      locate = [](const M& m, const EditRibbonLocationModel& zero) {
        return zero.copyWith(
            {.x = m.x, .y = m.y, .height = m.height, .width = m.width, .rotation = m.rotation, .isLock = m.isLock});
      };
    } else {
      throw std::logic_error(std::string("element kind without a frame needs its placing: ") + M::kRecordName);
    }
  }
  auto place = std::move(spec.place);
  if (!place) {
    if constexpr (FramedRibbonRecord<M>) {
      place = [](M m, const EditRibbonLocationModel& g) {
        m.x = g.x;
        m.y = g.y;
        m.width = g.width;
        m.height = g.height;
        m.rotation = g.rotation;
        m.isLock = g.isLock;
        return m;
      };
    } else {
      place = [](const M& m, const EditRibbonLocationModel&) { return m; };
    }
  }
  auto check = std::move(spec.checkStoredCodes);
  return RibbonKind{
      .type = spec.type,
      .code = spec.code,
      .modelType = typeid(M),
      .modelName = M::kRecordName,
      .wrappedByMaker = spec.wrappedByMaker,
      .framed = FramedRibbonRecord<M>,
      .traits = spec.traits,
      .operations = {
          .decode =
              [](const RibbonKind& self, const QString& data, const QString& ribbonUUID, qint64 isVip) {
                M m = M::fromJson(rec::parseObject(data, M::kRecordName));
                m.ribbonUUID = ribbonUUID;
                m.isVip = isVip;
                return RibbonModel(self, std::move(m));
              },
          .encode = [](const RibbonModel& m) { return rec::compactText(m.get<M>().toJson()); },
          .make = [make = std::move(spec.make)](const RibbonKind& self) { return RibbonModel(self, make()); },
          .checkStoredCodes =
              [check = std::move(check)](const RibbonModel& m) {
                if (check) check(m.get<M>());
              },
          .locate = [locate = std::move(locate)](
                        const RibbonModel& m, const EditRibbonLocationModel& zero) { return locate(m.get<M>(), zero); },
          .place = [place = std::move(place)](
                       const RibbonKind& self, const RibbonModel& m,
                       const EditRibbonLocationModel& stored) { return RibbonModel(self, place(m.get<M>(), stored)); },
          .equal = [](const RibbonModel& a, const RibbonModel& b) { return a.get<M>() == b.get<M>(); },
      },
  };
}

// The kinds, in registration order.
class RibbonKindTable {
 public:
  RibbonKindTable() = default;
  RibbonKindTable(const RibbonKindTable&) = delete;
  RibbonKindTable& operator=(const RibbonKindTable&) = delete;

  // Throws std::logic_error when the type, the code or the model type is
  // taken already.
  void add(RibbonKind kind);
  template <RibbonRecord M>
  void add(RibbonKindSpec<M> spec) {
    add(makeRibbonKind(std::move(spec)));
  }
  void remove(RibbonType type);

  [[nodiscard]] const RibbonKind* find(RibbonType type) const;
  [[nodiscard]] const RibbonKind* findByCode(qint64 code) const;
  [[nodiscard]] const RibbonKind* findByModel(std::type_index modelType) const;
  [[nodiscard]] QList<RibbonType> types() const;

 private:
  std::vector<std::unique_ptr<const RibbonKind>> kinds_;
};

// The program's table: every kind the program has, read-only once start-up
// has registered them.
const RibbonKindTable& ribbonKinds();
// The same table for the one registration at start-up (and nothing else).
RibbonKindTable& programRibbonKinds();
// For a test that runs the program's code with kinds of its own: while set,
// ribbonKinds() answers with `standIn` (null: the program's table again).
// The program's own table is never changed by it.
void setRibbonKindsStandIn(const RibbonKindTable* standIn);

// The RibbonType of the kind whose model is M; throws std::logic_error when
// none is registered.
template <class M>
RibbonType ribbonTypeOf(const RibbonKindTable& kinds = ribbonKinds()) {
  const RibbonKind* kind = kinds.findByModel(typeid(M));
  if (!kind) throw std::logic_error("no element kind has this model type");
  return kind->type;
}

// The kind whose stored code ("type" of a wrapper) this is, or
// RibbonType::empty when no registered kind has it.
RibbonType ribbonTypeOfCode(qint64 code);

// Whether a type names a kind at all (every member but RibbonType::empty).
[[nodiscard]] inline bool isElementKind(RibbonType type) { return type != RibbonType::empty; }

// The traits of the program's kind of `type`; none for a type no kind has.
RibbonKindTraits ribbonTraits(RibbonType type);
// The same for a wrapper's stored code.
RibbonKindTraits ribbonTraitsOfCode(qint64 code);

// A higher layer's own per-kind parts, keyed by RibbonType. Each kind's
// registration fills its entry; the layer checks in a test that
// missingKinds() is empty.
template <class Entry>
class RibbonKindMap {
 public:
  // A second entry for one kind throws std::logic_error.
  void add(RibbonType type, Entry entry) {
    if (find(type)) throw std::logic_error("element kind registered twice: " + enumText(type).toStdString());
    entries_.emplace_back(type, std::move(entry));
  }
  // The kind's entry, replacing the one it had (a kind's own code taking
  // over from a generic entry, a test's stand-in).
  void set(RibbonType type, Entry entry) {
    for (auto& [t, e] : entries_)
      if (t == type) {
        e = std::move(entry);
        return;
      }
    entries_.emplace_back(type, std::move(entry));
  }
  void remove(RibbonType type) {
    std::erase_if(entries_, [type](const auto& row) { return row.first == type; });
  }
  [[nodiscard]] Entry* findMutable(RibbonType type) {
    for (auto& [t, entry] : entries_)
      if (t == type) return &entry;
    return nullptr;
  }
  // The entry of the kind whose model is M.
  template <class M>
  void addFor(Entry entry, const RibbonKindTable& kinds = ribbonKinds()) {
    add(ribbonTypeOf<M>(kinds), std::move(entry));
  }

  [[nodiscard]] const Entry* find(RibbonType type) const {
    for (const auto& [t, entry] : entries_)
      if (t == type) return &entry;
    return nullptr;
  }
  [[nodiscard]] const Entry* find(const RibbonModel& model) const { return find(model.type()); }

  // The kinds of the table that have no entry here.
  [[nodiscard]] QList<RibbonType> missingKinds(const RibbonKindTable& kinds = ribbonKinds()) const {
    QList<RibbonType> missing;
    for (RibbonType type : kinds.types())
      if (!find(type)) missing.push_back(type);
    return missing;
  }

 private:
  std::vector<std::pair<RibbonType, Entry>> entries_;
};

// Adapts f(const M&, args...) to an entry taking the erased model:
//   painters.addFor<TextRibbonModel>(forRibbonModel<TextRibbonModel>(paintText));
template <class M, class F>
auto forRibbonModel(F f) {
  return [f = std::move(f)](const RibbonModel& model, auto&&... args) -> decltype(auto) {
    return f(model.get<M>(), std::forward<decltype(args)>(args)...);
  };
}
