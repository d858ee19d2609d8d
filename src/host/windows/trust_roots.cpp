#include "host/trust_roots.h"

namespace mavlix::host {

Result<std::string> public_root_certificates() {
    // One literal for each certificate, since all of them together are longer than a literal may be.
    static constexpr const char* certificates[]{
#include "root_certificates.inc"
    };
    std::string roots;
    for (const char* certificate : certificates) roots += certificate;
    return roots;
}

}  // namespace mavlix::host
