#pragma once
// The new-label dialogs' parts: printer model "P1" (papers "1,2", 50 x 30,
// direction 90, gap 3) as the only model in use, its label types and a
// catalogue of two labels ("No code" 40 x 30, "Coded" 50 x 25 with code
// "K8") on the loopback double, and a library scope over them.
#include "app/controls/paged_grid.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/run_task.h"

#include <QTest>

namespace libtest_labeldialog {

using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

inline QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> oneModel() {
  PrinterInfoModel m;
  m.deviceName = QStringLiteral("P1");
  m.paperType = QStringLiteral("1,2");
  m.defaultTemplateWidth = 50;
  m.defaultTemplateHeight = 30;
  m.defaultRotation = 90;
  m.defaultGap = 3;
  co_return QList<PrinterInfoModel>{m};
}

inline Json labelRows() {
  Json rows = Json::array();
  rows.push_back({{"id", 7}, {"name", "No code"}, {"labelWidth", 40}, {"labelHeight", 30}, {"modelType", "P1"}});
  rows.push_back(
      {{"id", 8}, {"name", "Coded"}, {"labelWidth", 50}, {"labelHeight", 25}, {"modelType", "P1"}, {"code", "K8"}});
  return {{"total", 2}, {"pageCount", 1}, {"rows", rows}};
}

inline void clickCard(PagedGrid* grid, int index) {
  QWidget* cell = grid->cell(index);
  QVERIFY(cell);
  QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
}

struct DialogParts {
  CloudDouble cloud;
  libtest::TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  print::PrinterInfoViewModel models{boxes.kesto(), oneModel};
  std::unique_ptr<TemplateLibraryScope> ref;

  ~DialogParts() { QTest::qWait(400); }
  DialogParts() {
    ztest::runTask(models.build());
    printer.update(models.listInUse().value(0), false);
    cloud.on("GET", "/api/label/getTypeList/P1",
             CloudReply::envelope(200, {}, Json::array({{{"id", 3}, {"typeName", "Food"}}})));
    cloud.on("POST", "/api/label/getLabelList", CloudReply::envelope(200, {}, labelRows()));
    ref = std::make_unique<TemplateLibraryScope>(
        LibraryParts{.printer = &printer, .net = &net, .printerModels = &models});
  }
};

}  // namespace libtest_labeldialog
