#pragma once
// What the picture catalog dialogs read from outside the editor: the
// selected printer model, the signed-in user and the sign-in dialog. The
// composition root fills it once; until then the catalogs ask with an empty
// model name as a signed-out, non-designer user.
#include <QString>
#include <functional>

class KestoManager;
class NetService;

struct PictureCatalogAccess {
  NetService* net = nullptr;              // the application's client when not given
  KestoManager* boxes = nullptr;          // the application's store when not given
  std::function<QString()> deviceName{};  // the selected printer model's whole name
  std::function<bool()> isDesigner{};
  std::function<bool()> hasLogin{};
  std::function<void()> askSignIn{};  // the sign-in dialog with its notice
};

PictureCatalogAccess& pictureCatalogAccess();
