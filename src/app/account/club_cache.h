#pragma once

#include "app/account/backend_context.h"

// The station's copy of the club's records and pictures, from which it records while the backend is away.
// Whatever cannot be fetched stays as it was.
namespace mavlix::app {

/// The club's record and logo. `known` is what is stored if the backend does not give the record.
Task<> refresh_club(BackendContext context, Json known);

Task<> refresh_courts(BackendContext context, std::string club_id);

/// The sponsors and their images.
Task<> refresh_sponsors(BackendContext context, std::string club_id);

/// All of the above.
Task<> refresh_club_data(BackendContext context, Json club);

}  // namespace mavlix::app
