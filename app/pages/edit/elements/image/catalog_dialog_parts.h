#pragma once
// What the three picture catalog dialogs share: the category chip, the
// picture tile (single click selects after the 180 ms window, a double
// click imports), and the bottom bar with Cancel and Import.
#include "app/core/timer_tools.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class AppButton;
class TextLocalize;

inline constexpr int kCatalogTapWindowMs = 180;

// A category chip: as wide as its name at 18 units (130 at least), 40 high,
// a theme-coloured border and name while selected.
class CatalogChip : public QWidget {
  Q_OBJECT
 public:
  CatalogChip(const QString& name, QWidget* parent = nullptr);
  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return selected_; }
  [[nodiscard]] QString name() const { return name_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void measure();
  QString name_;
  bool selected_ = false;
};

struct CatalogTileArgs {
  QString image;  // a web address ("http...") or a file path
  std::function<void()> onSingle;
  std::function<void()> onDouble;
  // The favourite corner: shown when given; onFavourite runs on its tap.
  std::optional<bool> favourite{};
  std::function<void()> onFavourite{};
};

// A white card with corners of 4 showing the picture fitted 4 inside its
// edges, or the missing-picture placeholder when it cannot be loaded.
class CatalogTile : public QWidget {
  Q_OBJECT
 public:
  CatalogTile(CatalogTileArgs args, QWidget* parent = nullptr);
  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return selected_; }
  [[nodiscard]] bool showsPlaceholder() const { return placeholder_; }
  [[nodiscard]] bool isLoaded() const { return loaded_; }
  [[nodiscard]] QWidget* favouriteButton() const { return favourite_; }

 signals:
  void pictureArrived();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setPicture(const QImage& image);

  CatalogTileArgs args_;
  DoubleTap tap_;
  QImage picture_;
  bool selected_ = false;
  bool placeholder_ = false;
  bool loaded_ = false;
  QWidget* favourite_ = nullptr;
};

// The 80-unit bottom bar: Cancel and Import at its right end. Import acts
// only while enabled and is pale otherwise.
class CatalogBottomBar : public QWidget {
  Q_OBJECT
 public:
  CatalogBottomBar(std::function<void()> onCancel, std::function<void()> onImport, QWidget* parent = nullptr);
  void setImportEnabled(bool enabled);
  [[nodiscard]] bool importEnabled() const { return importEnabled_; }
  [[nodiscard]] QWidget* cancelButton() const { return cancel_; }
  [[nodiscard]] QWidget* importButton() const { return import_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<void()> onImport_;
  QWidget* cancel_ = nullptr;
  QWidget* import_ = nullptr;
  bool importEnabled_ = false;
};

// Object names the dialogs' parts carry, for whoever needs to find them.
inline constexpr const char* kCatalogGridName = "catalogGrid";
inline constexpr const char* kCatalogSearchName = "catalogSearch";
inline constexpr const char* kCatalogTagsName = "catalogTags";
