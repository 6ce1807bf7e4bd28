// Parse time of one JSON object with many keys: the ordered reader of the
// cloud replies and the record layer's reader against an unordered parse of
// the same text (the baseline) and against the ordered map's own parse,
// whose key look-ups make it quadratic. Growth up to 1 M keys should follow
// the baseline's (a ratio near 1).
//
// Then the window's worst stall while the real client fetches and decodes a
// hostile reply (200,000 keys, 1 M elements, deep nesting): the operation as
// it is (records decoded on a worker) against the same reply decoded on the
// UI thread (the baseline). The figure is the counter "worst_stall_ms".
#include "app/core/json_reader.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/record/record.h"
#include "app/net/net_service.h"
#include "app/net/net_service_catalog.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>

namespace {
std::string bjObject(int keys) {
  std::string text = "{\"ret\":200,\"data\":{";
  for (int i = 0; i < keys; ++i) {
    if (i) text += ',';
    text += "\"key" + std::to_string(qint64(i) * 7919 % 1000003) + "\":{\"n\":" + std::to_string(i) + ",\"t\":\"v\"}";
  }
  return text + "}}";
}

void bjCount(benchmark::State& state, const std::string& text) {
  state.counters["keys"] = double(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonOrderedReader(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(readJson(text));
  bjCount(state, text);
}

void BM_JsonUnorderedBaseline(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  bjCount(state, text);
}

// Small values: the cost is in the keys.
std::string bjFlatObject(int keys) {
  std::string text = "{";
  for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(qint64(i) * 7919 % 1000003) + "\":1";
  return text + "}";
}

void BM_RecordReader(benchmark::State& state) {
  const std::string text = bjFlatObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rec::parseJson(text));
  bjCount(state, text);
}

void BM_RecordReaderUnorderedBaseline(benchmark::State& state) {
  const std::string text = bjFlatObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  bjCount(state, text);
}

void BM_JsonOrderedMapParse(benchmark::State& state) {
  const std::string text = bjObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
  bjCount(state, text);
}
// ---- the window's stall on a hostile reply ---------------------------------

// Answers every request with one fixed reply.
class BjReplyServer : public QTcpServer {
 public:
  explicit BjReplyServer(QByteArray body) : body_(std::move(body)) {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
          *request += socket->readAll();
          if (!request->contains("\r\n\r\n")) return;
          request->clear();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
        });
      }
    });
    listen(QHostAddress::LocalHost, 0);
  }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

 private:
  QByteArray body_;
};

QByteArray bjHostileReply(int kind) {
  QByteArray pad;
  if (kind == 0) {
    pad = "{";
    for (int i = 0; i < 200000; ++i) pad += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    pad += "}";
  } else if (kind == 1) {
    pad = "[0";
    for (int i = 1; i < 1000000; ++i) pad += ",0";
    pad += "]";
  } else {
    // Deep, yet within the client's limit: the record layer refuses it.
    pad = QByteArray(400, '[') + QByteArray(400, ']');
    pad = "[" + QByteArray(200000, ' ') + pad + "]";
  }
  return "{\"ret\":200,\"msg\":\"\",\"data\":[],\"pad\":" + pad + "}";
}

// A reply the reader refuses comes back as a bad reply, not a throw.
QCoro::Task<void> bjFetchOnWorker(NetService& net) {
  benchmark::DoNotOptimize(co_await NetServiceTemplate::getCategory(net, QStringLiteral("ZL-200")));
}

QCoro::Task<void> bjFetchOnUiThread(NetService& net) {
  const CloudOutcome<QString> reply = co_await net.get(QStringLiteral("/api/templateVip/getCategory/ZL-200"));
  try {
    benchmark::DoNotOptimize(categoryModelFromJson(reply.value_or(QString())));
  } catch (const std::exception&) {
  }
}

// range(0): 0 200,000 keys, 1 1 M elements, 2 deep; range(1): 1 the
// operation as it is, 0 the baseline decoding on the UI thread.
void BM_HostileReplyStall(benchmark::State& state) {
  BjReplyServer server(bjHostileReply(int(state.range(0))));
  NetService net(server.baseUrl(), {});
  double worstMs = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 worst = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { worst = std::max(worst, sinceTick.restart()); });
    bool done = false;
    auto driver = [&]() -> QCoro::Task<void> {
      if (state.range(1))
        co_await bjFetchOnWorker(net);
      else
        co_await bjFetchOnUiThread(net);
      done = true;
      loop.quit();
    };
    sinceTick.start();
    ticker.start();
    auto running = driver();
    if (!done) loop.exec();
    worst = std::max(worst, sinceTick.elapsed());
    worstMs = std::max(worstMs, double(worst));
  }
  state.counters["worst_stall_ms"] = worstMs;
}
}  // namespace

BENCHMARK(BM_HostileReplyStall)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"kind", "worker"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RecordReaderUnorderedBaseline)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordReader)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonUnorderedBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonOrderedReader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Quadratic: 100k keys would take minutes, so it stops at 10k.
BENCHMARK(BM_JsonOrderedMapParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
