#pragma once
// The avatar dialog of the account settings and the preparation of a picked
// picture for the upload.
#include <qcoro/qcorotask.h>
#include <QString>

struct ImageToolData;
class UserInfoViewModel;

inline constexpr const char* kAvatarDialogTag = "user_changeUserImage";

// The picked picture as the file to upload, written into the cache folder
// under a fresh UUID: first compressed (above 1.5 MiB), named with the
// extension of the format its bytes now hold; a PNG is the result as it is,
// any other picture is scaled to a longer side of 300 pixels into a second
// file (JPEG, ".jpg"). "" when nothing was picked, a file cannot be written
// or the picture does not decode for scaling.
QString avatarUploadFile(const ImageToolData& picked, const QString& cacheFolder);

// One pick through the image chooser, prepared as above; "" when the pick
// was cancelled or failed.
QCoro::Task<QString> chooseAvatarImage(QString cacheFolder);

void showAvatarDialog(UserInfoViewModel& vm);
