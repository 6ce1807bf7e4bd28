/*
 * Runs poppler's tools on a file and turns their text or PNG output into facts and pictures a test
 * can compare. A tool that fails gives an empty result (ok false, an empty list or a null image)
 * and no error text. Pictures pass through a temporary folder that is removed on return, after the
 * image has been loaded.
 */
#include "support/pdf_oracle.h"

#include "support/external_tool.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ztest {

PdfFacts pdfFacts(const QString& file) {
  PdfFacts facts;
  // The page range makes pdfinfo print one size line per page, up to page 9999, where it would
  // otherwise give the first page's size alone.
  const ToolResult r = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("9999"), file});
  if (!r.ok()) return facts;
  const QString out = QString::fromUtf8(r.out);
  static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
  // A line such as "Page    1 size: 595.28 x 841.89 pts" yields QSizeF(595.28, 841.89).
  static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                       QRegularExpression::MultilineOption);
  const auto pm = pages.match(out);
  if (!pm.hasMatch()) return facts;
  facts.pages = pm.captured(1).toInt();
  for (auto it = size.globalMatch(out); it.hasNext();) {
    const auto m = it.next();
    facts.pageSizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
  }
  facts.ok = true;
  return facts;
}

QList<PdfImageFacts> pdfImages(const QString& file, bool masks) {
  QList<PdfImageFacts> out;
  const ToolResult r = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
  if (!r.ok()) return out;
  const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
  // The first two lines are the column titles and a dashed rule.
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // page num type width height color comp bpc enc ...
    if (f.size() < 9 || (f[2] != QLatin1String("image") && !masks)) continue;
    // Columns are reordered to fit the struct: page, width and height, enc, color, bpc, type.
    out.append({f[0].toInt(), QSize(f[3].toInt(), f[4].toInt()), f[8], f[5], f[7].toInt(), f[2]});
  }
  return out;
}

QImage pdfPage(const QString& file, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  // With -singlefile pdftoppm adds no page number, so the result is exactly prefix plus ".png".
  const ToolResult r =
      runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                           QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                           QString::number(page), QStringLiteral("-singlefile"), file, prefix});
  if (!r.ok()) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

QImage pdfPageImage(const QString& file, int page) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("img"));
  const ToolResult r =
      runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QString::number(page),
                                            QStringLiteral("-l"), QString::number(page), file, prefix});
  if (!r.ok()) return {};
  // pdfimages numbers its files from 000, so this is the page's first picture. A page without
  // pictures leaves no such file and the image stays null.
  const QImage stored(prefix + QStringLiteral("-000.png"));
  return stored.isNull() ? QImage() : stored.convertToFormat(QImage::Format_RGB32);
}

QString writeBytes(const QString& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir + QLatin1Char('/') + name;
  QFile f(path);
  // A short write counts as failure too, and the caller gets an empty path.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return {};
  return path;
}

}  // namespace ztest
