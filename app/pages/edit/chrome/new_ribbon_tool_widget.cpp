#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"

#include "app/controls/image_btn_widget.h"
#include "app/controls/text_localize.h"
#include "app/core/screen_manage.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/editor_boards.h"

#include <QDateTime>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void newAdd(EditorBoard* board, const EditRibbonBaseModel& wrapper) {
  if (board && board->allRibbon()) board->allRibbon()->addNewRibbon({wrapper});
}

}  // namespace

const QStringList& NewRibbonToolWidget::buttonKeys() {
  static const QStringList keys{
      "eidtor_ribbonText",     "eidtor_ribbonBarcode", "eidtor_ribbonQRCode", "eidtor_ribbonImage",
      "eidtor_ribbonMaterial", "eidtor_ribbonFrame",   "eidtor_ribbonTime",   "eidtor_ribbonSerial",
      "eidtor_ribbonLine",     "eidtor_ribbonShape",   "eidtor_ribbonExcel",  "eidtor_ribbonTable"};
  return keys;
}

NewRibbonToolWidget::NewRibbonToolWidget(EditorBoard& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("newRibbonToolWidget"));
  setFixedWidth(qRound(kNewRibbonToolWidth()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The spreadsheet button follows the element list (bound or not).
  if (EditAllRibbon* list = board_.allRibbon())
    connect(list, &EditAllRibbon::changed, this, [this] {
      const int count = board_.allRibbon() && board_.allRibbon()->hasExcel() ? 1 : 0;
      if (count != excelElements_) rebuild();
    });
  rebuild();
}

void NewRibbonToolWidget::rebuild() {
  excelElements_ = board_.allRibbon() && board_.allRibbon()->hasExcel() ? 1 : 0;
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QPointer<NewRibbonToolWidget> self(this);
  for (int i = 0; i < buttonKeys().size(); ++i) {
    column->addSpacing(5);  // logical pixels, not scaled
    const QString& key = buttonKeys()[i];
    QWidget* button = nullptr;
    if (key == QLatin1String("eidtor_ribbonExcel")) {
      if (EditorSpreadsheet* sheet = editorServices().spreadsheet()) button = sheet->excelToolButton(board_);
    }
    if (!button)
      button = new ImageBtnWidget(chromeIcon(key), key, [self, i] {
        if (self) self->run(i);
      });
    button->setObjectName(QStringLiteral("new:") + key);
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

void NewRibbonToolWidget::run(int index) {
  const QString key = buttonKeys().value(index);
  // The record as it is when the button is used.
  const TemplateModel t = board_.getLastState();
  EditorBoard* board = &board_;
  const QPointer<EditorBoard> alive(board);
  const RibbonTransformTool& tool = ribbonTransformTool();
  EditorPictures* pictures = editorServices().pictures();
  if (key == QLatin1String("eidtor_ribbonText")) {
    newAdd(board, makeBaseTextModel(controlsMessage(QStringLiteral("Double_click_to_edit"))));
  } else if (key == QLatin1String("eidtor_ribbonBarcode")) {
    newAdd(board, makeBaseBarcodeModel());
  } else if (key == QLatin1String("eidtor_ribbonQRCode")) {
    newAdd(board, makeBaseQrModel());
  } else if (key == QLatin1String("eidtor_ribbonImage")) {
    if (!pictures) return logMissingService("pictures");
    pictures->imageMaterialDialog(t.localUUID, [alive](const PickedPicture& p) {
      if (!alive || !editorServices().pictures()) return;
      const bool isLocal = !p.path.startsWith(QLatin1String("http"));
      editorServices().pictures()->newImage(*alive, p, isLocal);
    });
  } else if (key == QLatin1String("eidtor_ribbonMaterial")) {
    if (!pictures) return logMissingService("pictures");
    pictures->resourceDialog(t.device, [alive](const PickedPicture& p) {
      ResourceRibbonModel m = makeResourceModel(p.path);
      m.isVip = p.number;
      EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
      w.isVip = p.number;
      newAdd(alive, w);
    });
  } else if (key == QLatin1String("eidtor_ribbonFrame")) {
    if (!pictures) return logMissingService("pictures");
    const double width = t.width;
    pictures->frameDialog(t.device, [alive, width](const PickedPicture& p) {
      const FrameRibbonModel m = makeLabelFrameModel(p.path, width, QSizeF(p.size), p.number);
      EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{m}), value(RibbonType::frame));
      w.isVip = p.number;
      newAdd(alive, w);
    });
  } else if (key == QLatin1String("eidtor_ribbonTime")) {
    TimeRibbonModel m = makeTimeModel();
    m.timestamp = QDateTime::currentSecsSinceEpoch();
    newAdd(board, tool.getRibbonBaseModel(m));
  } else if (key == QLatin1String("eidtor_ribbonSerial")) {
    newAdd(board, tool.getRibbonBaseModel(makeSerialModel()));
  } else if (key == QLatin1String("eidtor_ribbonLine")) {
    newAdd(board, tool.getRibbonBaseModel(makeLineModel()));
  } else if (key == QLatin1String("eidtor_ribbonShape")) {
    newAdd(board, tool.getRibbonBaseModel(makeShapeModel()));
  } else if (key == QLatin1String("eidtor_ribbonExcel")) {
    if (EditorSpreadsheet* sheet = editorServices().spreadsheet()) sheet->showImportExcelDialog(board_);
    else logMissingService("spreadsheet");
  } else if (key == QLatin1String("eidtor_ribbonTable")) {
    newAdd(board, tool.getRibbonBaseModel(makeTableModel()));
  }
}

NewRibbonToolWidget* EditorBoardTool::getNewRibbonToolWidget(EditorBoard& board) {
  return new NewRibbonToolWidget(board);
}
