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
// opening.
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/library/template_opener.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

class LibraryServices;

inline constexpr int kMaxOpenTemplates = 5;

class TemplateTool final : public TemplateOpener {
 public:
  // `opened` records a template in the recently opened list once its board
  // shows (not for openings that ask not to).
  TemplateTool(LibraryServices& services, std::function<void(const TemplateModel&)> opened);

  QCoro::Task<bool> openTemplate(bool isSystemTemplate, TemplateModel model, bool addToLastOpen = true) override;
  bool checkOpenTemplateMax(const std::optional<TemplateModel>& templateModel = std::nullopt) override;
  bool openLocalTemplateWithID(const QString& localDirectoryName) override;
  bool openLocalHistoryTemplateWithID(const QString& localDirectoryName) override;
  QCoro::Task<bool> openCloudTemplateWithID(qint64 id) override;
  QCoro::Task<bool> openNetTemplateWithID(qint64 id) override;

  // The first model name of a device text ("P1,P2" gives "P1").
  static QString getDeviceName(const QString& device);

  // Prepares a template's elements for a board (the opening's fourth step):
  // the new ribbonData, the spreadsheet read for it when its file is here,
  // and whether the bindings were dropped because it is missing.
  struct Prepared {
    QString ribbonData;
    std::optional<ExcelRibbonModel> excel;
    bool excelMissing = false;
  };
  // Why a preparation stopped (the argument is the reason): the elements or
  // the lookup of their spreadsheet failed, or the spreadsheet found does
  // not read. The user is told each with a message of its own.
  enum class PrepareFailure { notParsed, sheetNotRead };
  using PrepareResult = platform::Result<Prepared, PrepareFailure>;
  static QCoro::Task<PrepareResult> prepareRibbons(LibraryServices& services, TemplateModel model);

 private:
  QCoro::Task<bool> openFetched(qint64 id, bool isSystem);

  LibraryServices& services_;
  std::function<void(const TemplateModel&)> opened_;
};
