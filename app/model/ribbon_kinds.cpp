#include "app/model/ribbon_kinds.h"

#include "app/model/model_make_tool.h"
#include "app/model/ribbons/ribbon_model.h"
#include "app/model/table/table_tool.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"

#include <algorithm>

namespace {

void checkTableCells(const TableRibbonModel& table) {
  for (const auto& row : table.dataArray)
    for (const auto& cell : row) {
      fromValue<TextAlignmentType>(cell.textAlignment);
      if (cell.mergeText) fromValue<TextAlignmentType>(cell.mergeText->textAlignment);
    }
}

// A table's box is its cells' whatever its stored width and height say.
EditRibbonLocationModel locateTable(const TableRibbonModel& m, const EditRibbonLocationModel& zero) {
  const QSizeF size = TableTool::tableSizeMm(m);
  return zero.copyWith(
      {.x = m.x, .y = m.y, .height = size.height(), .width = size.width(), .rotation = m.rotation, .isLock = m.isLock});
}

// The one registration of every built-in kind.
void registerBuiltInKinds(RibbonKindTable& kinds) {
  kinds.add(RibbonKindSpec<TextRibbonModel>{
      .type = RibbonType::text,
      .code = value(RibbonType::text),
      .make = makeTextModel,
      .checkStoredCodes = [](const TextRibbonModel& m) { fromValue<TextAlignmentType>(m.textAlignment); },
  });
  kinds.add(RibbonKindSpec<BarcodeRibbonModel>{
      .type = RibbonType::barcode,
      .code = value(RibbonType::barcode),
      .make = makeBarcodeModel,
      .checkStoredCodes = [](const BarcodeRibbonModel& m) { fromValue<BarcodeEncodingType>(m.encondingType); },
  });
  kinds.add(RibbonKindSpec<QrRibbonModel>{
      .type = RibbonType::qrcode,
      .code = value(RibbonType::qrcode),
      .make = makeQrModel,
      .checkStoredCodes = [](const QrRibbonModel& m) { fromValue<QrcodeEncodingType>(m.encodingType); },
  });
  kinds.add(RibbonKindSpec<FrameRibbonModel>{
      .type = RibbonType::frame,
      .code = value(RibbonType::frame),
      .make = [] { return makeFrameModel({}); },
      .wrappedByMaker = true,
  });
  kinds.add(RibbonKindSpec<TimeRibbonModel>{
      .type = RibbonType::time,
      .code = value(RibbonType::time),
      .make = makeTimeModel,
      .checkStoredCodes =
          [](const TimeRibbonModel& m) {
            fromValue<DateFormatType>(m.dateFormat);
            fromValue<TimeFormatType>(m.timeFormat);
            fromValue<TextAlignmentType>(m.textAlignment);
          },
  });
  kinds.add(RibbonKindSpec<ResourceRibbonModel>{
      .type = RibbonType::resource,
      .code = value(RibbonType::resource),
      .make = [] { return makeResourceModel({}); },
  });
  kinds.add(RibbonKindSpec<ImageRibbonModel>{
      .type = RibbonType::image,
      .code = value(RibbonType::image),
      .make = makeImageModel,
      .wrappedByMaker = true,
  });
  kinds.add(RibbonKindSpec<TableRibbonModel>{
      .type = RibbonType::table,
      .code = value(RibbonType::table),
      .make = makeTabelModel,
      .checkStoredCodes = checkTableCells,
      .locate = locateTable,
  });
  kinds.add(RibbonKindSpec<ShapeRibbonModel>{
      .type = RibbonType::shape,
      .code = value(RibbonType::shape),
      .make = makeShapeModel,
      .checkStoredCodes = [](const ShapeRibbonModel& m) { fromValue<ShapeOption>(m.shape); },
  });
  kinds.add(RibbonKindSpec<LineRibbonModel>{
      .type = RibbonType::line,
      .code = value(RibbonType::line),
      .make = makeLineModel,
  });
  kinds.add(RibbonKindSpec<SerialRibbonModel>{
      .type = RibbonType::serial,
      .code = value(RibbonType::serial),
      .make = makeSerialModel,
      .checkStoredCodes = [](const SerialRibbonModel& m) { fromValue<TextAlignmentType>(m.textAlignment); },
  });
  // The spreadsheet binding is no figure on the label: it has no frame.
  kinds.add(RibbonKindSpec<ExcelRibbonModel>{
      .type = RibbonType::excel,
      .code = value(RibbonType::excel),
      .make = [] { return ExcelRibbonModel{.ribbonUUID = uuidV4()}; },
      .locate =
          [](const ExcelRibbonModel&, const EditRibbonLocationModel& zero) {
            llog().e(QStringLiteral("当前处理的是excel locaiton 忽略"));
            return zero;
          },
      .wrappedByMaker = true,
  });
}

RibbonKindTable& programKinds() {
  static RibbonKindTable* const table = [] {
    auto* kinds = new RibbonKindTable;  // lives for the run: element models may outlive static destruction
    registerBuiltInKinds(*kinds);
    return kinds;
  }();
  return *table;
}

}  // namespace

// ---- RibbonModel ------------------------------------------------------------------
const RibbonKind* ribbonKindOfModel(std::type_index modelType) { return ribbonKinds().findByModel(modelType); }

const RibbonKind* RibbonModel::requireKind(std::type_index modelType) {
  const RibbonKind* kind = ribbonKindOfModel(modelType);
  if (!kind) throw std::logic_error(std::string("no element kind is registered for ") + modelType.name());
  return kind;
}

RibbonType RibbonModel::type() const { return kind_->type; }

std::type_index RibbonModel::modelType() const { return kind_->modelType; }

QString RibbonModel::toJson() const { return kind_->encode(*this); }

bool RibbonModel::operator==(const RibbonModel& other) const {
  if (kind_ != other.kind_) return false;
  return model_ == other.model_ || kind_->equal(*this, other);
}

// ---- RibbonKindTable ----------------------------------------------------------------
void RibbonKindTable::add(RibbonKind kind) {
  for (const auto& k : kinds_) {
    if (k->type == kind.type || k->code == kind.code || k->modelType == kind.modelType)
      throw std::logic_error(std::string("element kind registered twice: ") + kind.modelName);
  }
  kinds_.push_back(std::make_unique<const RibbonKind>(std::move(kind)));
}

void RibbonKindTable::remove(RibbonType type) {
  std::erase_if(kinds_, [type](const auto& k) { return k->type == type; });
}

const RibbonKind* RibbonKindTable::find(RibbonType type) const {
  for (const auto& k : kinds_)
    if (k->type == type) return k.get();
  return nullptr;
}

const RibbonKind* RibbonKindTable::findByCode(qint64 code) const {
  for (const auto& k : kinds_)
    if (k->code == code) return k.get();
  return nullptr;
}

const RibbonKind* RibbonKindTable::findByModel(std::type_index modelType) const {
  for (const auto& k : kinds_)
    if (k->modelType == modelType) return k.get();
  return nullptr;
}

QList<RibbonType> RibbonKindTable::types() const {
  QList<RibbonType> out;
  out.reserve(qsizetype(kinds_.size()));
  for (const auto& k : kinds_) out.push_back(k->type);
  return out;
}

const RibbonKindTable& ribbonKinds() { return programKinds(); }

RibbonType ribbonTypeOfCode(qint64 code) {
  const RibbonKind* kind = ribbonKinds().findByCode(code);
  return kind ? kind->type : RibbonType::empty;
}

// ---- ScopedRibbonKind ---------------------------------------------------------------
ScopedRibbonKind::ScopedRibbonKind(RibbonKind kind) : type_(kind.type) { programKinds().add(std::move(kind)); }

ScopedRibbonKind::~ScopedRibbonKind() { programKinds().remove(type_); }
