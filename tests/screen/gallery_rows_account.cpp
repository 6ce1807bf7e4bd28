// The screen gallery's rows for the account, settings and print-history
// windows: sign-in, the country list, the account settings, the picture
// choice, the e-mail check, contact, the backup and restore notices and the
// date range of the print history, the installer download and the two
// shared notices of the controls.
#include "app/pages/auth/account_settings.h"
#include "app/pages/auth/avatar_dialog.h"
#include "app/pages/auth/country_list.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/contact_me/contact_me_dialog.h"
#include "app/pages/print/date_range_picker.h"
#include "app/controls/toast.h"
#include "app/pages/setting/backup_dialog.h"
#include "app/pages/setting/version_down.h"
#include "screen/gallery_stage.h"

#include <QDir>

namespace screengallery {

namespace {

QWidget* galleryTagged(GalleryStage& s, const char* tag) { return s.layer->openContent(QString::fromLatin1(tag)); }

}  // namespace

QList<GalleryRow> accountGalleryRows() {
  return {
      {"sign-in",
       [](GalleryStage& s) {
         loginDialog(*s.user);
         return galleryTagged(s, kLoginDialogTag);
       },
       "", 0.01, true},
      {"country list",
       [](GalleryStage& s) {
         showContryDialog(*s.user, 0);
         return galleryTagged(s, kContryDialogTag);
       },
       ""},
      {"account settings",
       [](GalleryStage& s) {
         userSettingDialog(*s.user);
         return galleryTagged(s, kUserSettingDialogTag);
       },
       ""},
      {"account picture",
       [](GalleryStage& s) {
         showAvatarDialog(*s.user);
         return galleryTagged(s, kAvatarDialogTag);
       },
       ""},
      {"e-mail check",
       [](GalleryStage& s) {
         emailCheckDialog(*s.user, QStringLiteral("someone@example.org"));
         return galleryTagged(s, kEmailCheckDialogTag);
       },
       ""},
      {"contact",
       [](GalleryStage& s) {
         s.layer->showDialog(new ContactMeDialog);
         return s.newest(LayerEntryKind::dialog);
       },
       ""},
      {"backup done", [](GalleryStage&) { return backupSuccessDialog(QDir::homePath()); }, ""},
      {"restore done", [](GalleryStage&) { return recoverSuccessDialog(); }, ""},
      {"installer download",
       [](GalleryStage& s) {
         s.layer->showDialog(new VersionDownDialog(s.parts.cloud.baseUrl() + QStringLiteral("/zantro-9.9.9.deb")));
         return s.newest(LayerEntryKind::dialog);
       },
       "", 0.05},
      {"notice of the controls",
       [](GalleryStage& s) {
         showCustomDialog();
         return s.newest(LayerEntryKind::dialog);
       },
       ""},
      {"alert of the controls",
       [](GalleryStage& s) {
         // Not on the layer: a route of its own over the page.
         showIOSDialog(s.page, QColor(0x00, 0x7A, 0xFF));
         QWidget* action = s.page->findChild<QWidget*>(QStringLiteral("iosAlertAction"));
         return action ? action->parentWidget() : nullptr;
       },
       "iosAlertAction", 0.01, false, {},
       [](QWidget* window) {
         if (QWidget* action = window->findChild<QWidget*>(QStringLiteral("iosAlertAction")))
           QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
       }},
      {"print-history date range",
       [](GalleryStage& s) {
         s.keep.push_back(std::make_shared<QCoro::Task<std::optional<QList<QDateTime>>>>(print::pickDateRange()));
         return galleryTagged(s, print::kDateRangeTag);
       },
       "dateRangeCalendar", 0.01, true, {},
       // Its own cancel, so that the waiting task hears the answer.
       [](QWidget* window) {
         if (auto* cancel = window->findChild<QWidget*>(QStringLiteral("dateRangeCancel")))
           QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
       }},
  };
}

}  // namespace screengallery
