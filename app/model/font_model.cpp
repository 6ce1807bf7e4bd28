/*
 * Turns catalog JSON into FontModel records and back, field by field, so that a value of the wrong
 * type costs only its own field. fontModelFromJson parses the text and insists on an object, then
 * fontModelFromJsonValue fills the record through fontWhole and fontText. A new field has to be
 * added to the field list, the reader and the writer.
 */
#include "app/model/font_model.h"

#include "app/core/json_reader.h"

#include <cmath>
#include <stdexcept>

ZANTRO_RECORD_DEFINE(FontModel, ZANTRO_FONT_MODEL_FIELDS)

namespace {

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. Booleans, null and numbers sent as text, such
// as "3", give 0.
qint64 fontWhole(const nlohmann::ordered_json& v) {
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
  }
  return 0;
}

QString fontText(const nlohmann::ordered_json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

FontModel fontModelFromJsonValue(const nlohmann::ordered_json& o) {
  FontModel m;
  // A value of another kind gives the default record here, while fontModelFromJson throws for it.
  if (!o.is_object()) return m;
  if (const auto it = o.find("id"); it != o.end()) m.id = fontWhole(*it);
  m.name = fontText(o, "name");
  m.attachment = fontText(o, "attachment");
  m.attachmentUrl = fontText(o, "attachmentUrl");
  m.code = fontText(o, "code");
  m.image = fontText(o, "image");
  m.fontTypeIds = fontText(o, "fontTypeIds");
  if (const auto it = o.find("fontTypeIdList"); it != o.end() && it->is_array())
    for (const auto& v : *it) m.fontTypeIdList << fontWhole(v);
  if (const auto it = o.find("isVip"); it != o.end()) m.isVip = fontWhole(*it);
  m.copyright = fontText(o, "copyright");
  m.protocolName = fontText(o, "protocolName");
  m.protocolLink = fontText(o, "protocolLink");
  return m;
}

FontModel fontModelFromJson(const QString& text) {
  const auto o = readJsonOrDiscarded(text.toStdString());
  // Text that cannot be parsed ends here too, since a discarded value is not an object.
  if (!o.is_object()) throw std::invalid_argument("a font is a JSON object");
  return fontModelFromJsonValue(o);
}

QString fontModelToJson(const FontModel& m) {
  nlohmann::ordered_json o;
  o["id"] = m.id;
  o["name"] = m.name.toStdString();
  o["attachment"] = m.attachment.toStdString();
  o["attachmentUrl"] = m.attachmentUrl.toStdString();
  o["code"] = m.code.toStdString();
  o["image"] = m.image.toStdString();
  o["fontTypeIds"] = m.fontTypeIds.toStdString();
  // Set before the loop so that an empty list is still written, as [].
  o["fontTypeIdList"] = nlohmann::ordered_json::array();
  for (qint64 v : m.fontTypeIdList) o["fontTypeIdList"].push_back(v);
  o["isVip"] = m.isVip;
  o["copyright"] = m.copyright.toStdString();
  o["protocolName"] = m.protocolName.toStdString();
  o["protocolLink"] = m.protocolLink.toStdString();
  return QString::fromStdString(o.dump());
}

FontModel systemFontEntry() {
  FontModel m;
  // The name is the message key itself, not a display name; id stays 0.
  m.name = QString::fromLatin1(kSystemFontKey);
  return m;
}
