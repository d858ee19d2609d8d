#pragma once

#include "app/account/backend_context.h"

// Whether an account may use the service. Every refusal is a sentence for the operator.
namespace mavlix::app {

/// For an operator whose password was right: stores the account, its club's data and the club's shared settings.
/// Stores nothing when it refuses.
Task<Result<>> load_signed_in_account(BackendContext context, std::string email);

/// Brings the stored account up to date, or signs it out and sets `refusal`. A backend that does not answer is no
/// reason to sign out, and keeps the courts waiting for a few seconds at most. Safe to cancel at any point.
Task<> check_account_at_launch(BackendContext context, std::optional<std::string>& refusal);

}  // namespace mavlix::app
