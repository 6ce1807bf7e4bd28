/*
 * Takes a template to a printable page in steps that a caller chains: render, mirror if wanted,
 * turn for the feed, wrap as PDF. The functions keep no state; the page format and the turn both
 * follow the template's rotation and must agree.
 */
#include "app/pages/print/print_page.h"

#include "app/model/printer_model_lookup.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"

#include <QPainter>
#include <QTransform>

namespace print {

// A label of 50 x 30 mm at rotation 0 gives a page of 30 x 50, matching the quarter turn that
// turnForFeed gives the image.
PageFormat getPdfPageFormat(const TemplateModel& model) {
  const bool across = model.rotation == 0 || model.rotation == 180;
  const QSizeF mm = across ? QSizeF(model.height, model.width) : QSizeF(model.width, model.height);
  return {platform::PdfPageFormat::fromMm(mm.width(), mm.height()), mm};
}

QImage renderPage(const TemplateModel& model, const QList<EditRibbonBaseModel>& wrappers, const QRectF& printableRect) {
  render::SceneSource source;
  source.templateModel = model;
  source.wrappers = wrappers;
  source.printableRect = printableRect;
  return renderPage(source);
}

QImage renderPage(const render::SceneSource& source, double pixelRatio) {
  const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::print);
  render::CaptureOptions options;
  options.pixelRatio = pixelRatio;
  return render::LabelRenderer::capture(scene, render::RenderMode::print, options);
}

QImage mirrorFlattened(const QImage& image) {
  // A new QImage holds undefined pixels and RGB32 has no alpha, so the white fill must come before
  // the drawing.
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image.mirrored(true, false));
  return out;
}

std::optional<QImage> turnForFeed(const QImage& image, qint64 rotation) {
  int degrees = 0;
  switch (rotation) {
    case 90: return image;
    case 0: degrees = 90; break;
    case 180: degrees = -90; break;
    case 270: degrees = 180; break;
    default: return std::nullopt;
  }
  // A quarter turn swaps the image's width and height, as getPdfPageFormat swaps the millimetres
  // for 0 and 180.
  return image.transformed(QTransform().rotate(degrees));
}

double resolutionFor(const PrinterModelLookup* models, const QString& printerName) {
  if (!models) return kDefaultDpi;
  const std::optional<PrinterInfoModel> m = models->getPrinterInfoModel(printerName);
  return m && m->dpi > 0 ? double(m->dpi) : kDefaultDpi;
}

Made<QByteArray> pagePdf(const QImage& page, const PageFormat& format, double dpi, qint64 pageNumber) {
  auto pdf = platform::imagesToPdf(format.pdf, {page}, dpi);
  // The PDF writer's own failure text is kept as detail under the page's failure.
  if (!pdf) return Failure(FailureKind::pageNotMade).atPage(pageNumber).withDetail(failureText(pdf.failure()));
  return std::move(pdf).value();
}

}  // namespace print
