#pragma once
// The template library panel, the main pane of the home page: a tool bar
// (printer-model picker, size filter, search) over a tab strip of the local,
// cloud and public template lists, with the sort and refresh buttons at the
// strip's end (its right end, its left in a right-to-left language). The sort, size and printer pop-ups lie over a
// mask. The panel keeps nothing but the current tab; the filter, the lists and the printer models live in the run's
// view models.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class ContainedTabBarView;
class DropDownBtn;
class SearchSuggestionBar;
class TemplateLibraryScope;

inline constexpr const char* kPrinterDialogTag = "showPrinterDialog";
inline constexpr const char* kSizeDialogTag = "_showFliterSizeDialog";
inline constexpr const char* kSortDialogTag = "showSortDialog";

// A size text with whole numbers as integers and others with one decimal:
// "40.0x30.0" gives "40x30", "40.5x30.0" gives "40.5x30".
QString normalizedSizeText(const QString& size);

class HomeTemplateWidget : public QWidget {
  Q_OBJECT
 public:
  // `width` and `height` in pixels, as the home page frames the panel.
  HomeTemplateWidget(TemplateLibraryScope& ref, double width, double height, QWidget* parent = nullptr);

  // 0 local, 1 cloud, 2 system, anything else all three (in that order).
  void reloadData(int reloadIndex = -1);
  int currentTab() const { return currentTab_; }

  void showFilterSizeDialog();
  void showSortDialog();
  void showPrinterDialog();

  DropDownBtn* printerButton() const { return printerButton_; }
  DropDownBtn* sizeButton() const { return sizeButton_; }
  SearchSuggestionBar* searchBar() const { return search_; }
  ContainedTabBarView* tabs() const { return tabs_; }
  QWidget* sortButton() const { return sortButton_; }
  QWidget* refreshButton() const { return refreshButton_; }
  // Tab label width: 900 design units for the CJK languages, else 1160.
  static double tabsWidth(bool cjk) { return cjk ? 900 : 1160; }

 signals:
  // reloadData ran for the list of that index (0, 1, 2).
  void listReloaded(int index);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QWidget* filterSearchWidget(double height);
  void placeCorner();
  void updateSortImage();
  void updatePrinter();

  TemplateLibraryScope& ref_;
  double width_;
  int currentTab_ = 0;
  DropDownBtn* printerButton_ = nullptr;
  DropDownBtn* sizeButton_ = nullptr;
  SearchSuggestionBar* search_ = nullptr;
  ContainedTabBarView* tabs_ = nullptr;
  QWidget* sortButton_ = nullptr;
  QWidget* refreshButton_ = nullptr;
  QWidget* corner_ = nullptr;
};

// What the home page calls to frame the panel at its size.
QWidget* makeHomeTemplatePanel(TemplateLibraryScope& ref, QSize size, QWidget* parent);
