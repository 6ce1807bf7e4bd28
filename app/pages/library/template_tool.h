#pragma once
// The one road from a template record to an editing board: the limit of
// five open boards, bringing forward the board already open for the same
// template, the spreadsheet check (pre-read, or the bindings dropped when
// the file cannot be had), the fonts of text and date elements asked for
// one after another, a local id for a template without one, the hand-over
// to the open boards and the entry in the recently opened list.
//
// Entry points fetch a template by its key (template box, print history,
// the user's cloud templates, the system templates) and run the same
// opening; a few checks tell whether a template still exists.
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class TemplateLibraryScope;

inline constexpr int kMaxOpenTemplates = 5;

class TemplateTool {
 public:
  // False when the limit refused or a step failed (the loading box is
  // closed, no board was added and the user was told); true once the board
  // is shown.
  static QCoro::Task<bool> openTemplate(bool isSystemTemplate, TemplateLibraryScope& ref, TemplateModel model,
                                        bool addToLastOpen = true);
  static bool checkOpenTemplateMax(TemplateLibraryScope& ref,
                                   const std::optional<TemplateModel>& templateModel = std::nullopt);

  // These start the opening without waiting for it.
  static bool openLocalTemplateWithID(const QString& localDirectoryName, TemplateLibraryScope& ref);
  static bool openLocalHistoryTemplateWithID(const QString& localDirectoryName, TemplateLibraryScope& ref);

  // Fetched from the network (the user's, or the system templates), then
  // opened; these return once the opening has started.
  static QCoro::Task<bool> openCloudTemplateWithID(TemplateLibraryScope& ref, qint64 id);
  static QCoro::Task<bool> openNetTemplateWithID(TemplateLibraryScope& ref, qint64 id);

  // A folder name asks the template box only; else the network by id.
  static QCoro::Task<bool> checkTemplateExsit(TemplateLibraryScope& ref, bool isSystem, QString localDirectoryName,
                                              qint64 id);
  static QCoro::Task<bool> localTemplateExsit(TemplateLibraryScope& ref, QString localDirectoryName);
  static QCoro::Task<bool> cloudTemplateExsit(TemplateLibraryScope& ref, qint64 id);
  static QCoro::Task<bool> netTemplateExsit(TemplateLibraryScope& ref, qint64 id);

  // The first model name of a device text ("P1,P2" gives "P1").
  static QString getDeviceName(const QString& device);

  // Prepares a template's elements for a board (the opening's fourth step):
  // the new ribbonData, the spreadsheet read for it when its file is here,
  // and whether the bindings were dropped because it is missing. Throws
  // for an unreadable ribbonData or spreadsheet.
  struct Prepared {
    QString ribbonData;
    std::optional<ExcelRibbonModel> excel;
    bool excelMissing = false;
  };
  static QCoro::Task<Prepared> prepareRibbons(TemplateLibraryScope& ref, TemplateModel model);

 private:
  static QCoro::Task<bool> openFetched(TemplateLibraryScope& ref, qint64 id, bool isSystem);
};

// A template that arrived from the network (by id, a page, a share code)
// carries none of this computer's fields: no local id, folder, share id or
// print-history fields, so nothing from outside picks what a save writes.
TemplateModel withoutLocalFields(const TemplateModel& model);
