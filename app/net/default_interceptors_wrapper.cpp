/*
 * Hooks around each exchange: fills in an empty POST, checks the reply's "ret" code and logs
 * failures. Returning a failure from the reply hook rejects the reply, while nullopt lets it
 * through. A refusal code that is known still passes through, so whoever reads the reply must
 * check "ret" too. Refusals go to the shared code stream first, then to the log, then to a toast,
 * and some codes stop early on that path.
 */
#include "app/net/default_interceptors_wrapper.h"

#include "app/core/json_reader.h"
#include "app/core/llog.h"
#include "app/net/code_stream.h"
#include "app/net/net_toast.h"
#include "app/net/network_code.h"

#include <limits>
#include <stdexcept>

// Only a reference to the stream is held, so the stream must outlive this object.
DefaultInterceptorsWrapper::DefaultInterceptorsWrapper(CodeStream& codes, std::function<QString()> tokens)
    : errorCodes(codes), tokenSource(std::move(tokens)) {}

void DefaultInterceptorsWrapper::onRequest(NetRequest& request) {
  if (request.method.toUpper() == "POST" && !request.hasBody()) {
    request.body = QByteArray("{}");
    netSetHeader(request.headers, QStringLiteral("content-type"), QStringLiteral("application/json"));
  }
}

std::optional<NetFailure> DefaultInterceptorsWrapper::onResponse(const NetRequest& request, NetResponse& response) {
  // Other HTTP statuses are not judged here; their bodies are not even parsed.
  if (response.statusCode != 200) return std::nullopt;

  int ret = 0;
  try {
    const NetDecodedBody& decoded = response.json();
    const auto& body = decoded.value;
    // The failure's message says why, for the log beside the fixed toast.
    if (decoded.tooDeep) return NetFailure{NetFailureKind::unknown, QStringLiteral("reply refused: ") + decoded.error};
    if (body.is_discarded())
      return NetFailure{NetFailureKind::unknown, QStringLiteral("reply is not JSON: ") + decoded.error};
    // The order matters: "ret" is looked up only once the body is known to be an object that
    // contains it.
    if (!body.is_object() || !body.contains("ret") || !body["ret"].is_number_integer())
      return NetFailure{NetFailureKind::unknown, QStringLiteral("reply has no integer \"ret\"")};
    const auto wide = body["ret"].get<qint64>();
    // Checked before narrowing, since a value such as 3000000000 fits qint64 but not int and would
    // turn into another code.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
      return NetFailure{NetFailureKind::unknown, QStringLiteral("reply \"ret\" out of range")};
    ret = static_cast<int>(wide);
  } catch (const std::exception&) {
    return NetFailure{NetFailureKind::unknown, QStringLiteral("reply is not JSON")};
  }
  if (ret == 200 || ret == 2018) return std::nullopt;

  // This code is logged but neither published nor shown.
  if (ret == 2009) {
    llog().e(QStringLiteral("net error 2009 !!!!!"));
    return std::nullopt;
  }
  // Published before the filters below, so listeners also get the codes that skip the log or the
  // toast.
  errorCodes.add(ret);
  if (ret == 2021 || ret == 4002) return std::nullopt;

  // Fetched for each refused reply so that the current token is masked in both the address and the
  // body.
  const QString token = tokenSource ? tokenSource() : QString();
  llog().e(QStringLiteral("  ") + netRedactedUrl(request.url, token) + QStringLiteral(" 接口状态码错误: ") +
           netMaskedToken(QString::fromUtf8(response.body), token) + QStringLiteral(" "));
  // These codes are published and logged but raise no toast: 4001 stops here, after its log line.
  if (ret == 500 || ret == 2002 || ret == 4001 || ret == 4004) return std::nullopt;

  try {
    netShowToast(NetworkCodes::messageKey(NetworkCodes::fromCode(ret)));
  } catch (const std::invalid_argument& e) {
    // A code that the lookup rejects by throwing makes the whole reply a failure, though it was
    // already published and logged.
    return NetFailure{NetFailureKind::unknown, QString::fromUtf8(e.what())};
  }
  return std::nullopt;
}

void DefaultInterceptorsWrapper::onError(const NetRequest& request, NetFailure& failure) {
  (void)request;
  llog().e(QStringLiteral("net error :") + failure.message);
}
