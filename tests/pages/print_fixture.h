#pragma once
// Labels, elements and readers shared by the print tests: a label of a given
// size and feed direction, a picture with a black top-left square, a Code
// 128 (bound to the column "code" or fixed), the spreadsheet element, rows
// under a header, and the zxing read of a page.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/print/print_pipeline.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <memory>

namespace print_fixture {

// `elements` become the label's ribbonData.
TemplateModel labelOf(double w, double h, qint64 rotation, const QList<EditRibbonBaseModel>& elements = {},
                      const QString& name = QStringLiteral("label"));
// White, with a black square of `corner` pixels in its top-left corner.
QImage cornerPicture(QSize size, QSize corner);
// A Code 128 in the label rectangle `mm` showing "7", or the column "code"
// when `bound`.
EditRibbonBaseModel code128(const QRectF& mm, bool bound, qint64 position = 0, qint64 tag = 0);
EditRibbonBaseModel sheetElement(qint64 position = 0, qint64 tag = 0);
EditRibbonBaseModel serialElement(qint64 position = 0);
// Rows 1..n under the header "code".
std::shared_ptr<print::RowTable> codeRows(int n);
// The same rows as a binding, all selected, with the header row.
ExcelRibbonModel bindingOf(int n);
// The Code 128 a picture shows; "<none>" when zxing reads nothing.
QString decodeCode128(const QImage& picture);

// One code of the dot-grid table: an element of the 60 x 40 mm label, its
// content, what it must read as, and its symbol as the encoder makes it.
struct GridCode {
  const char* name;
  RibbonType kind;  // barcode or qrcode
  qint64 type;      // the element's encoding code
  QString content;
  QString expected;
  QRectF mm;
};
QList<GridCode> gridCodes();
// The element (bars only for linear codes) on a 60 x 40 mm label.
EditRibbonBaseModel gridElement(const GridCode& code);
TemplateModel gridLabel(const GridCode& code);
// The code read back from a page's own pixels: it decodes to the expected
// text, has no grey pixel within two pixels of its ink, and its modules are
// one whole number of pixels each; empty when so, else why not.
QString gridCodeFault(const QImage& page, const GridCode& code);

// Every job's document, in order of arrival.
class RecordingSink : public print::JobSink {
 public:
  platform::PrintJobResult submit(const QByteArray& pdf, const QSizeF&) override;
  QList<QByteArray> documents() const;

 private:
  mutable QMutex mutex_;
  QList<QByteArray> documents_;
};

// A run's failure for a test's message; empty for none.
QString why(const std::optional<print::Failure>& failure);
template <class T>
QString why(const print::Made<T>& made) {
  return made.ok() ? QString() : print::failureLog(made.failure());
}

}  // namespace print_fixture
