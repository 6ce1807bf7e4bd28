// The screen gallery's rows for the template library: the pop-ups of its
// tool bar (size filter, sort, printer model), each opened by a tap on its
// button of a library panel lying on the gallery page, and its dialogs
// (new custom label, template settings, a new name, the share code, the
// library's own notice, the designer's upload choice and the upload of many).
#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/home_template_widget.h"
#include "app/pages/library/library_dialog.h"
#include "app/pages/library/save_name_dialog.h"
#include "app/pages/library/share_page.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/system_setting_dialog.h"
#include "app/pages/library/upload_multi_dialog.h"
#include "screen/gallery_stage.h"

namespace screengallery {

namespace {

// A library panel on the page, under the layer's entries; its size list
// on the loopback cloud holds three sizes.
HomeTemplateWidget* galleryLibrary(GalleryStage& s) {
  libtest_labeldialog::Json sizes = libtest_labeldialog::Json::array();
  for (auto [w, h] : {std::pair{40, 30}, std::pair{50, 25}, std::pair{60, 40}})
    sizes.push_back({{"width", w}, {"height", h}, {"idString", QStringLiteral("%1x%2").arg(w).arg(h).toStdString()}});
  s.parts.cloud.on("GET", "/api/templateVip/getSizeCategory/P1", ztest::CloudReply::envelope(200, {}, sizes));
  auto* panel = new HomeTemplateWidget(*s.parts.ref, 1400, 800, s.page);
  panel->move(100, 100);
  panel->show();
  s.layer->placeUnderEntries(panel);
  return panel;
}

// Taps a button of the panel; the pop-up that opens.
QWidget* galleryLibraryPopup(GalleryStage& s, QWidget* (*button)(HomeTemplateWidget&)) {
  HomeTemplateWidget* panel = galleryLibrary(s);
  if (!QTest::qWaitForWindowExposed(panel, ::ztest::kWaitMs) || !s.tapOn(button(*panel))) return nullptr;
  return s.newest(LayerEntryKind::attach);
}

}  // namespace

QList<GalleryRow> libraryGalleryRows() {
  return {
      {"library size pop-up on first opening",
       [](GalleryStage& s) -> QWidget* {
         QWidget* popup = galleryLibraryPopup(s, [](HomeTemplateWidget& p) -> QWidget* { return p.sizeButton(); });
         // The chips come once the cloud's sizes are in.
         if (!popup || !QTest::qWaitFor([popup] { return popup->findChild<QWidget*>(QStringLiteral("60x40")); }, 10000))
           return nullptr;
         return popup;
       },
       "QScrollArea", 0.01, true, Qt::white},
      {"library sort pop-up",
       [](GalleryStage& s) { return galleryLibraryPopup(s, [](HomeTemplateWidget& p) { return p.sortButton(); }); },
       ""},
      {"library printer-model pop-up",
       [](GalleryStage& s) {
         return galleryLibraryPopup(s, [](HomeTemplateWidget& p) -> QWidget* { return p.printerButton(); });
       },
       "QScrollArea", 0.01, false, Qt::white},
      {"new custom label",
       [](GalleryStage& s) {
         showNewCustomLabelDialog(*s.parts.ref, {}, {});
         return s.layer->openContent(QString::fromLatin1(kCustomLabelTag));
       },
       kCustomLabelConfirmName, 0.01, true},
      {"template settings",
       [](GalleryStage& s) {
         TemplateModel t = makeTemplateModel(QStringLiteral("Shelf"));
         t.width = 50;
         t.height = 30;
         t.device = QStringLiteral("P1");
         showTemplateSettingsDialog(*s.parts.ref, t, {}, {});
         return s.layer->openContent(QString::fromLatin1(kTemplateSettingsTag));
       },
       "", 0.01, true},
      {"designer's upload choice",
       [](GalleryStage& s) {
         showSystemSettingDialog(s.parts.ref->designerCategory(), {});
         return s.layer->openContent(QString::fromLatin1(kSystemSettingTag));
       },
       ""},
      {"upload of many templates",
       [](GalleryStage& s) {
         showUploadMultiDialog(*s.parts.ref, false);
         return s.newest(LayerEntryKind::dialog);
       },
       ""},
      {"new template name",
       [](GalleryStage& s) {
         TemplateModel t = makeTemplateModel(QStringLiteral("Shelf"));
         showSaveNewNameDialog(new SaveNewNameDialog({}, {}, t, QStringLiteral("eidtor_toolSaveOther")),
                               QStringLiteral("galleryName"));
         return s.layer->openContent(QStringLiteral("galleryName"));
       },
       "OneLineTextField", 0.01, true},
      {"shared templates page",
       [](GalleryStage& s) -> QWidget* {
         // One received template, as an import leaves it in its box.
         TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
         t.name = QStringLiteral("Received label");
         t.localShareID = t.localUUID = QStringLiteral("K8Q2");
         t.updateTimeStamp = 1;
         s.parts.boxes.kesto().addTemplateShareModel(t);
         s.parts.ref->share().reloadData();
         auto* page = new SharePage(*s.parts.ref, 1200, 800, s.page);
         page->setAutoFillBackground(true);
         page->move(100, 100);
         page->resize(1200, 800);
         page->show();
         s.layer->placeUnderEntries(page);
         if (!QTest::qWaitFor([page] { return page->grid()->cellCount() == 1; }, 10000)) return nullptr;
         return page;
       },
       "getTemplate", 0.01, true},
      {"share code",
       [](GalleryStage& s) {
         showShareCodeDialog(QStringLiteral("Shelf label: #K8Q2#"));
         return s.newest(LayerEntryKind::dialog);
       },
       ""},
      {"library notice",
       [](GalleryStage& s) {
         showLibraryDialog(
             QStringLiteral("tips"), QStringLiteral("Delete this template?"),
             {{.key = QStringLiteral("button_cancel"), .background = Qt::white, .border = Qt::gray, .text = Qt::black},
              {.key = QStringLiteral("button_ok"),
               .background = Qt::darkCyan,
               .border = std::nullopt,
               .text = Qt::white}},
             160);
         return s.newest(LayerEntryKind::dialog);
       },
       "button_ok"},
  };
}

}  // namespace screengallery
