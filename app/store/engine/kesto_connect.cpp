/*
 * Answers an inspector's requests about registered boxes and posts events to it through the
 * attached debug service. registerBox records a box and, for the first one after setService,
 * registers a handler for each action; kcHandler parses the request, passes it to kcRun and wraps
 * the answer or the error as text. All of it works on the one KcState, which refers to boxes
 * weakly, so a box may be gone whenever it is looked up. Changes inside a box are reported only
 * once listBoxes has been asked for, since that is where the subscription is made.
 */
#include "app/store/engine/kesto_connect.h"

#include "app/core/json_reader.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/box.h"

#include <QMetaObject>

namespace kesto {
namespace {
struct KcEntry {
  // Weak, so that being inspected does not keep a box alive.
  std::weak_ptr<BoxBaseImpl> box;
  // Empty until listBoxes first meets the box.
  QMetaObject::Connection subscription;
};

struct KcState {
  // Not owned: it must outlive its use here or be replaced through setService.
  KestoDebugService* service = nullptr;
  bool handlersRegistered = false;
  QHash<QString, KcEntry> boxes;
  QStringList order;  // registration order, for listBoxes
};

KcState& kcState() {
  static KcState state;
  return state;
}

nlohmann::ordered_json kcBytes(const QByteArray& bytes) {
  auto out = nlohmann::ordered_json::array();
  // char may be signed; going through quint8 gives byte 0xFF as 255 and not -1.
  for (char c : bytes) out.push_back(int(quint8(c)));
  return out;
}

QByteArray kcEncode(const BoxBaseImpl& box, const KestoValue& value) {
  RawObjectWriter writer(box.registry());
  writer.write(value);
  return writer.toBytes();
}

// Names must match exactly as registered, with no case folding. Gives null both for an unknown
// name and for a box that has since been destroyed.
std::shared_ptr<BoxBaseImpl> kcBox(const QString& name) {
  auto it = kcState().boxes.constFind(name);
  return it == kcState().boxes.constEnd() ? nullptr : it->box.lock();
}

QCoro::Task<nlohmann::ordered_json> kcRun(ConnectAction action, nlohmann::ordered_json args) {
  KcState& state = kcState();
  switch (action) {
    case ConnectAction::listBoxes: {
      auto names = nlohmann::ordered_json::array();
      for (const QString& name : state.order) {
        // operator[] adds no entry here, because registerBox and unregisterBox change `order` and
        // `boxes` together.
        KcEntry& entry = state.boxes[name];
        std::shared_ptr<BoxBaseImpl> box = entry.box.lock();
        if (!box) continue;
        // Without this test every listing would connect again, and each change would be posted
        // several times.
        if (!entry.subscription) {
          box->checkOpen();
          const QString boxName = name;
          // The handler holds the name and not the box, which would otherwise be kept alive by its
          // own connection. Box and service are looked up anew for each event, so a service
          // attached later receives it.
          entry.subscription = QObject::connect(box->watch(), &ChangeNotifier::event, [boxName](const BoxEvent& e) {
            KcState& s = kcState();
            std::shared_ptr<BoxBaseImpl> b = kcBox(boxName);
            if (!s.service || !b) return;
            InspectorFrame frame{e.key, kcEncode(*b, e.value), false, e.deleted};
            nlohmann::ordered_json payload;
            payload["box"] = boxName.toStdString();
            payload["frame"] = frame.toJson();
            s.service->postEvent(kConnectPrefix + connectEventName(ConnectEvent::boxEvent), payload);
          });
        }
        names.push_back(name.toStdString());
      }
      co_return names;
    }
    case ConnectAction::getBoxFrames: {
      auto frames = nlohmann::ordered_json::array();
      const QString name = QString::fromStdString(args.value("name", std::string()));
      // The shared pointer keeps the box alive while its frames are awaited. An unknown name gives
      // an empty list.
      if (std::shared_ptr<BoxBaseImpl> box = kcBox(name)) {
        for (const InspectorFrame& f : co_await box->getFrames()) frames.push_back(f.toJson());
      }
      co_return frames;
    }
    case ConnectAction::loadValue: {
      const QString name = QString::fromStdString(args.value("name", std::string()));
      std::shared_ptr<BoxBaseImpl> box = kcBox(name);
      if (!box) co_return nlohmann::ordered_json(nullptr);
      const auto& key = args["key"];
      // Integer 5 and string "5" are different keys. A missing key, or one of another type, throws
      // in get<std::string>() and comes back as a failed response.
      const KestoKey k = key.is_number_integer() ? KestoKey(key.get<qint64>())
                                                 : KestoKey(QString::fromStdString(key.get<std::string>()));
      co_return kcBytes(kcEncode(*box, box->get(k)));
    }
  }
  co_return nlohmann::ordered_json(nullptr);
}

KestoServiceHandler kcHandler(ConnectAction action) {
  return [action](QHash<QString, QString> params) -> QCoro::Task<KestoServiceResponse> {
    KestoServiceResponse response;
    try {
      nlohmann::ordered_json args = nlohmann::ordered_json::object();
      if (params.contains(QStringLiteral("args"))) {
        JsonRead read = readJson(params.value("args").toStdString());
        if (!read) {
          response.ok = false;
          response.text = failureText(read.failure());
          co_return response;
        }
        args = std::move(read).value();
      }
      nlohmann::ordered_json answer;
      // A success reads {"result": ...}; for an unknown box, loadValue gives {"result": null},
      // which is not a failure.
      answer["result"] = co_await kcRun(action, std::move(args));
      response.text = QString::fromStdString(answer.dump());
    } catch (...) {
      response.ok = false;
      response.text = describeKestoFailure(std::current_exception());
    }
    co_return response;
  };
}
}  // namespace

// The name becomes part of the method registered with the service, "ext.kesto_ce.listBoxes" for
// example, so changing it breaks inspectors that call it.
QString connectActionName(ConnectAction action) {
  switch (action) {
    case ConnectAction::listBoxes: return QStringLiteral("listBoxes");
    case ConnectAction::getBoxFrames: return QStringLiteral("getBoxFrames");
    case ConnectAction::loadValue: return QStringLiteral("loadValue");
  }
  return {};
}

QString connectEventName(ConnectEvent event) {
  switch (event) {
    case ConnectEvent::boxRegistered: return QStringLiteral("boxRegistered");
    case ConnectEvent::boxUnregistered: return QStringLiteral("boxUnregistered");
    case ConnectEvent::boxEvent: return QStringLiteral("boxEvent");
  }
  return {};
}

QString toString(ConnectAction action) { return QStringLiteral("ConnectAction.") + connectActionName(action); }

QString toString(ConnectEvent event) { return QStringLiteral("ConnectEvent.") + connectEventName(event); }

void KestoConnect::setService(KestoDebugService* service) {
  KcState& state = kcState();
  state.service = service;
  // A new service knows none of the handlers; the next registerBox hands them over.
  state.handlersRegistered = false;
}

void KestoConnect::registerBox(const std::shared_ptr<BoxBaseImpl>& box) {
  KcState& state = kcState();
  // A box opened while no service is attached is not recorded, and attaching one later does not
  // add it.
  if (!state.service) return;
  // A live box keeps its entry; one whose box is gone is replaced below.
  if (kcBox(box->name())) return;
  if (!state.handlersRegistered) {
    state.handlersRegistered = true;
    for (ConnectAction a : {ConnectAction::listBoxes, ConnectAction::getBoxFrames, ConnectAction::loadValue})
      state.service->registerExtension(kConnectPrefix + connectActionName(a), kcHandler(a));
  }
  state.boxes.insert(box->name(), KcEntry{box, {}});
  // A leftover name from a destroyed box would otherwise be listed twice.
  state.order.removeAll(box->name());
  state.order.append(box->name());
  state.service->postEvent(kConnectPrefix + connectEventName(ConnectEvent::boxRegistered),
                           nlohmann::ordered_json{{"name", box->name().toStdString()}});
}

void KestoConnect::unregisterBox(const BoxBaseImpl& box) {
  KcState& state = kcState();
  auto it = state.boxes.find(box.name());
  // Only the recorded box itself may remove the entry. It must still be owned by a shared pointer
  // at this point, since lock() gives null once the last owner is gone.
  if (it == state.boxes.end() || it->box.lock().get() != &box) return;
  QObject::disconnect(it->subscription);
  state.boxes.erase(it);
  state.order.removeAll(box.name());
  if (state.service)
    state.service->postEvent(kConnectPrefix + connectEventName(ConnectEvent::boxUnregistered),
                             nlohmann::ordered_json{{"name", box.name().toStdString()}});
}

}  // namespace kesto
