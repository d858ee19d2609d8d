#pragma once

#include "backend/api_client.h"

namespace mavlix::backend {

inline constexpr auto sign_up_failure_text = "Could not create the account. Check the details and try again.";

/// Who the identity service says the operator is.
struct Identity {
    std::string email;
    std::string local_id;
};

/// The service that knows the accounts' passwords. Every failure is a sentence for the operator.
class IdentityClient {
public:
    /// Asks the backend for the service's key.
    static Task<Result<IdentityClient>> connect(const ApiClient& api, std::string base_url, bool production);

    IdentityClient(std::string_view base_url, std::string key);

    Task<Result<Identity>> sign_in(std::string_view email, std::string_view password) const;
    Task<Result<Identity>> sign_up(std::string_view email, std::string_view password) const;
    Task<Result<>> send_password_reset(std::string_view email) const;

    /// What an `operation` such as "signInWithPassword" asks.
    net::HttpRequest request_for(std::string_view operation, const Json& body) const;

private:
    using Explain = std::string_view (*)(std::string_view error);

    Task<Result<Identity>> authenticate(std::string_view operation, std::string_view email, std::string_view password,
                                        Explain explain) const;
    Task<Result<Json>> request(std::string_view operation, Json body, Explain explain) const;

    std::string base_url_;
    std::string key_;
};

/// What to tell the operator of an error message such as "WEAK_PASSWORD : Password should be...".
std::string_view map_sign_in_error(std::string_view error);
std::string_view map_sign_up_error(std::string_view error);

}  // namespace mavlix::backend
