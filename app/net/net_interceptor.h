#pragma once
// Hooks around every exchange of the cloud client, run in the order they were
// added. A response hook may turn a reply into a transport failure.
#include "app/net/net_types.h"

class NetInterceptor {
 public:
  virtual ~NetInterceptor() = default;
  virtual void onRequest(NetRequest& request) { (void)request; }
  virtual std::optional<NetFailure> onResponse(const NetRequest& request, NetResponse& response) {
    (void)request;
    (void)response;
    return std::nullopt;
  }
  virtual void onError(const NetRequest& request, NetFailure& failure) {
    (void)request;
    (void)failure;
  }
};
