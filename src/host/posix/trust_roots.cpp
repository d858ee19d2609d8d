/*
 * Reads the whole bundle anew on each call, from the path in SSL_CERT_FILE or, when that is unset
 * or empty, from a fixed system path.
 */
#include "host/trust_roots.h"

#include "host/environment.h"
#include "host/files.h"

namespace mavlix::host {

Result<std::string> public_root_certificates() {
    auto bundle = env("SSL_CERT_FILE").value_or("");
    if (bundle.empty()) bundle = "/etc/ssl/certs/ca-certificates.crt";
    auto roots = read_file(bundle);
    if (!roots) return fail("cannot read the root certificates in {}: {}", bundle, roots.error().message());
    return std::move(*roots);
}

}  // namespace mavlix::host
