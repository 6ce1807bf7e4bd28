/*
 * Finds and rewrites the file names a template holds, and reads which spreadsheet it uses.
 * mapTemplateFileReferences is the one walk over the places where picture names are kept; listing
 * the names, moving them to another folder and checking for outside names all go through it, so a
 * new place has to be added only there. Element data is JSON text inside a JSON list, so it is
 * parsed, and where changed written, at two levels.
 */
#include "app/model/template_files.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool tfIsWebAddress(const QString& s) {
  return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool tfIsLocalName(const QString& s) { return !s.isEmpty() && !tfIsWebAddress(s); }

// QDir::isRelativePath follows the running platform, and outside Windows it takes "C:\a.png" for
// relative. The drive pattern and the leading backslash test recognise such names everywhere.
bool tfIsRelative(const QString& s) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
  return QDir::isRelativePath(s) && !s.startsWith(QLatin1Char('\\')) && !drive.match(s).hasMatch();
}

bool tfInside(const QString& path, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QString root = QDir::cleanPath(folder);
  // The added slash keeps "/data/ab" from counting as inside "/data/a". cleanPath resolves ".." in
  // the text alone and does not follow links on disk.
  return QDir::cleanPath(path).startsWith(root + QLatin1Char('/'));
}

}  // namespace

// Uppercase hex digits do not match.
bool isTemplateFolderName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{40}$"));
  return pattern.match(name).hasMatch();
}

std::optional<TemplateFolderPart> templateFolderPart(const QString& stored) {
  if (!tfIsLocalName(stored) || tfIsRelative(stored)) return std::nullopt;
  // With one separator, names written on Windows split like the others. "/x/TemplateLocal/<40 hex
  // digits>/pics/a.png" yields the folder name and "pics/a.png".
  const QStringList parts = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
  // The last base folder wins: a data folder may itself lie below a folder
  // of that name.
  for (qsizetype i = parts.size() - 3; i >= 0; --i) {
    if (parts[i] != QLatin1String("TemplateLocal") && parts[i] != QLatin1String("TemplateHistory")) continue;
    if (!isTemplateFolderName(parts[i + 1])) continue;
    const QStringList rest = parts.mid(i + 2);
    // A dot segment or an empty one, as from a doubled or trailing slash, rejects the whole name;
    // no earlier base folder is tried.
    if (rest.contains(QStringLiteral("..")) || rest.contains(QStringLiteral(".")) || rest.contains(QString()))
      return std::nullopt;
    return TemplateFolderPart{parts[i + 1], rest.join(QLatin1Char('/'))};
  }
  return std::nullopt;
}

// Calls map for empty names as well, so a callback must accept them. If ribbonData is not a JSON
// array, the preview and background changes are still returned.
TemplateModel mapTemplateFileReferences(TemplateModel t, const std::function<QString(const QString&)>& map) {
  t.preview = map(t.preview);
  t.bgColorImgStr = map(t.bgColorImgStr);
  for (QString& b : t.bg) b = map(b);
  nlohmann::ordered_json list = readJsonOrDiscarded(t.ribbonData.toStdString());
  if (!list.is_array()) return t;
  bool changed = false;
  for (auto& wrapper : list) {
    // The key is tested before indexing, because operator[] on a non-const object would insert a
    // null member.
    if (!wrapper.is_object() || !wrapper.contains("data") || !wrapper["data"].is_string()) continue;
    nlohmann::ordered_json data = readJsonOrDiscarded(wrapper["data"].get<std::string>());
    if (!data.is_object() || !data.contains("imageSrc") || !data["imageSrc"].is_string()) continue;
    const QString was = QString::fromStdString(data["imageSrc"].get<std::string>());
    const QString now = map(was);
    if (now == was) continue;
    data["imageSrc"] = now.toStdString();
    wrapper["data"] = writeCompactJson(data);
    changed = true;
  }
  // Writing only after a change leaves the original text of an unaffected template exactly as it
  // was.
  if (changed) t.ribbonData = writeCompactJsonText(list);
  return t;
}

// Maps each name to itself and notes it on the way, so repeated names stay in the list.
QStringList templateFileReferences(const TemplateModel& t) {
  QStringList out;
  mapTemplateFileReferences(t, [&](const QString& s) {
    if (!s.isEmpty()) out << s;
    return s;
  });
  return out;
}

// Files are looked for and copied in filesIn, or in ownFolder when that is empty, but the returned
// name lies in ownFolder either way.
QString followTemplateFolderName(const QString& stored, const QString& ownFolder, const QString& filesIn) {
  const std::optional<TemplateFolderPart> part = templateFolderPart(stored);
  if (!part) return stored;
  const QString here = filesIn.isEmpty() ? ownFolder : filesIn;
  const QString target = QDir(here).filePath(part->inside);
  // Copies only when nothing stands at the target, so a picture already there wins over the stored
  // one.
  if (!QFileInfo::exists(target) && QFileInfo(stored).isFile()) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::copy(stored, target))
      llog().e(QStringLiteral("template picture not copied into its folder: %1").arg(stored));
  }
  // Also catches a failed copy: the stored name is kept rather than replaced by one with no file
  // behind it.
  if (!QFileInfo(target).isFile()) {
    llog().e(QStringLiteral("template picture found nowhere: %1").arg(stored));
    return stored;
  }
  return QDir(ownFolder).filePath(part->inside);
}

TemplateModel followTemplateFolder(TemplateModel t, const QString& ownFolder, const QString& filesIn) {
  return mapTemplateFileReferences(
      std::move(t), [&](const QString& stored) { return followTemplateFolderName(stored, ownFolder, filesIn); });
}

QStringList templateNamesOutside(const TemplateModel& t, const QString& ownFolder, const QStringList& dataFolders) {
  QStringList out;
  for (const QString& name : templateFileReferences(t)) {
    if (!tfIsLocalName(name)) continue;
    if (tfIsRelative(name)) {
      // Cleaning comes first, so "a/../b" passes as "b" while "a/../../b" becomes "../b" and is
      // reported.
      if (QDir::cleanPath(name).startsWith(QLatin1String(".."))) out << name;
      continue;
    }
    bool inside = tfInside(name, ownFolder);
    for (const QString& d : dataFolders) inside = inside || tfInside(name, d);
    if (!inside) out << name;
  }
  return out;
}

// The first element of type 13 with text data decides. If that data is not an object, or has
// neither a file name nor an md5, the answer is nothing, and later elements are not tried.
std::optional<TemplateSpreadsheet> templateSpreadsheet(const TemplateModel& t) {
  const nlohmann::ordered_json list = readJsonOrDiscarded(t.ribbonData.toStdString());
  if (!list.is_array()) return std::nullopt;
  for (const auto& wrapper : list) {
    if (!wrapper.is_object() || !wrapper.contains("type") || !wrapper["type"].is_number_integer() ||
        wrapper["type"].get<qint64>() != 13 || !wrapper.contains("data") || !wrapper["data"].is_string())
      continue;
    const nlohmann::ordered_json data = readJsonOrDiscarded(wrapper["data"].get<std::string>());
    if (!data.is_object()) return std::nullopt;
    const auto text = [&](const char* key) {
      // On a const object operator[] requires the key to exist, so contains has to come first.
      return data.contains(key) && data[key].is_string() ? QString::fromStdString(data[key].get<std::string>())
                                                         : QString();
    };
    TemplateSpreadsheet s{text("fileName"), text("md5")};
    if (s.fileName.isEmpty() && s.md5.isEmpty()) return std::nullopt;
    return s;
  }
  return std::nullopt;
}
