#pragma once
// The client's own hooks: an empty POST becomes "{}", rejected result codes
// are published, logged and shown, failures are logged.
#include "app/net/net_interceptor.h"

#include <functional>

class CodeStream;

class DefaultInterceptorsWrapper : public NetInterceptor {
 public:
  // `tokenSource` tells which token to keep out of log lines.
  DefaultInterceptorsWrapper(CodeStream& errorCodes, std::function<QString()> tokenSource);

  void onRequest(NetRequest& request) override;
  std::optional<NetFailure> onResponse(const NetRequest& request, NetResponse& response) override;
  void onError(const NetRequest& request, NetFailure& failure) override;

 private:
  CodeStream& errorCodes;
  std::function<QString()> tokenSource;
};
