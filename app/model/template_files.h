#pragma once
// The files a template names, and how those names follow its folder.
//
// A template's local pictures (picked, cropped, mirrored, local frames and
// clip-art, background pictures, the preview) are files of its own folder
// and are named by absolute path. Whenever the folder's files are copied to
// a new folder (save-as, saving a print-history copy, a print-history copy,
// a restore) the names follow: a template never names a file of another
// template's folder. Web addresses, paths relative to the folder and files
// of the program's other data folders stay as they are.
#include "app/model/template_model.h"

#include <QStringList>
#include <functional>
#include <optional>

// The folder names the program makes: 40 lower-case hex digits.
bool isTemplateFolderName(const QString& name);

// A stored name that lies in a template folder: ".../TemplateLocal/<folder>/
// <inside>" or ".../TemplateHistory/<folder>/<inside>", whatever the data
// folder before it (a backup may come from another home), "\" read as "/".
struct TemplateFolderPart {
  QString folder;
  QString inside;  // relative to the folder, with "/"
};
std::optional<TemplateFolderPart> templateFolderPart(const QString& stored);

// Every stored name that can name a file: the preview, the background
// pictures and each element's "imageSrc" (pictures, frames, clip-art).
QStringList templateFileReferences(const TemplateModel& t);
// The same names, each replaced by `map` of it; nothing else changes.
TemplateModel mapTemplateFileReferences(TemplateModel t, const std::function<QString(const QString&)>& map);

// After the files of a template folder were copied into `filesIn`, whose
// path the template will name as `ownFolder` (the same folder unless the
// files move there later): each name into any template folder becomes the
// same file of `ownFolder`. A file that `filesIn` lacks but the old name
// still reaches (a picture an older copy kept naming in its original) is
// copied in first; a name whose file is found nowhere stays as it was.
TemplateModel followTemplateFolder(TemplateModel t, const QString& ownFolder, const QString& filesIn = {});
// The same for one name.
QString followTemplateFolderName(const QString& stored, const QString& ownFolder, const QString& filesIn = {});

// Whether every local name lies in `ownFolder` or below one of `dataFolders`
// (relative names count as the folder's); the names that do not.
QStringList templateNamesOutside(const TemplateModel& t, const QString& ownFolder, const QStringList& dataFolders);

// The spreadsheet a template is bound to, by the names the binding stores
// (its first spreadsheet element); none when it is not bound. The file
// itself lives in the program's spreadsheet folders, found by these.
struct TemplateSpreadsheet {
  QString fileName;
  QString md5;
};
std::optional<TemplateSpreadsheet> templateSpreadsheet(const TemplateModel& t);
