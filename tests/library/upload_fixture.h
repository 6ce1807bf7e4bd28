#pragma once
// Uploads and shares on the loopback double: the cloud client over it, a
// signed-in user 9, printer model "P1", request signing with keys made by
// openssl once per run, and object storage answered by the same double
// (PUT under /pics/). A stored local template with a folder, preview.png
// and two pictures.
#include "app/core/app_settings.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/print/printer_models.h"
#include "app/store/kesto_shell_boxes.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/external_tool.h"

#include <QDir>
#include <QImage>

namespace libtest {

using ztest::CloudDouble;
using ztest::CloudReply;
using OJson = nlohmann::ordered_json;

// The service's public key and the application's private key in the
// settings' one-line Base64 form.
struct UploadSigningKeys {
  QString serverPub, appPriv;
  static const UploadSigningKeys& get() {
    static const UploadSigningKeys keys = make();
    return keys;
  }

 private:
  static QByteArray ssl(const QStringList& args) {
    const ztest::ToolResult r = ztest::runTool("openssl", args);
    if (!r.ok()) qWarning() << "openssl" << args << r.err;
    return r.out;
  }
  static UploadSigningKeys make() {
    QTemporaryDir dir;
    const QString server = dir.filePath("s.pem"), app = dir.filePath("a.pem");
    ssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", server});
    ssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", app});
    UploadSigningKeys k;
    k.serverPub = QString::fromLatin1(ssl({"pkey", "-in", server, "-pubout", "-outform", "DER"}).toBase64());
    k.appPriv = QString::fromLatin1(ssl({"pkcs8", "-topk8", "-nocrypt", "-in", app, "-outform", "DER"}).toBase64());
    return k;
  }
};

inline OJson uploadCredentials(const QString& endpoint) {
  return {{"accessKeyId", "KEYID"},
          {"accessKeySecret", "SECRET-x"},
          {"assumedRoleId", "role"},
          {"bucket", "pics"},
          {"domain", "d"},
          {"endpoint", endpoint.toStdString()},
          {"folder", "tpl/"},
          {"requestId", "r1"},
          {"securityToken", "STOKEN-y"},
          {"expiration", 1767225600000}};
}

inline QByteArray pngOf(QColor colour) {
  QImage img(6, 4, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline EditRibbonBaseModel imageElement(const QString& src, qint64 position) {
  EditRibbonBaseModel w = makeBaseImageModel(0, src, 10, 10);
  w.position = position;
  return w;
}

// Named (not file-local): the tests' lambdas capture it.
struct UploadParts {
  CloudDouble cloud;
  TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  KestoUserModelBox userBox{boxes.kesto()};
  std::unique_ptr<UserInfoViewModel> user;
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  std::unique_ptr<TemplateLibraryScope> ref;
  AppSettings before = AppSettings::instance();

  explicit UploadParts(bool signedIn = true, bool designer = false) {
    AppSettings s = before;
    s.setValue(AppSettings::Key::signAppId, QStringLiteral("0123456789abcdef0123456789abcdef"));
    s.setValue(AppSettings::Key::signServerPublicKey, UploadSigningKeys::get().serverPub);
    s.setValue(AppSettings::Key::signAppPrivateKey, UploadSigningKeys::get().appPriv);
    s.setValue(AppSettings::Key::storageAuthScheme, QStringLiteral("ZS"));
    s.setValue(AppSettings::Key::storageHeaderPrefix, QStringLiteral("x-zs-"));
    s.setValue(AppSettings::Key::allowLoopbackHttp, QStringLiteral("1"));
    AppSettings::setInstance(s);
    if (signedIn) {
      UserModel u = UserModel::empty();
      u.id = 9;
      u.accessToken = QStringLiteral("TOKEN-9");
      u.isDesigner = designer ? 1 : 0;
      userBox.updateUserModel(u);
    }
    user = std::make_unique<UserInfoViewModel>(net, userBox);
    PrinterInfoModel m;
    m.deviceName = QStringLiteral("P1");
    printer.update(m, false);
    ref = std::make_unique<TemplateLibraryScope>(LibraryParts{.user = user.get(), .printer = &printer, .net = &net});
    cloud.on("GET", "/api/share/getAliSTS", CloudReply::envelope(200, "", uploadCredentials(cloud.baseUrl())));
    cloud.on("POST", "/api/templateVip/myTmpl2", CloudReply::envelope(200, "", OJson(501)));
    cloud.on("POST", "/api/templateVip/addSysTmpl", CloudReply::envelope(200, "", OJson(502)));
    cloud.onAnyOther([](const ztest::RecordedRequest& r) {
      return r.method == "PUT" && r.path.startsWith("/pics/") ? CloudReply::raw("", 200) : CloudReply::withStatus(404);
    });
  }
  // Requests still on their way finish before the client goes.
  ~UploadParts() {
    QTest::qWait(300);
    AppSettings::setInstance(before);
  }

  QString folderOf(const TemplateModel& t) const { return QDir(boxes.templateDir()).filePath(t.localDirectoryName); }

  // A template kept in the box, its folder holding preview.png (unless
  // told otherwise) and the named pictures; wrappers as given.
  TemplateModel localTemplate(const QString& name, int index, const QList<EditRibbonBaseModel>& wrappers,
                              bool withPreview = true) {
    TemplateModel t = estest::labelTemplate(wrappers);
    t.name = name;
    t.localDirectoryName = QStringLiteral("%1").arg(index, 40, 16, QLatin1Char('0'));
    if (withPreview) writeFile(folderOf(t) + "/preview.png", pngOf(Qt::blue));
    boxes.kesto().addTemplateModel(t);
    TempBoxes::settle();
    return t;
  }
  // A picture in the template's folder (by index), its absolute path.
  QString picture(int index, const QString& file, QColor colour = Qt::red) {
    const QString path =
        QDir(boxes.templateDir()).filePath(QStringLiteral("%1").arg(index, 40, 16, QLatin1Char('0')) + "/" + file);
    writeFile(path, pngOf(colour));
    return path;
  }

  QList<ztest::RecordedRequest> puts() const {
    QList<ztest::RecordedRequest> out;
    for (const auto& r : cloud.requests())
      if (r.method == "PUT") out << r;
    return out;
  }
  qsizetype credentialRequests() const { return cloud.requestsTo("GET", "/api/share/getAliSTS").size(); }
};

// The centre of a widget in the root's coordinates.
inline QPoint pointIn(QWidget* w, QWidget* root) { return w->mapTo(root, w->rect().center()); }

// The keys of a JSON object in order.
inline QStringList jsonKeys(const OJson& object) {
  QStringList keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
  return keys;
}

// The imageSrc (or "" for other kinds) and type of each element of a
// ribbonData text, in order.
inline QStringList elementSources(const QString& ribbonData) {
  QStringList out;
  for (const OJson& w : OJson::parse(ribbonData.toStdString())) {
    const OJson data = OJson::parse(w["data"].get<std::string>());
    out << (w["type"].get<int>() == 7 ? QString::fromStdString(data["imageSrc"].get<std::string>())
                                      : QStringLiteral("type%1").arg(w["type"].get<int>()));
  }
  return out;
}

}  // namespace libtest
