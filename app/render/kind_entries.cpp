/*
 * Builds the table entries that tie each built-in kind to its painter, its handle policy and,
 * where that policy depends on the model, a facts reader. A reader copies model values into
 * HandleFacts first; the policy then chooses handles from those facts, the rotation and the
 * free-drag flag, without seeing the model.
 */
#include "app/render/kind_entries.h"

#include "app/render/code_painters.h"
#include "app/render/frame_painters.h"
#include "app/render/image_painter.h"
#include "app/render/shape_painters.h"
#include "app/render/table_painter.h"
#include "app/render/text_painters.h"

#include <cmath>

namespace render {

namespace {

// Brings an angle into 0 up to 360. fmod keeps the sign, hence the added turn: -90 becomes 270,
// and 450 becomes 90.
double turn(double rotation) { return std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0); }

HandleSet sides(bool horizontal) {
  HandleSet s;
  s.left = s.right = horizontal;
  s.top = s.bottom = !horizontal;
  return s;
}
HandleSet allEight() { return {true, true, true, true, true}; }
HandleSet cornersOnly() { return {true, false, false, false, false}; }

// Picks the pair of side handles from text direction and turn. Direction 0 gives left and right,
// or top and bottom when quarter-turned; direction 1 gives the reverse, and 2 gives no handles. An
// unset direction counts as 0.
HandleSet textLike(const HandleFacts& f, double rotation, bool) {
  const qint64 dir = f.textTextDir.value_or(0);
  if (dir == 2) return {};
  const bool straight = dir != 1;
  return sides(straight != isQuarterTurned(rotation));
}
HandleSet qrCode(const HandleFacts& f, double, bool) {
  return f.form == value(QrcodeEncodingType::pdf417) ? allEight() : cornersOnly();
}
HandleSet eight(const HandleFacts&, double, bool) { return allEight(); }
HandleSet line(const HandleFacts&, double rotation, bool) { return sides(!isQuarterTurned(rotation)); }
HandleSet shape(const HandleFacts& f, double, bool) {
  return f.form == value(ShapeOption::circle) ? cornersOnly() : allEight();
}
// Corners plus one pair of sides: left and right at exactly 0 or 180 after normalising, top and
// bottom at every other angle, 45 included.
HandleSet frame(const HandleFacts&, double rotation, bool) {
  const double r = turn(rotation);
  HandleSet s = sides(r == 0 || r == 180);
  s.corners = true;
  return s;
}
HandleSet picture(const HandleFacts&, double, bool isFreeDrag) { return isFreeDrag ? allEight() : cornersOnly(); }
HandleSet none(const HandleFacts&, double, bool) { return {}; }

// The facts each kind's handles read from its model.
template <class M>
void textFacts(HandleFacts& f, const RibbonModel& model) {
  // A model of another type leaves the fact unset, and the policy then uses its default branch.
  if (const M* m = model.getIf<M>()) f.textTextDir = m->textDir;
}
void qrFacts(HandleFacts& f, const RibbonModel& model) {
  if (const auto* m = model.getIf<QrRibbonModel>()) f.form = m->encodingType;
}
void shapeFacts(HandleFacts& f, const RibbonModel& model) {
  if (const auto* m = model.getIf<ShapeRibbonModel>()) f.form = m->shape;
}

}  // namespace

KindEntry textKindEntry() {
  return {RibbonType::text, textRibbonPainter(), textLike, true, textFacts<TextRibbonModel>};
}
KindEntry serialKindEntry() {
  return {RibbonType::serial, serialRibbonPainter(), textLike, true, textFacts<SerialRibbonModel>};
}
KindEntry timeKindEntry() {
  return {RibbonType::time, timeRibbonPainter(), textLike, true, textFacts<TimeRibbonModel>};
}
// No facts reader is given, because this policy ignores the facts; a policy that starts to use
// them needs one here.
KindEntry barcodeKindEntry() { return {RibbonType::barcode, std::make_shared<BarcodePainter>(), eight, true}; }
KindEntry qrKindEntry() { return {RibbonType::qrcode, std::make_shared<QrPainter>(), qrCode, true, qrFacts}; }
KindEntry frameKindEntry() { return {RibbonType::frame, std::make_shared<FramePainter>(), frame, true}; }
KindEntry resourceKindEntry() { return {RibbonType::resource, std::make_shared<MaterialPainter>(), picture, true}; }
KindEntry imageKindEntry() { return {RibbonType::image, std::make_shared<ImagePainter>(), picture, true}; }
KindEntry tableKindEntry() { return {RibbonType::table, std::make_shared<TablePainter>(), eight, true}; }
KindEntry shapeKindEntry() { return {RibbonType::shape, std::make_shared<ShapePainter>(), shape, true, shapeFacts}; }
KindEntry lineKindEntry() { return {RibbonType::line, std::make_shared<LinePainter>(), line, true}; }
KindEntry excelKindEntry() { return {RibbonType::excel, std::make_shared<NoPicturePainter>(), none, false}; }

}  // namespace render
