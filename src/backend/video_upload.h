#pragma once

#include "backend/api_client.h"

namespace mavlix::backend {

/// Sends the clip that an upload record names, straight from disk. It takes as long as the line needs, and is given
/// up only when nothing moves.
Task<ApiResult> upload_video(const ApiClient& api, const Json& record);

}  // namespace mavlix::backend
