#pragma once

#include "base/task.h"
#include "net/http_message.h"

namespace mavlix::net {

/// Makes one exchange; an answer of any status is a success. Only http and https are spoken, and certificates are
/// always checked: against the file that `SSL_CERT_FILE` names, else against the system's store.
/// Cancelling the task breaks the exchange off at once.
Task<HttpResult> fetch(HttpRequest request);

}  // namespace mavlix::net
