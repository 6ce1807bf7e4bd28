#include "app/render/kind_entries.h"

#include "app/render/code_painters.h"
#include "app/render/frame_painters.h"
#include "app/render/image_painter.h"
#include "app/render/shape_painters.h"
#include "app/render/table_painter.h"
#include "app/render/text_painters.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace render {

namespace {

double turn(double rotation) { return std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0); }

HandleSet sides(bool horizontal) {
  HandleSet s;
  s.left = s.right = horizontal;
  s.top = s.bottom = !horizontal;
  return s;
}
HandleSet allEight() { return {true, true, true, true, true}; }
HandleSet cornersOnly() { return {true, false, false, false, false}; }

HandleSet textLike(const HandleFacts& f, double rotation, bool) {
  const qint64 dir = f.textTextDir.value_or(0);
  if (dir == 2) return {};
  const bool straight = dir != 1;
  return sides(straight != isQuarterTurned(rotation));
}
HandleSet qrCode(const HandleFacts& f, double, bool) { return f.qrType == 2 ? allEight() : cornersOnly(); }
HandleSet eight(const HandleFacts&, double, bool) { return allEight(); }
HandleSet line(const HandleFacts&, double rotation, bool) { return sides(!isQuarterTurned(rotation)); }
HandleSet shape(const HandleFacts& f, double, bool) { return f.shapeType == 2 ? cornersOnly() : allEight(); }
HandleSet frame(const HandleFacts&, double rotation, bool) {
  const double r = turn(rotation);
  HandleSet s = sides(r == 0 || r == 180);
  s.corners = true;
  return s;
}
HandleSet picture(const HandleFacts&, double, bool isFreeDrag) { return isFreeDrag ? allEight() : cornersOnly(); }
HandleSet none(const HandleFacts&, double, bool) { return {}; }

// One top-level number of an element's data, read as events: the data
// is read for every element of every page, and a whole document tree for
// one field costs more than the rest of the element's facts. The last of
// repeated keys counts, as in a parsed document.
class TopLevelNumber : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit TopLevelNumber(const char* key) : key_(key) {}
  std::optional<qint64> value() const { return object_ ? found_ : std::nullopt; }

  bool null() override { return take(std::nullopt); }
  bool boolean(bool) override { return take(std::nullopt); }
  bool number_integer(number_integer_t v) override { return take(qint64(v)); }
  bool number_unsigned(number_unsigned_t v) override { return take(qint64(v)); }
  bool number_float(number_float_t v, const string_t&) override { return take(qint64(v)); }
  bool string(string_t&) override { return take(std::nullopt); }
  bool binary(binary_t&) override { return take(std::nullopt); }
  bool start_object(std::size_t) override {
    if (depth_ == 0) object_ = true;
    return open();
  }
  bool key(string_t& k) override {
    ours_ = depth_ == 1 && k == key_;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    object_ = false;
    return false;
  }

 private:
  // A value ends the key it follows, whether a number or anything else.
  bool take(std::optional<qint64> v) {
    if (depth_ == 1 && ours_) found_ = v;
    ours_ = false;
    return true;
  }
  bool open() {
    if (depth_ == 1 && ours_) found_.reset();
    ours_ = false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  const char* key_;
  int depth_ = 0;
  bool object_ = false;
  bool ours_ = false;
  std::optional<qint64> found_;
};

std::optional<qint64> intField(const QString& data, const char* key) {
  TopLevelNumber reader(key);
  const std::string text = data.toStdString();
  if (!nlohmann::json::sax_parse(text, &reader)) return std::nullopt;
  return reader.value();
}
void textFacts(HandleFacts& f, const QString& data) { f.textTextDir = intField(data, "textDir").value_or(0); }
void qrFacts(HandleFacts& f, const QString& data) { f.qrType = intField(data, "encodingType"); }
void shapeFacts(HandleFacts& f, const QString& data) { f.shapeType = intField(data, "shape"); }

}  // namespace

KindEntry textKindEntry() { return {RibbonType::text, textRibbonPainter(), textLike, true, textFacts}; }
KindEntry serialKindEntry() { return {RibbonType::serial, serialRibbonPainter(), textLike, true, textFacts}; }
KindEntry timeKindEntry() { return {RibbonType::time, timeRibbonPainter(), textLike, true, textFacts}; }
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
