// The screen gallery's rows for the editor's own dialogs and lists: the
// column choice of a bound element and its column list, the go-to-row
// pop-up of a bound board's top bar, the resource picker, the picture
// cropper, the font list of the text panels and the question on closing a
// board with unsaved edits.
#include "app/controls/button_widget.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/elements/image/crop_image_dialog.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_ribbon.h"
#include "app/pages/edit/excel/excel_editor.h"
#include "app/pages/edit/excel/excel_row_bar.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "edit_state/edit_state_fixture.h"
#include "screen/gallery_stage.h"
#include "support/cloud_double.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace screengallery {

namespace {

// The binding of a two-column sheet read from a file, as the import hands it on.
ExcelRibbonModel galleryBinding() {
  const QString path = QDir::home().filePath(QStringLiteral("columns.csv"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write("Code,Name\nA1,Tea\nB2,Milk\n");
  f.close();
  ExcelRibbonModel m = ExcelTool::openExcel(path);
  m.firstRowSelected = true;
  m.selectedIndexes = {1, 2};
  return m;
}

QWidget* galleryColumnChoice(GalleryStage& s) {
  ExcelBindRibbonDialog* d = bindRibbonDialog(galleryBinding(), {}, RibbonType::text);
  if (!s.settled()) return nullptr;
  QWidget* frame = d;
  while (frame && !frame->inherits("PublicDialogWidget")) frame = frame->parentWidget();
  return frame;
}

// The top bar of a board whose text is bound to the sheet, on the page.
ExcelRowBar* galleryRowBar(GalleryStage& s) {
  auto sheets = std::make_shared<ExcelEditorSpreadsheet>();
  s.keep.push_back(sheets);
  editorServices().setSpreadsheet(sheets.get());
  s.undo.push_back([] { editorServices().setSpreadsheet(nullptr); });
  EditGlobalScope& global = EditGlobalScope::instance();
  editorBoards(global).addEditorModel(estest::labelTemplate({estest::textAt(1, 1, 10, 4, 0)}));
  OpenBoard* board = editorBoards(global).currentBoard();
  if (!board) return nullptr;
  const ExcelRibbonModel b = galleryBinding();
  EditAllRibbon& list = *board->allRibbon();
  EditRibbonBaseModel sheet =
      ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(b), value(RibbonType::excel), 9);
  list.addNewRibbon({sheet.copyWith({.useOriginalTag = true, .ribbonModelx = excelRibbonModelRunTimeJson(b)})},
                    {.recordAction = false});
  EditAllRibbonExcel::bindExcelToRibbon(list, {0, RibbonType::text, -1, -1}, 0, false, 0);
  auto* bar = qobject_cast<ExcelRowBar*>(sheets->excelTopToolBar(*board));
  if (!bar) return nullptr;
  bar->setParent(s.page);
  bar->move(300, 120);
  bar->show();
  s.layer->placeUnderEntries(bar);
  return bar;
}

// A short page of the font catalog: four fonts not on this computer.
nlohmann::ordered_json galleryFontPage() {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const char* name : {"Harbour Sans", "Quay Serif", "Dock Mono", "Pier Script"})
    rows.push_back({{"id", rows.size() + 1},
                    {"name", name},
                    {"attachmentUrl", "http://127.0.0.1:9/font.gz"},
                    {"image", nullptr},
                    {"isVip", 0},
                    {"fontTypeIdList", {1}}});
  return {{"total", 4}, {"pageCount", 1}, {"rows", rows}};
}

// The font catalog and downloads over the stage's client and store.
struct GalleryFonts {
  FontDataViewModel catalog;
  FontDownViewModel downloads;
  explicit GalleryFonts(GalleryStage& s)
      : catalog(&s.parts.net, &s.box),
        downloads(&catalog, &s.parts.net, &s.box, QDir::home().filePath(QStringLiteral("Font"))) {}
};

}  // namespace

QList<GalleryRow> editorGalleryRows() {
  return {
      {"column choice of a bound element", galleryColumnChoice, "ArrowListButton", 0.01, true},
      {"column list of the column choice",
       [](GalleryStage& s) -> QWidget* {
         QWidget* frame = galleryColumnChoice(s);
         QWidget* list = frame ? frame->findChild<QWidget*>(QStringLiteral("ArrowListButton")) : nullptr;
         if (frame && !list)
           for (QWidget* w : frame->findChildren<QWidget*>())
             if (w->inherits("ArrowListButton")) {
               list = w;
               break;
             }
         return s.tapOn(list) ? s.newest(LayerEntryKind::attach) : nullptr;
       },
       "dropDownRows"},
      {"go-to-row pop-up",
       [](GalleryStage& s) -> QWidget* {
         ExcelRowBar* bar = galleryRowBar(s);
         return bar && s.tapOn(bar->counter()) ? s.newest(LayerEntryKind::attach) : nullptr;
       },
       "", 0.01, true},
      {"unsaved board question",
       [](GalleryStage& s) -> QWidget* {
         // A board with an edit not saved yet, closed as its tab's cross
         // closes it: the question comes first.
         EditGlobalScope& global = EditGlobalScope::instance();
         editorBoards(global).addEditorModel(estest::labelTemplate({estest::textAt(1, 1, 10, 4, 0)}));
         OpenBoard* board = editorBoards(global).currentBoard();
         if (!board || !board->record()) return nullptr;
         board->record()->setDirty(true);
         editorBoards(global).closeBoard(board->id(), std::nullopt, false);
         return s.layer->openContent(QStringLiteral("checkNeedSave"));
       },
       "button_save", 0.01, true},
      {"font list",
       [](GalleryStage& s) -> QWidget* {
         s.parts.cloud.on("POST", "/api/fontVip/getFontList", ztest::CloudReply::envelope(200, {}, galleryFontPage()));
         auto fonts = std::make_shared<GalleryFonts>(s);
         s.keep.push_back(fonts);
         const QString tag = showFontListDialog(s.page->anchor(), {}, {}, 50, 300,
                                                {.catalog = &fonts->catalog, .downloads = &fonts->downloads});
         QWidget* list = s.layer->openContent(tag);
         // The page of the catalog is in before the grab.
         if (!list || !QTest::qWaitFor([&] { return fonts->catalog.entries().size() > 1; }, 10000)) return nullptr;
         return list;
       },
       "", 0.01, true},
      {"resource picker",
       [](GalleryStage& s) {
         showResourceDialog(QStringLiteral("P1"), {});
         return s.layer->openContent(QString::fromLatin1(kResourceDialogTag));
       },
       ""},
      {"picture cropper",
       [](GalleryStage& s) -> QWidget* {
         QImage picture(400, 300, QImage::Format_RGB32);
         picture.fill(QColor(0x33, 0x66, 0x99));
         const QString path = QDir::home().filePath(QStringLiteral("crop.png"));
         if (!picture.save(path)) return nullptr;
         cropImageDialog({.path = path,
                          .compress = false,
                          .effectiveSize = std::nullopt,
                          .onlyOneRatio = std::nullopt,
                          .onOriginal = {},
                          .onFinished = {}});
         return s.layer->openContent(QString::fromLatin1(kCropDialogTag));
       },
       ""},
  };
}

}  // namespace screengallery
