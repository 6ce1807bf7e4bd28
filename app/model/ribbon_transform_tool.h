#pragma once
// Conversions between element models and their wrappers, the decoding of a
// template's ribbonData and the geometry of an element.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/ribbons/ribbon_model.h"

#include <optional>

// One element of a document as opened: its wrapper, its model and its
// geometry in board dots.
struct DecodedRibbon {
  EditRibbonBaseModel wrapper;
  RibbonModel model;
  EditRibbonLocationModel location;
};

class RibbonTransformTool {
 public:
  // Decodes through the program's table (ribbonKinds()), or through a
  // test's own.
  RibbonTransformTool() = default;
  explicit RibbonTransformTool(const RibbonKindTable& kinds) : kinds_(&kinds) {}

  // The element model of a wrapper, as getRibbonModel below, by this tool's
  // table.
  [[nodiscard]] std::optional<RibbonModel> decodeRibbon(const EditRibbonBaseModel& wrapper) const;
  // A new wrapper for an element's JSON text and kind code, with a fresh
  // ribbonUUID.
  [[nodiscard]] EditRibbonBaseModel makeBaseModel(const QString& data, qint64 type, qint64 tag = 0) const;
  // The wrapper of an element model. Image, frame and spreadsheet elements
  // are wrapped by their own makers: they give the empty wrapper (type 0,
  // data "").
  [[nodiscard]] EditRibbonBaseModel getRibbonBaseModel(const RibbonModel& model) const;
  [[nodiscard]] QString getRibbonBaseModelToJson(const QList<EditRibbonBaseModel>& wrappers) const;
  // The wrappers of a ribbonData text with running tags 0, 1, 2, ... in array
  // order (stored tags are replaced). Throws rec::ReadError for a text that
  // is not a JSON array of wrapper objects; nothing partial is returned.
  [[nodiscard]] QList<EditRibbonBaseModel> getRibbonDataToModel(const QString& ribbonData) const;
  // An element's geometry in the model's own unit, with a fresh localUUID.
  // No model, or the spreadsheet element, gives the zero geometry.
  [[nodiscard]] EditRibbonLocationModel loadLocationDataFrom(const std::optional<RibbonModel>& model, qint64 position,
                                                             qint64 tag) const;

  // Opening a document from outside: every element that decodes and whose
  // stored codes (symbology, date and time format, shape, alignments) are
  // known, in order. Any other element is skipped with a log line, so one
  // bad element never stops a template from opening. The ribbonData itself
  // must still be a JSON array of wrappers (rec::ReadError otherwise).
  [[nodiscard]] QList<DecodedRibbon> decodeRibbonElements(const QString& ribbonData) const;

 private:
  const RibbonKindTable* kinds_ = nullptr;
};

// The single instance, made on first use.
const RibbonTransformTool& ribbonTransformTool();

// The element model of a wrapper, decoded by its kind and given the
// wrapper's ribbonUUID and isVip. A kind code that no registered kind has
// prints the console notice and gives no model; data the kind's reader refuses
// throws that reader's rec::ReadError.
std::optional<RibbonModel> getRibbonModel(const EditRibbonBaseModel& wrapper);
// The element's geometry in board dots.
EditRibbonLocationModel getLocationModel(const EditRibbonBaseModel& wrapper);
// The same for an element whose model is read already.
EditRibbonLocationModel getLocationModel(const std::optional<RibbonModel>& model, const EditRibbonBaseModel& wrapper);

// Looks up every stored code the views turn into an enumeration member;
// throws the lookup's std::invalid_argument for the first unknown one.
void checkStoredCodes(const RibbonModel& model);

// The element's own JSON text, whatever its kind.
QString ribbonModelToJson(const RibbonModel& model);
