#include "app/pages/edit/board/board_page.h"

#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace board {

QSizeF boardConstraintsFor(const QSizeF& w) {
  return {w.width() - (kNewRibbonToolWidth() + kRibbonToolWidth() + kRibbonLayerToolWidth()),
          w.height() - (kTopToolHeight() + kBottomToolHeight() + kLabelListWidgetHeight())};
}

QList<int> openBoardStackOrder(const QStringList& uuids, const QString& current) {
  QList<int> order;
  for (int i = 0; i < uuids.size(); ++i)
    if (uuids[i] != current) order << i;
  for (int i = 0; i < uuids.size(); ++i)
    if (uuids[i] == current) order << i;
  return order;
}

namespace {
QWidget* area(QWidget* parent, const char* name, const QColor& color) {
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1String(name));
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  w->setPalette(p);
  return w;
}
}  // namespace

BoardPage::BoardPage(BoardDocument* doc, const QSizeF& windowSize, QWidget* parent) : QWidget(parent), doc_(doc) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  top_ = area(this, "topToolArea", Qt::white);
  top_->setFixedHeight(qRound(kTopToolHeight()));
  left_ = area(this, "newRibbonToolArea", Qt::white);
  left_->setFixedWidth(qRound(kNewRibbonToolWidth()));
  area_ = area(this, "boardArea", kColorGreyEBEBEB);
  layer_ = area(this, "layerToolArea", Qt::white);
  layer_->setFixedWidth(qRound(kRibbonLayerToolWidth()));
  panel_ = area(this, "propertyPanelArea", kEditRibbonToolWidgetBg);
  panel_->setFixedWidth(qRound(kRibbonToolWidth()));
  bottom_ = area(this, "bottomBarArea", Qt::white);
  bottom_->setFixedHeight(qRound(kBottomToolHeight()));

  canvas_ = new BoardCanvas(doc, boardConstraintsFor(windowSize), area_);
  connect(canvas_, &BoardCanvas::saveRequested, this, [this] { savePreview(); });

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(left_);
  row->addWidget(area_, 1);
  row->addWidget(layer_);
  row->addWidget(panel_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(top_);
  column->addLayout(row, 1);
  column->addWidget(bottom_);
  area_->installEventFilter(this);
}

void BoardPage::layoutArea() { canvas_->setGeometry(area_->rect()); }

bool BoardPage::eventFilter(QObject* watched, QEvent* e) {
  // The board area is the layout probe: the canvas follows its real size.
  if (watched == area_ && e->type() == QEvent::Resize) layoutArea();
  return QWidget::eventFilter(watched, e);
}

void BoardPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  layoutArea();
  if (!noticeShown_ && doc_ && doc_->templateModel().version < 4) {
    noticeShown_ = true;
    const QPointer<BoardPage> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) showIOSDialog(self, kThemeColor);
    });
  }
}

QCoro::Task<QByteArray> BoardPage::widgetToImg(render::CaptureOptions options) {
  co_return co_await canvas_->widgetToImg(options);
}

QCoro::Task<bool> BoardPage::savePreview() {
  const QPointer<BoardPage> self(this);
  if (!doc_) co_return false;
  doc_->cancelTap();
  canvas_->setSaving(true);
  const QRectF label = doc_->templateModel().getLabelBgRect();
  const QByteArray png = co_await canvas_->widgetToImg({std::nullopt, label, 1.0});
  if (!self || !doc_) co_return false;
  canvas_->setSaving(false);
  if (png.isEmpty()) co_return false;
  QSaveFile file(QDir(doc_->templateFolder()).filePath(QStringLiteral("preview.png")));
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
    qWarning().noquote() << "preview not written:" << file.fileName() << file.errorString();
    co_return false;
  }
  co_return true;
}

}  // namespace board
