#pragma once
// How the library opens a template on an editing board. Lists, menus and
// pages hold one of these rather than reaching for the boards themselves,
// so what opening means (the limit of open boards, the spreadsheet and
// font checks, the recently opened list) lives behind one small interface.
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

class TemplateOpener {
 public:
  virtual ~TemplateOpener() = default;

  // False when the limit refused or a step failed (the user was told);
  // true once the board is shown.
  virtual QCoro::Task<bool> openTemplate(bool isSystemTemplate, TemplateModel model, bool addToLastOpen = true) = 0;
  // Whether another board may open; a template already open always may.
  // Refused with "maxOpen5Template".
  virtual bool checkOpenTemplateMax(const std::optional<TemplateModel>& templateModel = std::nullopt) = 0;

  // From the template box or the print history: false when there is no
  // such template or the limit refused; the opening runs on without waiting.
  virtual bool openLocalTemplateWithID(const QString& localDirectoryName) = 0;
  virtual bool openLocalHistoryTemplateWithID(const QString& localDirectoryName) = 0;
  // Fetched from the network (the user's, or the system templates), then
  // opened; these return once the opening has started.
  virtual QCoro::Task<bool> openCloudTemplateWithID(qint64 id) = 0;
  virtual QCoro::Task<bool> openNetTemplateWithID(qint64 id) = 0;
};
