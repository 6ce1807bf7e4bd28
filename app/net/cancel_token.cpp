/*
 * Sets a one-way flag before signalling, so cancelled() is emitted at most once, even if a slot
 * cancels again.
 */
#include "app/net/cancel_token.h"

void CancelToken::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  Q_EMIT cancelled();
}
