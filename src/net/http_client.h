#pragma once

#include "base/task.h"
#include "net/http_message.h"

namespace mavlix::net {

/// Makes one exchange; an answer of any status is a success. Only http and https are spoken, and certificates are
/// always checked: against the file that `SSL_CERT_FILE` names, else against the system's store.
/// Cancelling the task breaks the exchange off at once.
Task<HttpResult> fetch(HttpRequest request);

/// A body as JSON. A large one is read on the pool for blocking work, so as to hold up none of the few threads that
/// serve the station. Whatever its shape, the value may take no more than a few times the body's length: a list of
/// small objects that would take more fails.
Task<Result<Json>> parse_json_body(std::string_view body);

}  // namespace mavlix::net
