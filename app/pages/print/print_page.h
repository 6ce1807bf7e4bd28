#pragma once
// One label page on its way to the printer: drawn by the one renderer at
// one pixel per label dot, mirrored when asked (flattened onto white, kept
// lossless), turned to the paper's feed direction and wrapped in a
// one-page PDF of the label's exact size at the printer model's dpi.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/template_model.h"
#include "app/pages/print/print_failure.h"
#include "app/render/scene_builder.h"
#include "platform/pdf/image_pdf.h"

#include <QImage>
#include <QSizeF>
#include <optional>

class PrinterModelLookup;

namespace print {

inline constexpr double kDefaultDpi = 203;

struct PageFormat {
  platform::PdfPageFormat pdf;  // points
  QSizeF mm;                    // the same page in millimetres
};

// Rotation 90 and 270 (and unknown codes): label width x height; 0 and
// 180: height x width.
PageFormat getPdfPageFormat(const TemplateModel& model);

// The label in print mode, label-sized in dots; null when nothing draws.
QImage renderPage(const TemplateModel& model, const QList<EditRibbonBaseModel>& wrappers,
                  const QRectF& printableRect = {});
// The same from a full scene source, `pixelRatio` pixels per label dot.
QImage renderPage(const render::SceneSource& source, double pixelRatio = 1.0);

// Flipped left to right over white.
QImage mirrorFlattened(const QImage& image);

// 90: as drawn; 0: a quarter turn clockwise; 180: counter-clockwise; 270:
// a half turn; any other code: nothing.
std::optional<QImage> turnForFeed(const QImage& image, qint64 rotation);

// The dpi of the printer model named like the printer; 203 when none
// matches or its dpi is not above 0.
double resolutionFor(const PrinterModelLookup* models, const QString& printerName);

// The page's PDF (`pageNumber` names the page in a failure).
Made<QByteArray> pagePdf(const QImage& page, const PageFormat& format, double dpi, qint64 pageNumber = 0);

}  // namespace print
