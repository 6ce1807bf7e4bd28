#pragma once
// Hooks through which a debugging inspector can look into open boxes. They
// do nothing until a debug service is attached; release builds attach none.
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace kesto {

class BoxBaseImpl;

enum class ConnectAction { listBoxes, getBoxFrames, loadValue };
enum class ConnectEvent { boxRegistered, boxUnregistered, boxEvent };
QString connectActionName(ConnectAction action);  // "listBoxes"
QString connectEventName(ConnectEvent event);     // "boxEvent"
QString toString(ConnectAction action);           // "ConnectAction.listBoxes"
QString toString(ConnectEvent event);             // "ConnectEvent.boxEvent"

struct KestoServiceResponse {
  bool ok = true;
  QString text;  // the JSON answer, or the error's text
};
using KestoServiceHandler = std::function<QCoro::Task<KestoServiceResponse>(QHash<QString, QString> params)>;

class KestoDebugService {
 public:
  virtual ~KestoDebugService() = default;
  virtual void registerExtension(const QString& method, KestoServiceHandler handler) = 0;
  virtual void postEvent(const QString& kind, const nlohmann::ordered_json& data) = 0;
};

struct KestoConnect {
  static void setService(KestoDebugService* service);
  static void registerBox(const std::shared_ptr<BoxBaseImpl>& box);
  static void unregisterBox(const BoxBaseImpl& box);
};

inline const QString kConnectPrefix = QStringLiteral("ext.kesto_ce.");

}  // namespace kesto
