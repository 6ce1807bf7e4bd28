/*
 * Turns stored wrappers into contents that the editor can place, change and write back, and keeps
 * the registry of the decoders per element kind. decodeOrInert() is the way in: it looks up the
 * type code, uses the kind's registered entry or else the table's own codec, and ends at an inert
 * content when the code is unknown or decoding throws. Contents are not changed once made: the
 * with... methods here return a new content, or nullptr where the model has no such trait. Which
 * traits a model has is settled at compile time.
 */
#include "app/pages/edit/state/element_edit_kinds.h"

#include "app/core/llog.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/edit/state/excel_binding.h"

#include <stdexcept>
#include <type_traits>

namespace {

// A null function is allowed: combined() then gives no frame facts.
template <class M>
using KindsCombineFn = std::optional<CombinedModel> (*)(const M&, const CombinedModel&);

// A kind without editing code of its own (the spreadsheet binding): the
// decoded model is kept as it is and written back with the board's geometry.
template <class M>
class KindsGenericContent final : public RibbonContent {
 public:
  KindsGenericContent(RibbonType type, M model, KindsCombineFn<M> combine)
      : type_(type), model_(std::move(model)), combine_(combine) {}

  RibbonType ribbonType() const override { return type_; }

  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override {
    return ribbonTransformTool().loadLocationDataFrom(RibbonModel{model_}, position, tag);
  }

  // RibbonContent::toJson() goes through here, so the model returned by place() is what gets
  // stored. model_ itself keeps its old geometry, since place() works from a copy.
  std::optional<RibbonModel> modelAt(const EditRibbonLocationModel& g) const override {
    const RibbonModel model{model_};
    return model.kind().place(model, g);
  }

  std::optional<CombinedModel> combined(const CombinedModel& current) const override {
    return combine_ ? combine_(model_, current) : std::nullopt;
  }

  bool hasBindExcel() const override {
    // The requires expression depends on M, so a model without the field makes it false instead of
    // failing to compile. The methods below find their fields in the same way.
    if constexpr (requires { model_.excelFileName; }) return !model_.excelFileName.isEmpty();
    return false;
  }

  std::optional<bool> textStyle(RibbonTextStyle style) const override {
    // All three fields must exist; a model with only some of them counts as having no text style.
    // The empty result means "has no style", which differs from false, "is not bold".
    if constexpr (requires {
                    model_.isBold;
                    model_.isObliqueness;
                    model_.isUnderline;
                  }) {
      switch (style) {
        case RibbonTextStyle::bold: return model_.isBold;
        case RibbonTextStyle::italic: return model_.isObliqueness;
        case RibbonTextStyle::underline: return model_.isUnderline;
      }
    }
    return std::nullopt;
  }

  RibbonContentPtr withTextStyle(RibbonTextStyle style, bool on) const override {
    if constexpr (requires {
                    model_.isBold;
                    model_.isObliqueness;
                    model_.isUnderline;
                  }) {
      M m = model_;
      switch (style) {
        case RibbonTextStyle::bold: m.isBold = on; break;
        case RibbonTextStyle::italic: m.isObliqueness = on; break;
        case RibbonTextStyle::underline: m.isUnderline = on; break;
      }
      return std::make_shared<KindsGenericContent>(type_, std::move(m), combine_);
    }
    // The answer for a kind without text style is nullptr and not an unchanged copy, so callers
    // have to test it.
    return nullptr;
  }

  RibbonContentPtr withCopyIndex(qint64 index) const override {
    if constexpr (std::is_same_v<M, SerialRibbonModel>) {
      M m = model_;
      m.index = index;
      return std::make_shared<KindsGenericContent>(type_, std::move(m), combine_);
    }
    return nullptr;
  }
  // Here the binding is merged into the present model by refreshExcelRibbonModel(), whereas
  // withExcelModel() puts it in the model's place as it stands.
  RibbonContentPtr withExcelBinding(const ExcelRibbonModel& binding) const override {
    if constexpr (std::is_same_v<M, ExcelRibbonModel>) {
      return std::make_shared<KindsGenericContent>(type_, refreshExcelRibbonModel(model_, binding), combine_);
    }
    return nullptr;
  }
  // The pointer leads into this content, so it is valid only while the caller holds on to the
  // content.
  const ExcelRibbonModel* excelModel() const override {
    if constexpr (std::is_same_v<M, ExcelRibbonModel>) return &model_;
    return nullptr;
  }
  RibbonContentPtr withExcelModel(const ExcelRibbonModel& binding) const override {
    if constexpr (std::is_same_v<M, ExcelRibbonModel>)
      return std::make_shared<KindsGenericContent>(type_, binding, combine_);
    return nullptr;
  }

  RibbonMirrorWay mirrorWay() const override {
    // The picture test comes first, so an image is mirrored through its file whether or not its
    // model has a mirror flag.
    if constexpr (std::is_same_v<M, ImageRibbonModel>) return RibbonMirrorWay::picture;
    if constexpr (requires { model_.isMirror; }) return RibbonMirrorWay::flag;
    return RibbonMirrorWay::none;
  }

  QString pictureSource() const override {
    if constexpr (std::is_same_v<M, ImageRibbonModel>) return model_.imageSrc;
    return {};
  }

  RibbonContentPtr withPictureSource(const QString& source) const override {
    if constexpr (std::is_same_v<M, ImageRibbonModel>) {
      M m = model_;
      m.imageSrc = source;
      return std::make_shared<KindsGenericContent>(type_, std::move(m), combine_);
    }
    return nullptr;
  }

  // mirrorWay() answers flag only when this same field exists, so a caller that follows it gets no
  // nullptr from this class.
  RibbonContentPtr withMirrorToggled() const override {
    if constexpr (requires { model_.isMirror; }) {
      M m = model_;
      m.isMirror = !m.isMirror;
      return std::make_shared<KindsGenericContent>(type_, std::move(m), combine_);
    }
    return nullptr;
  }

 private:
  RibbonType type_;
  M model_;
  KindsCombineFn<M> combine_;
};

template <class M>
class KindsGenericKind final : public RibbonKindEdit {
 public:
  KindsGenericKind(RibbonType type, KindsCombineFn<M> combine) : type_(type), combine_(combine) {}
  RibbonType ribbonType() const override { return type_; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    std::optional<RibbonModel> model = getRibbonModel(wrapper);
    const M* own = model ? model->getIf<M>() : nullptr;
    // Thrown for a wrapper that cannot be read as well as for one of another kind; decodeOrInert()
    // catches it and makes an inert content.
    if (!own) throw std::invalid_argument("the wrapper holds no element of this kind");
    checkStoredCodes(*model);
    if constexpr (std::is_same_v<M, ExcelRibbonModel>) {
      // The stored data names the file; the sheets come with the run-time copy.
      if (own->sheetModelList.isEmpty()) {
        if (const auto carried = excelRibbonModelFromRunTimeJson(wrapper.ribbonModelx)) {
          M merged = *own;
          merged.sheetModelList = carried->sheetModelList;
          // The run-time path only fills a gap and never replaces a stored one.
          if (!merged.filePath) merged.filePath = carried->filePath;
          return std::make_shared<KindsGenericContent<M>>(type_, std::move(merged), combine_);
        }
      }
    }
    // own points into the local model, so the content has to take a copy.
    return std::make_shared<KindsGenericContent<M>>(type_, *own, combine_);
  }

 private:
  RibbonType type_;
  KindsCombineFn<M> combine_;
};

// A kind of the table whose editing code registered nothing: the decoded
// model as it is, through the table's codec and placing.
class KindsTableContent final : public RibbonContent {
 public:
  explicit KindsTableContent(RibbonModel model) : model_(std::move(model)) {}
  RibbonType ribbonType() const override { return model_.type(); }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override {
    return ribbonTransformTool().loadLocationDataFrom(model_, position, tag);
  }
  std::optional<RibbonModel> modelAt(const EditRibbonLocationModel& g) const override {
    return model_.kind().place(model_, g);
  }
  // Only the type is set; the other facts stay as they were. Text style, mirroring and spreadsheet
  // questions fall to the defaults of RibbonContent, as this class does not override them.
  std::optional<CombinedModel> combined(const CombinedModel& current) const override {
    CombinedModel next = current;
    next.ribbonType = model_.type();
    return next;
  }

 private:
  RibbonModel model_;
};

// Decodes with the table handed in, so a registry made over another table uses that one. Failure
// is thrown and not returned, which leaves decodeOrInert() a single place to deal with it.
RibbonContentPtr decodeByTable(const RibbonKindTable& kinds, const EditRibbonBaseModel& wrapper) {
  std::optional<RibbonModel> model = RibbonTransformTool(kinds).decodeRibbon(wrapper);
  if (!model) throw std::invalid_argument("no element kind has this code");
  checkStoredCodes(*model);
  return std::make_shared<KindsTableContent>(std::move(*model));
}

// Stands for an element that cannot be edited. It is not shown and has no model, but it keeps the
// stored text so that the element can be written back.
class KindsInertContent final : public RibbonContent {
 public:
  KindsInertContent(RibbonType type, const EditRibbonBaseModel& wrapper) : type_(type), data_(wrapper.data) {}
  RibbonType ribbonType() const override { return type_; }
  bool isShown() const override { return false; }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override {
    return {.position = position, .tag = tag};
  }
  // Returns the stored text word for word and ignores the geometry. The base version would throw
  // here, because modelAt() gives no model.
  QString toJson(const EditRibbonLocationModel&) const override { return data_; }
  std::optional<RibbonModel> modelAt(const EditRibbonLocationModel&) const override { return std::nullopt; }
  std::optional<CombinedModel> combined(const CombinedModel&) const override { return std::nullopt; }

 private:
  RibbonType type_;
  QString data_;
};

template <class M>
std::shared_ptr<const RibbonKindEdit> kindsGeneric(RibbonType type, KindsCombineFn<M> combine) {
  return std::make_shared<KindsGenericKind<M>>(type, combine);
}

}  // namespace

std::shared_ptr<const RibbonKindEdit> excelEditKind() {
  return kindsGeneric<ExcelRibbonModel>(RibbonType::excel, nullptr);
}

// Only the table's address is kept, so the table must outlive the registry.
ElementEditKinds::ElementEditKinds(const RibbonKindTable& kinds) : table_(&kinds) {}

namespace {
ElementEditKinds* editKindsStandIn = nullptr;
}  // namespace

ElementEditKinds& ElementEditKinds::instance() {
  if (editKindsStandIn) return *editKindsStandIn;
  static ElementEditKinds registry(programRibbonKinds());
  return registry;
}

void ElementEditKinds::setStandIn(ElementEditKinds* standIn) { editKindsStandIn = standIn; }

void ElementEditKinds::add(std::shared_ptr<const RibbonKindEdit> kind) {
  if (!kind || !isElementKind(kind->ribbonType())) throw std::logic_error("an editing entry without a kind");
  // Read before the call below, because arguments are evaluated in no fixed order and the type
  // could otherwise be asked of a pointer already moved from.
  const RibbonType type = kind->ribbonType();
  kinds_.add(type, std::move(kind));
}

// The entry stays owned by the registry; nullptr says that none was registered for the type.
const RibbonKindEdit* ElementEditKinds::find(RibbonType type) const {
  const auto* entry = kinds_.find(type);
  return entry ? entry->get() : nullptr;
}

RibbonContentPtr ElementEditKinds::decodeOrInert(const EditRibbonBaseModel& wrapper) const {
  const RibbonKind* kind = table_->findByCode(wrapper.type);
  const RibbonType type = kind ? kind->type : RibbonType::empty;
  if (isElementKind(type)) {
    // One element that cannot be decoded must not stop the loading of the others, so the failure
    // is logged and the element lives on as inert.
    try {
      const RibbonKindEdit* own = find(type);
      return own ? own->decode(wrapper) : decodeByTable(*table_, wrapper);
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("未支持类型 %1 (%2)").arg(wrapper.type).arg(QString::fromUtf8(e.what())));
      return std::make_shared<KindsInertContent>(type, wrapper);
    }
  }
  llog().e(QStringLiteral("未支持类型 ") + QString::number(wrapper.type));
  return std::make_shared<KindsInertContent>(type, wrapper);
}

// Makes the inert content directly, without trying to decode and without a log entry.
RibbonContentPtr makeInertContent(const EditRibbonBaseModel& wrapper) {
  return std::make_shared<KindsInertContent>(ribbonTypeOfCode(wrapper.type), wrapper);
}

QString RibbonContent::toJson(const EditRibbonLocationModel& stored) const {
  const std::optional<RibbonModel> model = modelAt(stored);
  // A content whose modelAt() gives nothing must override toJson(), as KindsInertContent does;
  // getting here is a programming error.
  if (!model) throw std::logic_error("a content without a model writes its own text");
  return model->toJson();
}
