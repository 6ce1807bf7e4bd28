#pragma once
// The open label written to a file: a one-page PDF of the label's exact
// size with the capture drawn at 720 dpi, or a picture (PNG keeps the
// transparent parts, JPG is real JPEG flattened on white). The capture is
// the renderer's, from the board's scene with its editing outlines left
// out; the target comes from a save dialog behind an interface, and the
// file is replaced only once every byte is written.
#include "app/model/template_model.h"
#include "app/pages/print/print_failure.h"
#include "app/render/capture_hooks.h"
#include "app/render/label_scene.h"
#include "platform/pdf/image_pdf.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace print {

inline constexpr double kExportDpi = 720;
inline constexpr double kBoardDpi = 203;  // the renderer's dots

// The template's name without double quotes, then the suffix (".pdf").
QString exportFileName(const QString& templateName, const QString& suffix);
// The export's pixels per board dot: 720 dpi while neither side is above
// 100 mm, else one.
double exportPixelRatio(const QSizeF& labelMm);
// The label's exact size in points, unturned, no margins.
platform::PdfPageFormat exportPageFormat(const QSizeF& labelMm);

// The label cut out of `scene` (edit mode, outlines hidden), rounded
// corners, `pixelRatio` pixels per dot, over `bgColor` when given. Null
// when nothing draws.
QImage captureLabel(render::LabelScene scene, double pixelRatio, std::optional<QColor> bgColor = std::nullopt);

// The capture the PDF export embeds: at the page's dots at 720 dpi while
// the label is up to 100 mm, else at the board's dots.
QImage captureForPdf(const render::LabelScene& scene, const QSizeF& labelMm);
// The capture on one page of `exportPageFormat(labelMm)`, at 720 dpi.
Made<QByteArray> labelPdf(const QImage& capture, const QSizeF& labelMm);
// PNG bytes, or JPEG bytes of the capture flattened onto white.
Made<QByteArray> labelPicture(const QImage& capture, bool jpg);

// Writes through a temporary file next to `path` and renames it over the
// target, so a failed write leaves an existing file as it was. None: written.
std::optional<Failure> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Asks the user where to save; none when they cancelled.
class SaveFileDialog {
 public:
  virtual ~SaveFileDialog() = default;
  virtual QCoro::Task<std::optional<QString>> askSavePath(const QString& suggestedName, const QString& filter) = 0;
};

// The toolkit's save dialog over the active window, starting in the
// documents folder.
class SystemSaveFileDialog final : public SaveFileDialog {
 public:
  QCoro::Task<std::optional<QString>> askSavePath(const QString& suggestedName, const QString& filter) override;
};

enum class ExportOutcome { saved, canceled, nothingCaptured, notWritten };

// What an export needs of the open label.
struct ExportSubject {
  TemplateModel templateModel;  // name and size
  // The board's scene at the moment of the capture (after the hooks ran).
  std::function<std::optional<render::LabelScene>()> scene;
};

class LabelExporter {
 public:
  explicit LabelExporter(std::shared_ptr<SaveFileDialog> dialog = std::make_shared<SystemSaveFileDialog>());
  void setDialog(std::shared_ptr<SaveFileDialog> dialog) { dialog_ = std::move(dialog); }

  // Loading box, save dialog, capture between the hooks, the warning about
  // codes in error (stop: canceled, nothing written), the file, then
  // "tips_saveSuccess"; a file that was not written is reported, never
  // shown as saved.
  QCoro::Task<ExportOutcome> saveAsPDF(ExportSubject subject, CaptureHooks hooks);
  QCoro::Task<ExportOutcome> saveAsImage(ExportSubject subject, bool isJPG, CaptureHooks hooks);

  // Why the last export was not saved; none after a save or a cancel.
  [[nodiscard]] const std::optional<Failure>& lastFailure() const { return failure_; }
  [[nodiscard]] QString lastPath() const { return path_; }

 private:
  QCoro::Task<ExportOutcome> run(ExportSubject subject, QString suffix, QString filter, CaptureHooks hooks,
                                 std::function<std::optional<Made<QByteArray>>(const render::LabelScene&)> make,
                                 double perDot);  // the picture's pixels per label dot

  std::shared_ptr<SaveFileDialog> dialog_;
  std::optional<Failure> failure_;
  QString path_;
};

}  // namespace print
