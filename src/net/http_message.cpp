/*
 * Looks up headers and turns fields or JSON into request bodies, each paired with the content type
 * that describes its text.
 */
#include "net/http_message.h"

#include "base/encoding.h"
#include "base/text.h"

namespace mavlix::net {

std::optional<std::string> find_header(const Fields& headers, std::string_view name) {
    for (const auto& header : headers)
        if (equals_ignoring_case(header.name, name)) return header.value;
    return std::nullopt;
}

std::string encode_fields(const Fields& fields) {
    std::vector<std::string> items;
    // Name and value are encoded apart, before the separators go in, so that the '=' and '&' added
    // here stay bare.
    for (const auto& [name, value] : fields) items.push_back(percent_encode(name) + '=' + percent_encode(value));
    return join(items, "&");
}

TextBody json_body(const Json& value) { return {"application/json", json_text(value)}; }

TextBody form_body(const Fields& fields) { return {"application/x-www-form-urlencoded", encode_fields(fields)}; }

}  // namespace mavlix::net
