// The screen gallery's rows for the account, settings and print-history
// windows: sign-in, the country list, the account settings, the picture
// choice, the e-mail check, contact, the backup and restore notices and the
// date range of the print history, the installer download, the two shared
// notices of the controls, and the password change and account deletion of
// a signed-in user.
#include "app/controls/public_dialog.h"
#include "app/controls/toast.h"
#include "app/pages/auth/account_settings.h"
#include "app/pages/auth/avatar_dialog.h"
#include "app/pages/auth/country_list.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/contact_me/contact_me_dialog.h"
#include "app/pages/print/date_range_picker.h"
#include "app/pages/setting/backup_dialog.h"
#include "app/pages/setting/version_down.h"
#include "screen/gallery_stage.h"

#include <QDir>

namespace screengallery {

namespace {

QWidget* galleryTagged(GalleryStage& s, const char* tag) { return s.layer->openContent(QString::fromLatin1(tag)); }

// A user signed in with a verified e-mail: the account settings then offer
// the password change as well as the deletion.
class GallerySignedInBox : public UserModelBox {
 public:
  GallerySignedInBox() {
    user_ = UserModel::empty();
    user_.id = 5;
    user_.email = QStringLiteral("someone@example.org");
    user_.nickname = QStringLiteral("Ann");
    user_.accessToken = QStringLiteral("T");
    user_.emailVerification = 1;
  }
  UserModel getUserModel() const override { return user_; }
  void updateUserModel(const UserModel& user) override { user_ = user; }
  void deleteUserModel() override { user_ = UserModel::empty(); }

 private:
  UserModel user_;
};

// The account settings of the signed-in user, then a tap on one of its rows;
// the dialog that row opens.
QWidget* galleryFromAccountSettings(GalleryStage& s, const char* rowName, const char* tag) {
  struct SignedIn {
    GallerySignedInBox box;
    UserInfoViewModel vm;  // goes before its box
    explicit SignedIn(NetService& net) : vm(net, box) {}
  };
  auto user = std::make_shared<SignedIn>(s.parts.net);
  s.keep.push_back(user);
  userSettingDialog(user->vm);
  return s.tap(rowName) ? galleryTagged(s, tag) : nullptr;
}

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
         showCountryDialog(*s.user, 0);
         return galleryTagged(s, kCountryDialogTag);
       },
       ""},
      {"account settings",
       [](GalleryStage& s) {
         userSettingDialog(*s.user);
         return galleryTagged(s, kUserSettingDialogTag);
       },
       ""},
      // Signed in with an e-mail to verify, a country and a linked provider:
      // every row's picture shows.
      {"account settings, signed in",
       [](GalleryStage& s) -> QWidget* {
         struct SignedIn {
           GallerySignedInBox box;
           UserInfoViewModel vm;  // goes before its box
           explicit SignedIn(NetService& net) : vm(net, box) {}
         };
         auto user = std::make_shared<SignedIn>(s.parts.net);
         UserModel u = user->box.getUserModel();
         u.emailVerification = 0;
         u.setCountryId = 3;
         u.appleId = QStringLiteral("apple-1");
         user->box.updateUserModel(u);
         user->vm.updateModel(u);
         s.parts.cloud.on("GET", "/api/user/getCountryName/3", ztest::CloudReply::envelope(200, {}, "China"));
         s.keep.push_back(user);
         userSettingDialog(user->vm);
         return galleryTagged(s, kUserSettingDialogTag);
       },
       "countryName", 0.01, true},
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
      {"backup done", [](GalleryStage&) { return backupSuccessDialog(QDir::homePath()); }, "checkFile", 0.01, true},
      {"restore done", [](GalleryStage&) { return recoverSuccessDialog(); }, "checkFile", 0.01, true},
      {"backup and restore",
       [](GalleryStage& s) {
         s.layer->showDialog(new BackupDialog(1000, 600, BackupDialogContext{}));
         return s.newest(LayerEntryKind::dialog);
       },
       "restoreTile", 0.01, true},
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
       "iosAlertAction",
       0.01,
       false,
       {},
       [](QWidget* window) {
         if (QWidget* action = window->findChild<QWidget*>(QStringLiteral("iosAlertAction")))
           QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
       }},
      {"password change",
       [](GalleryStage& s) { return galleryFromAccountSettings(s, "user_changePassword", "user_changePassword"); },
       "passwordDialogBody", 0.01, true},
      // Its OK counts down each second: the label may change between the
      // grab and the render.
      {"account deletion",
       [](GalleryStage& s) { return galleryFromAccountSettings(s, "user_deletedAccount", "user_deletedAccountTitle"); },
       "deactivateDialogBody", 0.02, true},
      {"print-history date range",
       [](GalleryStage& s) {
         s.keep.push_back(std::make_shared<QCoro::Task<std::optional<QList<QDateTime>>>>(print::pickDateRange()));
         return galleryTagged(s, print::kDateRangeTag);
       },
       // Closed by the layer: the waiting task hears a cancel all the same.
       "dateRangeCalendar", 0.01, true},
  };
}

}  // namespace screengallery
