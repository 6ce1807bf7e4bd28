#pragma once
// Placeholders: the loading box, the empty box and the missing-picture one.
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

QWidget* loadingBoxWidget(const QString& title = QStringLiteral("loding"), QWidget* parent = nullptr);

struct NullBoxOptions {
  QString imageName;  // empty: the empty-box picture
  QString title = QStringLiteral("tips_nullTemplate");
  std::optional<double> width;  // default 200 units
};
QWidget* nullBoxWidget(const NullBoxOptions& options = {}, QWidget* parent = nullptr);

// The placeholder picture for a missing image, at its natural size.
QWidget* nullImageWidget(QWidget* parent = nullptr);
QString nullImagePath();

// Drawn beneath each element on the board: nothing.
QList<QWidget*> testCenterLine();
