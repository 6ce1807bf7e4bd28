#include "app/render/kind_painters.h"

#include "app/render/code_painters.h"
#include "app/render/frame_painters.h"
#include "app/render/table_painter.h"
#include "app/render/image_painter.h"
#include "app/render/shape_painters.h"
#include "app/render/text_painters.h"

#include <QFont>
#include <nlohmann/json.hpp>
#include <QPen>
#include <algorithm>
#include <cmath>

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
HandleSet picture(const HandleFacts&, double, bool isFreeDarg) { return isFreeDarg ? allEight() : cornersOnly(); }
HandleSet none(const HandleFacts&, double, bool) { return {}; }

std::optional<qint64> intField(const QString& data, const char* key) {
  const auto j = nlohmann::json::parse(data.toStdString(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return it->get<qint64>();
}
void textFacts(HandleFacts& f, const QString& data) { f.textTextDir = intField(data, "textDir").value_or(0); }
void qrFacts(HandleFacts& f, const QString& data) { f.qrType = intField(data, "encodingType"); }
void shapeFacts(HandleFacts& f, const QString& data) { f.shapeType = intField(data, "shape"); }

}  // namespace

void PlaceholderPainter::paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const {
  const QRectF r = ctx.contentRect;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(r, QColor(0xF2, 0xF4, 0xF7));
  QPen pen(QColor(0x8A, 0x93, 0xA3));
  pen.setWidthF(1.0);
  pen.setCosmetic(ctx.mode == RenderMode::edit);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
  // Pixel sizes keep the text the same on screen, images and paper.
  QFont font;
  font.setPixelSize(std::max(6, static_cast<int>(std::min(r.height() * 0.45, r.width() / 5.0))));
  painter.setFont(font);
  painter.setPen(QColor(0x4A, 0x52, 0x60));
  painter.drawText(r, Qt::AlignCenter, enumText(element.type).section(QLatin1Char('.'), -1));
  painter.restore();
}

KindRegistry& KindRegistry::instance() {
  static KindRegistry registry;
  return registry;
}

KindRegistry::KindRegistry() {
  const auto placeholder = std::make_shared<PlaceholderPainter>();
  struct Row {
    RibbonType type;
    HandlePolicy handles;
    bool takesMouse;
    FactsReader readFacts = nullptr;
  };
  // The one registration of the built-in kinds' handles and facts.
  const Row rows[] = {
      {RibbonType::text, textLike, true, textFacts},    {RibbonType::barcode, eight, true},
      {RibbonType::qrcode, qrCode, true, qrFacts},    {RibbonType::frame, frame, true},
      {RibbonType::time, textLike, true, textFacts},    {RibbonType::resource, picture, true},
      {RibbonType::image, picture, true},    {RibbonType::table, eight, true},
      {RibbonType::shape, shape, true, shapeFacts},      {RibbonType::line, line, true},
      {RibbonType::serial, textLike, true, textFacts},  {RibbonType::excel, none, false},
  };
  for (const Row& row : rows) entries_.add(row.type, {row.type, placeholder, row.handles, row.takesMouse, row.readFacts});
  setPainter(RibbonType::barcode, std::make_shared<BarcodePainter>());
  setPainter(RibbonType::qrcode, std::make_shared<QrPainter>());
  setPainter(RibbonType::text, textRibbonPainter());
  setPainter(RibbonType::serial, serialRibbonPainter());
  setPainter(RibbonType::time, timeRibbonPainter());
  setPainter(RibbonType::table, std::make_shared<TablePainter>());
  setPainter(RibbonType::image, std::make_shared<ImagePainter>());
  setPainter(RibbonType::shape, std::make_shared<ShapePainter>());
  setPainter(RibbonType::line, std::make_shared<LinePainter>());
  setPainter(RibbonType::frame, std::make_shared<FramePainter>());
  setPainter(RibbonType::resource, std::make_shared<MaterialPainter>());
  framedPlaceholder_ = {RibbonType::empty, placeholder, eight, true};
  fallback_ = {RibbonType::empty, placeholder, none, false};
}

const KindEntry& KindRegistry::placeholderOf(RibbonType type) const {
  const RibbonKind* kind = ribbonKinds().find(type);
  return kind && kind->framed ? framedPlaceholder_ : fallback_;
}

const KindEntry& KindRegistry::entry(RibbonType type) const {
  if (!has(type)) return fallback_;
  const KindEntry* own = entries_.find(type);
  return own ? *own : placeholderOf(type);
}

bool KindRegistry::has(RibbonType type) const { return ribbonKinds().find(type) != nullptr; }

QList<RibbonType> KindRegistry::kinds() const { return ribbonKinds().types(); }

void KindRegistry::setPainter(RibbonType type, std::shared_ptr<const KindPainter> painter) {
  if (!painter) return;
  KindEntry* own = entries_.findMutable(type);
  if (!own) {
    KindEntry e = placeholderOf(type);
    e.type = type;
    e.painter = std::move(painter);
    entries_.add(type, std::move(e));
    return;
  }
  own->painter = std::move(painter);
}

HandleSet handleSetFor(const HandleFacts& facts, double rotation, bool isFreeDarg) {
  return kindEntry(facts.type).handles(facts, rotation, isFreeDarg);
}

HandleFacts handleFactsOf(RibbonType type, const QString& data) {
  HandleFacts f;
  f.type = type;
  if (const KindEntry& e = kindEntry(type); e.readFacts) e.readFacts(f, data);
  return f;
}

bool cornersFree(bool isFreeDarg) { return isFreeDarg; }

}  // namespace render
