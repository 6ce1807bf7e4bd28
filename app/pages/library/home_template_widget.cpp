/*
 * Builds the library panel: a filter row with printer, size and name search, above three tabs of
 * local, cloud and net templates. The controls keep no choice of their own but write it to the
 * scope's filter or printer, whose change signals then refresh the titles and icons. Those signals
 * reload no list here; a control that changes the size, name or sort calls reloadData itself after
 * the filter has been set. The pop-ups go through the shared DialogLayer and are closed by tag,
 * and the size pop-up edits the live filter, so closing it without OK has to bring back the
 * remembered one.
 */
#include "app/pages/library/home_template_widget.h"

#include "app/controls/button_widget.h"
#include "app/controls/contained_tab_bar_view.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/network_image.h"
#include "app/controls/placeholders.h"
#include "app/controls/qz_space_widget.h"
#include "app/controls/rounded_box.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/number_format.h"
#include "app/core/screen_manage.h"
#include "app/l10n/app_lang.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/library/template_name_lists.h"
#include "app/pages/print/printer_models.h"
#include "platform/pictures/picture_file.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Layout sizes need whole pixels, so the scaled value is rounded here; painting uses uiRatio
// unrounded. Each call rounds by itself, so a sum of parts can differ by a pixel from the rounded
// whole.
int libraryPx(double units) { return qRound(uiRatio(units)); }

// The key serves as message key and as the row's object name. The image path has no ":/" in front;
// showSortDialog adds it.
struct SortRow {
  const char* key;
  const char* image;
};
// A row's index is the sort value itself: showSortDialog compares it with the filter's sort and
// hands it to setSort. Reordering the rows would change what each one does, and the loop there
// counts on four rows.
constexpr SortRow kSortRows[] = {
    {"sort_timeDown", "assets/icons/time_down@3x.png"},
    {"sort_timeUp", "assets/icons/time_up@3x.png"},
    {"sort_nameAtoz", "assets/icons/name_atoz@3x.png"},
    {"sort_nameZtoa", "assets/icons/name_ztoa@3x.png"},
};

// A rounded, clickable box that draws its own background, border, optional
// picture and optional text (a message key or a text shown as it is).
class LibraryTapBox : public QWidget {
 public:
  // The clear border has an alpha of zero, which paintEvent takes to mean no outline.
  struct Look {
    QColor background = kWhiteColor;
    QColor border = kClearColor;
    QColor text = kBlackColor;
  };
  // The radius is in design units and is scaled on each paint. WA_Hover makes Qt repaint on enter
  // and leave, which the hover colour needs since paintEvent only reads underMouse().
  LibraryTapBox(double radius, std::function<void()> onTap, QWidget* parent = nullptr)
      : QWidget(parent), radius_(radius), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  void setLook(Look look) {
    look_ = look;
    update();
  }
  const Look& look() const { return look_; }
  // The key is looked up on each paint, not here. Pass false for text that is data, such as a
  // size, so that it is not treated as a message key.
  void setText(QString key, bool translate = true) {
    text_ = std::move(key);
    translate_ = translate;
    update();
  }
  // Having a picture also changes the text: centred over the box without one, left-aligned after
  // the picture with one.
  void setPicture(const QString& resource) {
    picture_ = platform::readPictureFile(resource);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = look_.background;
    // Only a white box turns grey under the mouse, so a chosen row in the theme colour keeps its
    // highlight.
    if (underMouse() && bg == kWhiteColor) bg = kHoverGreyBackgroundColor;
    p.setPen(look_.border.alpha() ? QPen(look_.border, 1) : Qt::NoPen);
    p.setBrush(bg);
    // The half-pixel inset keeps the one-pixel outline inside the widget: at a width of 100 the
    // path runs from 0.5 to 99.5 and the pen covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), uiRatio(radius_), uiRatio(radius_));
    // With a picture the text starts at 20 + 20 + 10 = 50 units.
    double left = uiRatio(20);
    if (!picture_.isNull()) {
      const double side = uiRatio(20);
      p.drawImage(QRectF(left, (height() - side) / 2, side, side), picture_);
      left += side + uiRatio(10);
    }
    // Printer cards set no text and stop here; their picture and name are child widgets laid over
    // the background.
    if (text_.isEmpty()) return;
    p.setPen(look_.text);
    p.setFont(appTextStyle({.fontSize = 14}).font());
    const QString shown = translate_ ? controlsMessage(text_) : text_;
    if (picture_.isNull())
      p.drawText(rect(), Qt::AlignCenter, shown);
    else
      p.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  // A press that is dragged off the box and let go outside does nothing. The callback comes last
  // because sort rows and printer cards dismiss the dialog that holds this box, so no member
  // should be used after it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  double radius_;
  std::function<void()> onTap_;
  Look look_;
  QString text_;
  bool translate_ = true;
  QImage picture_;
};

// A picture button that can change its picture.
class LibraryIconButton : public QWidget {
 public:
  LibraryIconButton(const QString& resource, std::function<void()> onTap, QWidget* parent = nullptr)
      : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setImage(resource);
  }
  // The path is kept beside the decoded picture because image() reports which resource is shown.
  void setImage(const QString& resource) {
    resource_ = resource;
    image_ = platform::readPictureFile(resource);
    update();
  }
  const QString& image() const { return resource_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture fills at most 80 percent of the button and keeps its shape. In a 60 by 30 button
    // the limit is 48 by 24, so a square picture is drawn 24 by 24, centred at an offset of 18 and
    // 3.
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()) * 0.8, Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), image_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
  QString resource_;
  QImage image_;
};

// Takes a path without ":/", unlike LibraryIconButton, which expects it included. If the picture
// can't be read the label stays empty but keeps its size, so the layout doesn't shift.
QWidget* libraryPicture(const QString& resource, double side, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setFixedSize(libraryPx(side), libraryPx(side));
  const QPixmap pm = platform::readPictureFilePixmap(QStringLiteral(":/") + resource);
  if (!pm.isNull()) l->setPixmap(pm.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return l;
}

// The size pop-up: the loading box, the error, the empty box, or the size
// search, the chips and the two buttons.
class SizeFilterPopup : public RoundedBox {
 public:
  // The loading box goes in before load() so that it shows while the sizes are fetched. The task
  // is not awaited: a QCoro task starts at once and runs on after its Task object is dropped. The
  // filter may change before any chip exists, which paintChips allows for.
  SizeFilterPopup(TemplateLibraryScope& ref, std::function<void()> onOk)
      : RoundedBox(kWhiteColor, 10), ref_(ref), onOk_(std::move(onOk)) {
    setFixedSize(libraryPx(450), libraryPx(380));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(libraryPx(10), libraryPx(15), libraryPx(10), libraryPx(15));
    stack_ = new QStackedLayout;
    outer->addLayout(stack_);
    stack_->addWidget(loadingBoxWidget());
    load();
    connect(&ref_.filter(), &TemplateFilterViewModel::changed, this, [this] { paintChips(); });
  }

 private:
  // Fetches the sizes, then picks the page to show. The pop-up can be closed during the wait, so
  // after the co_await no member is touched until self has been checked.
  QCoro::Task<void> load() {
    QPointer<SizeFilterPopup> self(this);
    QStringList sizes;
    QString error;
    try {
      auto asking = getAllTemplateSizeProvider(ref_);
      sizes = co_await asking;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // The error is tested before the empty list, because a failed read leaves the list empty too
    // and would otherwise look like a service without sizes.
    if (!error.isEmpty())
      showOnly(new QLabel(error));
    else if (sizes.isEmpty())
      showOnly(
          nullBoxWidget({.imageName = QString(), .title = QStringLiteral("tips_nullContent"), .width = std::nullopt}));
    else
      showSizes(sizes);
  }

  // The loading box stays in the stack behind the new page; the stack shows one page at a time.
  void showOnly(QWidget* w) {
    stack_->addWidget(w);
    stack_->setCurrentWidget(w);
  }

  // Sizes are normalised before the duplicate check, so spellings that come out as the same text
  // share one chip, placed where the first of them stood.
  void showSizes(const QStringList& raw) {
    QStringList sizes;
    for (const QString& s : raw) {
      const QString n = normalizedSizeText(s);
      if (!sizes.contains(n)) sizes << n;
    }
    sizes_ = sizes;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(libraryPx(8));
    search_ = new TextEditingController(QString(), content);
    SearchSuggestionOptions o;
    o.width = 420;
    o.height = 40;
    o.suggestionsWidth = 400;
    // A pick from the suggestions passes false as second argument, while a chip tap takes
    // selectSize's default; keep the two calls apart when changing either.
    column->addWidget(searchSuggestionBar(
        search_, sizes, [this](const QString& picked) { ref_.filter().selectSize(picked, false); }, o, content));
    column->addWidget(new TextLocalize(QStringLiteral("home_selectSize")));
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(libraryPx(200));
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* chips = new QWidget;
    auto* grid = new QGridLayout(chips);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(libraryPx(8));
    // Four chips and three gaps share the inner width of 430 units (450 less two margins of 10),
    // with 12 units left over at the side. At a scale of 1 that is (430 - 24 - 12) / 4 = 98
    // pixels, and the height becomes 98 / 3.5 = 28.
    const int chipW = (libraryPx(430) - 3 * libraryPx(8) - libraryPx(12)) / 4;
    for (int i = 0; i < sizes.size(); ++i) {
      const QString size = sizes[i];
      auto* chip = new LibraryTapBox(4, [this, size] { ref_.filter().selectSize(size); });
      // paintChips finds the chosen chips by this name, so it must be the same text that
      // selectSize receives.
      chip->setObjectName(size);
      chip->setText(size, false);
      chip->setFixedSize(chipW, qRound(chipW / 3.5));
      chips_ << chip;
      grid->addWidget(chip, i / 4, i % 4);
    }
    // The stretch goes to the row after the last used one, which keeps a few chips at the top
    // instead of spreading them. Nine sizes fill rows 0 to 2, and (9 + 3) / 4 = 3 takes the free
    // space.
    grid->setRowStretch(int(sizes.size() + 3) / 4, 1);
    scroll->setWidget(chips);
    chips->setAutoFillBackground(false);  // after setWidget, which turns it on: the box's white shows
    column->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(libraryPx(10));
    // With no size chosen the tap leaves the filter alone.
    clean_ = new LibraryTapBox(6, [this] {
      if (!ref_.filter().state().sizeList.isEmpty()) ref_.filter().cleanSizeList();
    });
    clean_->setObjectName(QStringLiteral("button_clean"));
    clean_->setText(QStringLiteral("button_clean"));
    // Each button is 225 - 15 = 210 units wide; two of them and the gap of 10 make up the inner
    // width of 430.
    clean_->setFixedSize(libraryPx(450 / 2.0 - 15), libraryPx(40));
    auto* ok = new LibraryTapBox(6, [this] { onOk_(); });
    ok->setObjectName(QStringLiteral("button_ok"));
    ok->setText(QStringLiteral("button_ok"));
    ok->setLook({.background = kThemeColor, .text = kWhiteColor});
    ok->setFixedSize(libraryPx(450 / 2.0 - 15), libraryPx(40));
    buttons->addWidget(clean_);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    showOnly(content);
    // Chips and the clean button have only their default look so far. This call shows sizes
    // already chosen before the pop-up opened, and it needs chips_ and clean_ to be set.
    paintChips();
  }

  // Chosen sizes in the theme colour with white text, the others grey.
  void paintChips() {
    const QStringList chosen = ref_.filter().state().sizeList;
    for (LibraryTapBox* chip : chips_) {
      const bool on = chosen.contains(chip->objectName());
      chip->setLook({.background = on ? kThemeColor : kColorGreyEBEBEB, .text = on ? kWhiteColor : kBlackColor});
    }
    // The button is null until showSizes has run, and a filter change can arrive while the sizes
    // are still loading.
    if (clean_)
      clean_->setLook({.background = chosen.isEmpty() ? kDezirirThemeColor : kThemeColor, .text = kWhiteColor});
  }

  TemplateLibraryScope& ref_;
  std::function<void()> onOk_;
  QStackedLayout* stack_;
  QStringList sizes_;
  // Plain pointers to chips owned by the scroll area's content. The list is filled once per
  // pop-up, as load() runs only from the constructor, so it is never cleared.
  QList<LibraryTapBox*> chips_;
  LibraryTapBox* clean_ = nullptr;
  TextEditingController* search_ = nullptr;
};

}  // namespace

QString normalizedSizeText(const QString& size) {
  const QStringList parts = size.split(u'x');
  QStringList out;
  for (const QString& part : parts) {
    bool ok = false;
    const double v = part.toDouble(&ok);
    out << (ok ? doubleExtension::stringToIntOrDouble(v) : part);
  }
  return out.join(u'x');
}

// The order matters: filterSearchWidget reads width_ and creates the printer and size buttons that
// the handlers connected at the end use, and placeCorner needs the finished corner widget.
HomeTemplateWidget::HomeTemplateWidget(TemplateLibraryScope& ref, double width, double height, QWidget* parent)
    : QWidget(parent), ref_(ref), width_(width) {
  setFixedSize(qRound(width), qRound(height));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(filterSearchWidget(50));

  // Without a language service the tabs get the width meant for the languages where isZRH() is
  // false.
  const bool cjk = ref_.services().lang() && ref_.services().lang()->isZRH();
  TabBarProperties props;
  props.width = width;
  props.tabsWidth = uiRatio(tabsWidth(cjk));
  props.height = uiRatio(50);
  props.alignment = TabBarAlignment::start;
  props.indicatorColor = kThemeColor;
  props.labelFont = appTextStyle({.fontSize = 16, .fontWeight = QFont::Medium}).font();
  // The sort and refresh buttons lie over the strip's right end.
  props.endInset = 2 * libraryPx(60);
  const double listHeight = height - uiRatio(50) - uiRatio(40);
  // This order sets the tab numbers 0 local, 1 cloud and 2 net, on which currentTab_, reloadData
  // and listReloaded rely. The tab titles below must follow it.
  QList<QWidget*> views{localTemplateListWidget(ref_, width), cloudTemplateListWidget(ref_, width),
                        netTemplateListWidget(ref_, width)};
  // A very low panel would give a negative height; at a height of 60 and a scale of 1, 60 - 50 -
  // 40 = -30 becomes 0.
  for (QWidget* v : views) v->setFixedHeight(qMax(0, qRound(listHeight)));
  tabs_ = new ContainedTabBarView(
      // Keys: the strip looks them up as it paints, so a language switch shows.
      {QStringLiteral("home_localTemplate"), QStringLiteral("home_cloudTemplate"), QStringLiteral("home_NetTemplate")},
      props, views,
      [this](int index) {
        qDebug().noquote() << QString::fromUtf8("模板切换 : ") + QString::number(index);
        // Switching tabs only notes the number and reloads nothing; the refresh button uses it to
        // reload just the list in view.
        currentTab_ = index;
      },
      this);
  column->addWidget(tabs_, 1);

  // The sort and refresh buttons at the strip's end.
  auto* corner = new QWidget(this);
  corner_ = corner;
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sortButton_ = new LibraryIconButton(
      QStringLiteral(":/") + ref_.filter().sortImgName(), [this] { showSortDialog(); }, corner);
  sortButton_->setFixedSize(libraryPx(60), libraryPx(30));
  refreshButton_ = new LibraryIconButton(
      QStringLiteral(":/assets/icons/refresh@2x.png"),
      [this] {
        // The net categories are refreshed whichever tab is in view, while only the current tab's
        // list is reloaded.
        ref_.netCategory().refresh();
        reloadData(currentTab_);
      },
      corner);
  refreshButton_->setFixedSize(libraryPx(60), libraryPx(30));
  row->addWidget(sortButton_);
  row->addWidget(refreshButton_);
  // The corner is in no layout of the panel, so it has to take its size from its own row before
  // placeCorner reads it. Raising it keeps it above the tab strip it overlaps.
  corner->adjustSize();
  placeCorner();
  corner->raise();
  // Any filter change updates the sort picture and the size title, including those made from a
  // pop-up or by a printer choice. The lists are left to the code that made the change.
  connect(&ref_.filter(), &TemplateFilterViewModel::changed, this, [this] {
    updateSortImage();
    sizeButton_->titleView()->setText(ref_.filter().title());
  });
  connect(&ref_.services(), &LibraryServices::printerChanged, this, [this] { updatePrinter(); });
}

// Places the corner at the right end of the tab strip, centred in its height, then mirrors it for
// right-to-left languages. With a panel 800 wide, a corner of 120 by 30 and a scale of 1 it sits
// at x = 680, y = 50 + 10 = 60; mirrored, x is 0.
void HomeTemplateWidget::placeCorner() {
  const QRect logical(qRound(width_ - corner_->width()), libraryPx(50) + (libraryPx(50) - corner_->height()) / 2,
                      corner_->width(), corner_->height());
  corner_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
}

void HomeTemplateWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Qt mirrors layouts by itself but not a widget placed by hand, so the corner is placed again.
  // The event can come while the panel is still being built, before corner_ is set.
  if (e->type() == QEvent::LayoutDirectionChange && corner_) placeCorner();
}

QWidget* HomeTemplateWidget::filterSearchWidget(double height) {
  auto* bar = new QWidget(this);
  bar->setFixedSize(qRound(width_), libraryPx(height));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(libraryPx(20), 0, 0, 0);
  row->setSpacing(0);
  auto* picture = new QLabel;
  picture->setFixedSize(libraryPx(25), libraryPx(25));
  // updatePrinter looks the label up by this name inside the printer button.
  picture->setObjectName(QStringLiteral("printerPicture"));
  printerButton_ = dropDownBtn(
      ref_.services().deviceName(), picture, [this] { showPrinterDialog(); }, 35, 10, 45, 240, bar);
  row->addWidget(printerButton_);
  row->addWidget(new QZSpaceWidth(20));
  sizeButton_ = dropDownBtn(
      ref_.filter().title(), libraryPicture(QStringLiteral("assets/icons/template_filter@2x.png"), 20, nullptr),
      [this] { showFilterSizeDialog(); }, 35, 10, 40, 240, bar);
  row->addWidget(sizeButton_);
  row->addWidget(new QZSpaceWidth(20));
  SearchSuggestionOptions o;
  o.showSuggestion = false;
  // Typing alone does not filter: the name reaches the filter on submit, and it must be set before
  // the reload so that the lists are read with it.
  o.onSubmit = [this](const QString& text) {
    ref_.filter().selectName(text);
    reloadData();
  };
  // Clearing the field drops the name filter and reloads at once, without waiting for a submit.
  o.onCleanTap = [this] {
    ref_.filter().selectName(QString());
    reloadData();
  };
  o.width = 270;
  o.height = 35;
  search_ = searchSuggestionBar(
      ref_.filter().searchField(), {}, [](const QString&) {}, o, bar);
  row->addWidget(search_);
  row->addStretch(1);
  // Loads the first printer picture; it can run only once printerButton_ exists.
  updatePrinter();
  return bar;
}

// The name is set even when no printer object is there; in that case the picture stays as it was.
void HomeTemplateWidget::updatePrinter() {
  printerButton_->titleView()->setText(ref_.services().deviceName());
  auto* picture = printerButton_->findChild<QLabel*>(QStringLiteral("printerPicture"));
  if (!picture || !ref_.services().printer()) return;
  const QString image = ref_.services().printer()->getState().deviceImg;
  const QPointer<QLabel> shown(picture);
  // The picture may arrive after the label has gone, hence the guarded pointer in the callback. A
  // null image means there is none to show, and the built-in printer picture takes its place.
  NetworkImageCache::instance().load(image, picture, [shown](const QImage& img) {
    if (!shown) return;
    if (img.isNull())
      shown->setPixmap(platform::readPictureFilePixmap(QStringLiteral(":/assets/icons/null_printer@2x.png")));
    else
      shown->setPixmap(QPixmap::fromImage(img).scaled(shown->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  });
}

// The cast holds because the constructor makes sortButton_ a LibraryIconButton; giving it another
// type would break this without a compile error.
void HomeTemplateWidget::updateSortImage() {
  static_cast<LibraryIconButton*>(sortButton_)->setImage(QStringLiteral(":/") + ref_.filter().sortImgName());
}

// An index from 0 to 2 reloads that list alone, and any other value reloads all three: 1 touches
// only the cloud list, -1 or 3 every list. Each signal goes out as soon as its reload call
// returns.
void HomeTemplateWidget::reloadData(int reloadIndex) {
  const bool all = reloadIndex < 0 || reloadIndex > 2;
  if (all || reloadIndex == 0) {
    ref_.local().reloadData();
    emit listReloaded(0);
  }
  if (all || reloadIndex == 1) {
    ref_.cloud().reloadData();
    emit listReloaded(1);
  }
  if (all || reloadIndex == 2) {
    ref_.netData().reloadData();
    emit listReloaded(2);
  }
}

// Taps in the pop-up change the live filter straight away, so its title follows while the lists
// wait. OK makes the choice the remembered one and reloads; any other way of closing goes back to
// the last remembered filter.
void HomeTemplateWidget::showFilterSizeDialog() {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return;
  // Shared by the OK callback and the closing handler, both of which outlive this function. OK
  // sets it before dismissing, otherwise the closing handler would undo the choice just made.
  auto committed = std::make_shared<bool>(false);
  auto* popup = new SizeFilterPopup(ref_, [this, committed] {
    *committed = true;
    ref_.filter().updateLast();
    DialogLayer::instance()->dismiss(QString::fromLatin1(kSizeDialogTag));
    reloadData();
  });
  const QString tag = layer->showAttach(popup, sizeButton_,
                                        {.tag = QString::fromLatin1(kSizeDialogTag),
                                         .alignment = AttachAlignment::belowCenter,
                                         .shift = QPointF(105, 5),
                                         .animationMs = 100});
  // However it closes without OK (the mask), the remembered filter returns.
  auto* watch = new QObject(popup);
  // The layer reports the closing of its other entries too, hence the tag test. The watcher is a
  // child of the pop-up, so the connection ends with it and repeated openings don't pile up
  // handlers.
  connect(layer, &DialogLayer::entryClosing, watch, [this, tag, committed](const QString& closing) {
    if (closing == tag && !*committed) ref_.filter().useLast();
  });
}

void HomeTemplateWidget::showSortDialog() {
  DialogLayer* layer = DialogLayer::instance();
  if (!layer) return;
  auto* box = new RoundedBox(kWhiteColor, 10);
  double widest = 0;
  const QFont font = appTextStyle({.fontSize = 14}).font();
  for (const SortRow& r : kSortRows)
    widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(controlsMessage(QString::fromLatin1(r.key))));
  // The width follows the longest label in the current language. Of the 165 units added, 50 lie
  // before the text for the picture and its margins, and 115 remain after it.
  box->setFixedSize(qRound(widest + uiRatio(165)), libraryPx(180));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, libraryPx(10), 0, libraryPx(10));
  column->setSpacing(0);
  const qint64 current = ref_.filter().state().sort;
  for (int i = 0; i < 4; ++i) {
    const SortRow& r = kSortRows[i];
    const bool on = current == i;
    auto* row = new LibraryTapBox(0, [this, i, key = QString::fromLatin1(r.key)] {
      llog().d(QString::fromUtf8(" 点击了 ") + key);
      // The sort is set before the reload so that the lists are read in the new order. Dismissing
      // comes last, as it closes the box this row belongs to.
      ref_.filter().setSort(i);
      reloadData();
      DialogLayer::instance()->dismiss(QString::fromLatin1(kSortDialogTag));
    });
    row->setObjectName(QString::fromLatin1(r.key));
    row->setFixedHeight(libraryPx(40));
    row->setLook({.background = on ? kThemeColor : kWhiteColor, .text = on ? kWhiteColor : kBlackColor});
    row->setPicture(QStringLiteral(":/") + QString::fromLatin1(r.image));
    row->setText(QString::fromLatin1(r.key));
    column->addWidget(row);
    // Lines go only between rows, so four rows get three of them.
    if (i < 3) {
      auto* line = new RoundedBox(kColorGreyEBEBEB, 0);
      line->setFixedHeight(1);
      column->addWidget(line);
    }
  }
  layer->showAttach(box, sortButton_,
                    {.tag = QString::fromLatin1(kSortDialogTag),
                     .alignment = AttachAlignment::belowCenter,
                     .shift = QPointF(0, 5),
                     .animationMs = 100});
}

// Does nothing unless the dialog layer, the model list and the printer are all present. The box
// keeps one fixed size while its content changes between loading, error, empty and cards.
void HomeTemplateWidget::showPrinterDialog() {
  DialogLayer* layer = DialogLayer::instance();
  print::PrinterInfoViewModel* models = ref_.services().printerModels();
  if (!layer || !models || !ref_.services().printer()) return;
  auto* box = new RoundedBox(kWhiteColor, 10);
  box->setFixedSize(libraryPx(450), libraryPx(650));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(libraryPx(20), libraryPx(20), libraryPx(20), libraryPx(20));
  column->setSpacing(libraryPx(15));
  SearchSuggestionOptions o;
  o.showSuggestion = false;
  o.width = 350;
  o.height = 35;
  QWidget* search = searchSuggestionBar(
      models->searchField(), {}, [](const QString&) {}, o, box);
  column->addWidget(search, 0, Qt::AlignHCenter);
  auto* stack = new QStackedLayout;
  column->addLayout(stack, 1);
  // What the grid's scroll area gets of the box.
  const QSize room(box->width() - 2 * libraryPx(20),
                   box->height() - 2 * libraryPx(20) - search->sizeHint().height() - libraryPx(15));
  // Replaces the whole page according to the model list's state, at opening and on each change.
  // The room is worked out from the fixed box size because the box has not been laid out when this
  // first runs.
  auto rebuild = [this, models, stack, room] {
    while (stack->count()) {
      QWidget* w = stack->widget(0);
      // The page has to leave the stack here, since deleteLater alone would keep count() above
      // zero and the loop would not end. The delayed delete also lets a widget of the old page
      // finish an event it is still handling.
      stack->removeWidget(w);
      w->deleteLater();
    }
    QWidget* shown = nullptr;
    if (models->status() == print::LoadStatus::loading)
      shown = loadingBoxWidget();
    else if (models->status() == print::LoadStatus::error)
      shown = new QLabel(models->errorText());
    else if (models->published().isEmpty())
      shown =
          nullBoxWidget({.imageName = QString(), .title = QStringLiteral("tips_nullContent"), .width = std::nullopt});
    else {
      auto* scroll = new QScrollArea;
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      auto* cards = new QWidget;
      auto* grid = new QGridLayout(cards);
      grid->setContentsMargins(0, 0, 0, 0);
      const int gap = libraryPx(10);
      grid->setSpacing(gap);
      const QList<PrinterInfoModel> list = models->published();
      // Three cards fill a row; a list taller than the room leaves the
      // vertical scroll bar its width.
      const int rows = int(list.size() + 2) / 3;
      auto cardHeight = [](int width) { return qRound(width / 0.75); };
      int cardW = (room.width() - 2 * gap) / 3;
      // At a scale of 1 the room is 410 wide, so a card is (410 - 20) / 3 = 130 wide and 173 high.
      // With a room height of 560, nine models need 3 * 173 + 20 = 539 and fit; ten need 4 * 173 +
      // 30 = 722, so with a scroll bar of 17 the cards shrink to (410 - 17 - 20) / 3 = 124.
      if (rows * cardHeight(cardW) + (rows - 1) * gap > room.height())
        cardW =
            (room.width() - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll) - 2 * gap) / 3;
      const QString chosen = ref_.services().deviceName();
      for (int i = 0; i < list.size(); ++i) {
        // A copy, because the tap callback keeps the model after this list is gone.
        const PrinterInfoModel m = list[i];
        const bool on = m.deviceName == chosen;
        auto* card = new LibraryTapBox(8, [this, m] {
          llog().d(QString::fromUtf8("选择打印机 点击了 ") + m.toString());
          // The printer is changed first, so whatever reacts to the cleared filter finds the new
          // printer in place. Closing comes last, since this card lies in the dialog.
          ref_.services().printer()->update(m, true);
          ref_.filter().cleanAllData();
          DialogLayer::instance()->dismiss(QString::fromLatin1(kPrinterDialogTag));
        });
        card->setObjectName(m.deviceName);
        // The chosen model is marked by its border, not its background, so that every card stays
        // white and turns grey under the mouse.
        card->setLook({.background = kWhiteColor, .border = on ? kThemeColor : kBoardColor});
        card->setFixedSize(cardW, cardHeight(cardW));
        auto* l = new QVBoxLayout(card);
        auto* picture = new QLabel(card);
        picture->setAlignment(Qt::AlignCenter);
        picture->setFixedSize(cardW - libraryPx(20), cardW - libraryPx(20));
        // Each search change rebuilds the page, so a card can be deleted while its picture is
        // still loading.
        const QPointer<QLabel> shownPicture(picture);
        NetworkImageCache::instance().load(m.deviceImg, picture, [shownPicture](const QImage& img) {
          if (!shownPicture) return;
          if (img.isNull()) {
            llog().e(QString::fromUtf8("加载图片失败    ") + QStringLiteral("no picture"));
            shownPicture->setPixmap(
                platform::readPictureFilePixmap(QStringLiteral(":/assets/icons/null_printer@2x.png")));
          } else {
            shownPicture->setPixmap(
                QPixmap::fromImage(img).scaled(shownPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
          }
        });
        l->addWidget(picture, 0, Qt::AlignHCenter);
        l->addWidget(new TextLocalize(
            QString(), {.notTranslate = QStringLiteral("  ") + m.deviceName, .textAlign = Qt::AlignCenter}, card));
        if (on) {
          auto* mark = libraryPicture(kIsVellumo ? QStringLiteral("assets/icons/select@2x.png")
                                                 : QStringLiteral("assets/zantro/icons/select@2x.png"),
                                      20, card);
          // The mark is outside the card's layout: it sits in the top left corner and is raised
          // above the picture.
          mark->move(0, 0);
          mark->raise();
        }
        grid->addWidget(card, i / 3, i % 3);
      }
      grid->setRowStretch(int(list.size() + 2) / 3, 1);
      scroll->setWidget(cards);
      scroll->viewport()->setAutoFillBackground(false);
      cards->setAutoFillBackground(false);  // after setWidget, which turns it on: the box's white shows
      shown = scroll;
    }
    stack->addWidget(shown);
    stack->setCurrentWidget(shown);
  };
  rebuild();
  // The box is the connection's context, so the rebuilds stop when it is deleted and the captured
  // stack is not used after that.
  connect(models, &print::PrinterInfoViewModel::changed, box, rebuild);
  const QString tag = layer->showAttach(box, printerButton_,
                                        {.tag = QString::fromLatin1(kPrinterDialogTag),
                                         .alignment = AttachAlignment::belowCenter,
                                         .shift = QPointF(105, 5),
                                         .animationMs = 100});
  // However it closes, the printer search starts empty next time.
  auto* watch = new QObject(box);
  // The search field belongs to the model list, which outlives this dialog, so its text would
  // still narrow the list at the next opening.
  connect(layer, &DialogLayer::entryClosing, watch, [models, tag](const QString& closing) {
    if (closing == tag) models->searchField()->clear();
  });
}

QWidget* makeHomeTemplatePanel(TemplateLibraryScope& ref, QSize size, QWidget* parent) {
  // `size` is the home page's centre; the panel fills the room inside the
  // centre frame's margins (30 and 15 units), else its right end (the sort
  // and refresh buttons) lies under the frame's edge.
  const double width = std::max(0.0, size.width() - 2 * uiRatio(30));
  // A centre of 1000 by 700 at a scale of 1 gives a panel of 940 by 670; one smaller than its
  // margins gives 0 instead of a negative size.
  const double height = std::max(0.0, size.height() - 2 * uiRatio(15));
  return new HomeTemplateWidget(ref, width, height, parent);
}
