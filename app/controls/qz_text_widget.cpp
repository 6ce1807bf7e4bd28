/*
 * Lays out one row: the caption, then, if asked for, a gap of five units and a notice icon, with a
 * trailing stretch that keeps both at the left. Arguments left unset take their defaults here, in
 * design units, and uiRatio scales them to pixels.
 */
#include "app/controls/qz_text_widget.h"

#include "app/controls/qz_space_widget.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "platform/pictures/picture_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

QString labelWidgetNoticeIconPath() {
  return kIsVellumo ? QStringLiteral(":/assets/icons/notice_blue@2x.png")
                    : QStringLiteral(":/assets/zantro/icons/notice_blue@2x.png");
}

LabelWidget::LabelWidget(const QString& text, LabelWidgetArgs args, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, qRound(uiRatio(args.topPadding.value_or(16))), 0,
                          qRound(uiRatio(args.bottomPadding.value_or(16))));
  row->setSpacing(0);
  caption_ = new TextLocalize(text,
                              {.color = kBlackColor,
                               .fontSize = args.fontSize.value_or(15),
                               .maxLines = 1,
                               .textAlign = Qt::AlignLeft | Qt::AlignVCenter},
                              this);
  caption_->setScaleDownToFit(true);
  row->addWidget(caption_, 0, Qt::AlignVCenter);
  if (args.showRightIcon) {
    row->addWidget(new QZSpaceWidth(5, this));
    icon_ = new QLabel(this);
    const int side = qRound(uiRatio(24));
    // The "@2x" file comes with a pixel ratio of its own; size it for this screen.
    const QPixmap picture = platform::readPictureFilePixmap(labelWidgetNoticeIconPath());
    // A picture that cannot be read leaves the label empty, yet the fixed width and the tooltip
    // below still apply, so the row keeps its shape.
    if (!picture.isNull()) {
      const qreal ratio = icon_->devicePixelRatioF();
      // With a side of 24 pixels on a screen of ratio 2 this makes a picture 48 device pixels
      // wide. Setting the ratio on it afterwards makes it draw 24 wide again, but sharp; without
      // that it would be twice too wide for the label.
      QPixmap sized = picture.scaledToWidth(qRound(side * ratio), Qt::SmoothTransformation);
      sized.setDevicePixelRatio(ratio);
      icon_->setPixmap(sized);
    }
    icon_->setFixedWidth(side);
    new TooltipLocalize(icon_, args.tipsMessage);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
}

LabelWidget* labelWidget(const QString& text, LabelWidgetArgs args, QWidget* parent) {
  return new LabelWidget(text, std::move(args), parent);
}
