#pragma once
// Picking, measuring and shrinking pictures before the application keeps a
// copy. A picked file is never written; only a working copy the
// application owns (a record without bytes) is compressed in place.
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The result of picking a picture.
struct ImageToolData {
  double width = 0;  // pixels; 0 when not measured
  double height = 0;
  std::optional<QByteArray> bytes;  // the file's or the compressed content
  QString path;                     // "" when nothing was picked
  QString name;                     // the path's last segment
  bool isCancelled = false;

  // A closed dialog's record; a record of the file at path.
  static ImageToolData cancelled();
  static ImageToolData ofPath(const QString& path, std::optional<QByteArray> bytes = std::nullopt);
  // The same record with isCancelled false.
  [[nodiscard]] ImageToolData copyWith() const;
  // Whether a file exists at path.
  [[nodiscard]] bool hasImage() const;
};

// The file dialog behind filePicker; tests and the host replace it.
class ImageFileChooser {
 public:
  virtual ~ImageFileChooser() = default;
  // One picked file, or none when the dialog was closed.
  virtual QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) = 0;
};

// Installs the chooser (null: none; filePicker then picks nothing).
void setImageFileChooser(std::shared_ptr<ImageFileChooser> chooser);
std::shared_ptr<ImageFileChooser> imageFileChooser();

// The chooser's pick among "jpg", "png" and "jpeg" files.
QCoro::Task<std::optional<QString>> filePicker();

// Why a picture could not be read, compressed or written; the arguments
// each kind takes.
enum class PictureFailure {
  fileNotRead,     // the file, the system's words
  notAPicture,     // the file
  notCompressed,   // the file
  copyNotWritten,  // the file
};
template <class T>
using PictureResult = platform::Result<T, PictureFailure>;
// In English, for the log.
QString failureText(const platform::Failure<PictureFailure>& failure);

namespace ImageTool {

// Bytes above this are compressed (1.5 MiB).
inline constexpr qint64 kCompressAbove = 1572864;

// Picks one picture: a cancelled dialog gives isCancelled and nothing else;
// otherwise the file's bytes and pixel size (0 x 0 when it is no picture).
// An unreadable file is fileNotRead.
QCoro::Task<PictureResult<ImageToolData>> openImageGetData();

// Pixel size of imageFile's content, else data, else the file at path;
// 0 x 0 for nothing given or no picture (an empty path is never opened).
// An unreadable file is fileNotRead.
PictureResult<QSizeF> getImageSize(const QString& path, const std::optional<QByteArray>& data = std::nullopt,
                                   const QString& imageFile = QString());

// A copy of data; a file at its path above 1.5 MiB is compressed to WebP at
// quality 60 (JPEG on white where WebP cannot be written) and the name's
// extension follows the format. Data without bytes is a working copy:
// the result replaces it in its folder under the new extension and the
// copy's path names it. Data with bytes writes nothing. Fails on an
// unreadable file, a file that is no picture or cannot be compressed, and a
// copy that cannot be written.
PictureResult<ImageToolData> compressImage(const ImageToolData& data);

// The file's picture with its longer side at 300 pixels, as JPEG at quality
// 100; notAPicture (after a console line) when it does not decode.
PictureResult<QByteArray> compressImageSize(const QString& filePath);

// The extension (with the dot) that names the picture format of the bytes:
// ".png", ".jpg", ".webp", ...; "" when they hold no picture.
QString pictureExtension(const QByteArray& bytes);

// folder/<SHA-256 of bytes><extension of their format>: the one name our
// copies of outside pictures take. "" when the bytes hold no picture.
QString generatedPicturePath(const QString& folder, const QByteArray& bytes);

// Writes the bytes under generatedPicturePath (kept when it is there with
// these bytes already) and gives that path; "" when the bytes hold no
// picture or the file cannot be written.
QString storePictureCopy(const QString& folder, const QByteArray& bytes);

}  // namespace ImageTool
