#include "app/pages/print/label_export.h"

#include "app/controls/file_dialog_folder.h"
#include "app/controls/toast.h"
#include "app/core/llog.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/failure_text.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QSaveFile>

namespace print {

QString exportFileName(const QString& templateName, const QString& suffix) {
  QString name = templateName;
  name.remove(QLatin1Char('"'));
  return name + suffix;
}

double exportPixelRatio(const QSizeF& labelMm) {
  // Drawn at the page's own 720 dpi, so the document holds the drawing as
  // it is: codes keep whole-dot modules, nothing is resampled. Larger
  // labels stay at the board's dots (the picture would take too much
  // memory) and are resampled on the page.
  return labelMm.width() > 100 || labelMm.height() > 100 ? 1.0 : kExportDpi / kBoardDpi;
}

platform::PdfPageFormat exportPageFormat(const QSizeF& labelMm) {
  return platform::PdfPageFormat::fromMm(labelMm.width(), labelMm.height());
}

QImage captureLabel(render::LabelScene scene, double pixelRatio, std::optional<QColor> bgColor) {
  // Only the label: no selection frames, band, guides, grid or printable outline.
  scene.overlay.selected.clear();
  scene.overlay.band.reset();
  scene.overlay.alignLines.clear();
  scene.overlay.grid = false;
  scene.overlay.saving = true;
  // An export is a picture of its own resolution: codes take whole pixels
  // of it, not the dots of the printer the board shows.
  scene.printerDots = {};
  render::CaptureOptions options;
  options.bgColor = bgColor;
  options.cropRect = scene.labelRect;
  options.pixelRatio = pixelRatio;
  return render::LabelRenderer::capture(scene, render::RenderMode::edit, options);
}

QImage captureForPdf(const render::LabelScene& scene, const QSizeF& labelMm) {
  // The board's label is whole dots, a part-dot wider than the label: scale
  // it onto the page's whole dots at 720 dpi, so the picture goes in as drawn.
  double ratio = exportPixelRatio(labelMm);
  if (ratio != 1.0 && scene.labelRect.width() > 0)
    ratio = platform::pageDots(labelMm.width(), kExportDpi / 25.4) / scene.labelRect.width();
  return captureLabel(scene, ratio);
}

Made<QByteArray> labelPdf(const QImage& capture, const QSizeF& labelMm) {
  auto pdf = platform::imagesToPdf(exportPageFormat(labelMm), {capture}, kExportDpi);
  if (!pdf) return Failure(FailureKind::pageNotMade).withDetail(failureText(pdf.failure()));
  return std::move(pdf).value();
}

Made<QByteArray> labelPicture(const QImage& capture, bool jpg) {
  if (capture.isNull()) return Failure(FailureKind::pageEmpty);
  QImage picture = capture;
  if (jpg) {
    // JPEG has no alpha: what is clear must come out white, not black.
    QImage flat(capture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, capture);
    picture = flat;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, jpg ? "JPG" : "PNG", jpg ? 95 : -1) || bytes.isEmpty())
    return Failure(FailureKind::pageNotMade).withDetail(QStringLiteral("the picture was not encoded"));
  return bytes;
}

std::optional<Failure> writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    Failure failed = Failure(FailureKind::fileNotWritten).withFile(path).withDetail(file.errorString());
    file.cancelWriting();
    return failed;
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QString>> SystemSaveFileDialog::askSavePath(const QString& suggestedName,
                                                                      const QString& filter) {
  const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                    QDir(fileDialogFolder()).filePath(suggestedName), filter);
  rememberFileDialogChoice(path);
  if (path.isEmpty()) co_return std::nullopt;
  co_return path;
}

LabelExporter::LabelExporter(std::shared_ptr<SaveFileDialog> dialog) : dialog_(std::move(dialog)) {}

namespace {

// None: nothing was captured.
using PageMaker = std::function<std::optional<Made<QByteArray>>(const render::LabelScene&)>;

PageMaker pdfMaker(const QSizeF& mm) {
  return [mm](const render::LabelScene& scene) -> std::optional<Made<QByteArray>> {
    const QImage capture = captureForPdf(scene, mm);
    if (capture.isNull()) return std::nullopt;
    return labelPdf(capture, mm);
  };
}

PageMaker pictureMaker(bool jpg) {
  return [jpg](const render::LabelScene& scene) -> std::optional<Made<QByteArray>> {
    const QImage capture = captureLabel(scene, 1.0, jpg ? std::optional<QColor>(Qt::white) : std::nullopt);
    if (capture.isNull()) return std::nullopt;
    return labelPicture(capture, jpg);
  };
}

}  // namespace

// Plain functions handing on run()'s task: no temporaries live across a
// suspension.
QCoro::Task<ExportOutcome> LabelExporter::saveAsPDF(ExportSubject subject, CaptureHooks hooks) {
  const QSizeF mm = subject.templateModel.getLabelSizeMM();
  PageMaker make = pdfMaker(mm);
  return run(std::move(subject), QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"), std::move(hooks),
             std::move(make), exportPixelRatio(mm));
}

QCoro::Task<ExportOutcome> LabelExporter::saveAsImage(ExportSubject subject, bool isJPG, CaptureHooks hooks) {
  PageMaker make = pictureMaker(isJPG);
  return run(std::move(subject), isJPG ? QStringLiteral(".jpg") : QStringLiteral(".png"),
             isJPG ? QStringLiteral("JPG (*.jpg)") : QStringLiteral("PNG (*.png)"), std::move(hooks), std::move(make),
             1.0);
}

QCoro::Task<ExportOutcome> LabelExporter::run(
    ExportSubject subject, QString suffix, QString filter, CaptureHooks hooks,
    std::function<std::optional<Made<QByteArray>>(const render::LabelScene&)> make, double perDot) {
  failure_.reset();
  path_.clear();
  showLoadingLocalize();
  const std::shared_ptr<SaveFileDialog> dialog = dialog_;
  const QString suggested = exportFileName(subject.templateModel.name, suffix);
  std::optional<QString> path;
  if (dialog) {
    auto asked = dialog->askSavePath(suggested, filter);
    path = co_await std::move(asked);
  }
  if (!path) {
    dismissDialog(QString::fromLatin1(kLoadingTag));
    co_return ExportOutcome::canceled;
  }
  if (hooks.onCaptureStart) hooks.onCaptureStart();
  const std::optional<render::LabelScene> scene = subject.scene ? subject.scene() : std::nullopt;
  const std::optional<Made<QByteArray>> bytes = scene ? make(*scene) : std::nullopt;
  if (hooks.onCaptureDone) hooks.onCaptureDone();
  if (!bytes || !bytes->ok()) {
    // Nothing drawn, or nothing made of it: as for a print, no message.
    dismissDialog(QString::fromLatin1(kLoadingTag));
    failure_ = bytes ? bytes->failure() : Failure(FailureKind::pageEmpty);
    llog().w(QStringLiteral("export: %1").arg(failureLog(*failure_)));
    co_return ExportOutcome::nothingCaptured;
  }
  // Codes that came out wrong are named before the file is written;
  // stopping there writes nothing.
  if (QList<ElementInError> wrong = elementsInError(*scene, {perDot, {}}); !wrong.isEmpty()) {
    dismissDialog(QString::fromLatin1(kLoadingTag));
    auto asked = askGoOnDespiteErrors(std::move(wrong), QStringLiteral("button_ok"));
    if (!co_await std::move(asked)) co_return ExportOutcome::canceled;
    showLoadingLocalize();
  }
  path_ = *path;
  if ((failure_ = writeFileAtomically(*path, bytes->value()))) {
    dismissDialog(QString::fromLatin1(kLoadingTag));
    llog().w(QStringLiteral("export: %1").arg(failureLog(*failure_)));
    showToastLocalize(failureText(*failure_).key);
    co_return ExportOutcome::notWritten;
  }
  dismissDialog(QString::fromLatin1(kLoadingTag));
  showToastLocalize(QStringLiteral("tips_saveSuccess"));
  co_return ExportOutcome::saved;
}

}  // namespace print
