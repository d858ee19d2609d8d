/*
 * Turns a SoapCall into an HTTP body and an HTTP result into a parsed document or a classified
 * error. The split between Refused and Failed steers the caller: Session::call tries its other
 * login form only after Refused. Cameras report a bad login either as status 401 or as a SOAP
 * fault, so both are mapped to the same kind.
 */
#include "onvif/soap.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"

#include <algorithm>

namespace mavlix::onvif {
namespace {

using enum SoapError::Kind;

constexpr int unauthorized = 401;

std::unexpected<SoapError> failure(SoapError::Kind kind, std::string message) {
    return std::unexpected{SoapError{kind, std::move(message)}};
}

/// The most specific code and the reason, in the form of SOAP 1.2 or, from older cameras, 1.1.
std::string describe_fault(xml::Node fault) {
    auto code = xml::find_text(fault, "faultcode");
    // Each pass goes one Subcode deeper and overwrites the code, so "ter:NotAuthorized" replaces
    // the general "s:Sender" above it.
    for (auto level = xml::find(fault, "Code"); level; level = xml::find(level, "Subcode"))
        code = xml::find_text(level, "Value");
    // A fault is in one SOAP form or the other, so the lookup for the absent form adds only an
    // empty string.
    const auto reason = xml::find_text(xml::find(fault, "Reason"), "Text") + xml::find_text(fault, "faultstring");
    return loggable(trim(code + ' ' + reason));
}

// Stems are matched in lower case, so "authori" covers both "NotAuthorized" and "Unauthorized".
bool is_about_the_login(std::string_view fault) {
    constexpr std::string_view stems[]{"authori", "authentic", "security"};
    return std::ranges::any_of(stems, [lower = to_lower(fault)](auto stem) { return lower.contains(stem); });
}

}  // namespace

std::string security_header(const CameraLogin& camera, std::string_view nonce, WallTime created) {
    const auto stamp = iso_timestamp(created);
    // The hash takes the raw nonce, not its Base64 form, and the same stamp that is sent as
    // Created. The camera repeats the sum from those fields, so any difference makes it refuse the
    // login.
    const auto proof = digest(Hash::Sha1, std::string{nonce} + stamp + camera.password);
    return fmt::format(R"(<s:Header><wsse:Security xmlns:wsse="{0}wssecurity-secext-1.0.xsd")"
                       R"( xmlns:wsu="{0}wssecurity-utility-1.0.xsd"><wsse:UsernameToken>)"
                       R"(<wsse:Username>{1}</wsse:Username>)"
                       R"(<wsse:Password Type="{0}username-token-profile-1.0#PasswordDigest">{2}</wsse:Password>)"
                       R"(<wsse:Nonce EncodingType="{0}soap-message-security-1.0#Base64Binary">{3}</wsse:Nonce>)"
                       R"(<wsu:Created>{4}</wsu:Created></wsse:UsernameToken></wsse:Security></s:Header>)",
                       "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-", xml::escape(camera.username),
                       base64_encode(proof), base64_encode(nonce), stamp);
}

// The header and the arguments are inserted as they are, so callers must escape any text in them.
// Unprefixed arguments fall into the service's namespace through the xmlns on the operation
// element.
net::TextBody soap_request(const SoapCall& call, std::string_view header) {
    return {fmt::format(R"(application/soap+xml; charset=utf-8; action="{}/{}")", call.service, call.operation),
            fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                        R"(<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope")"
                        R"( xmlns:tt="http://www.onvif.org/ver10/schema">)"
                        R"({0}<s:Body><{1} xmlns="{2}">{3}</{1}></s:Body></s:Envelope>)",
                        header, call.operation, call.service, call.arguments)};
}

SoapResult read_soap_answer(std::string_view operation, const net::HttpResult& answer) {
    if (!answer) return failure(Unreachable, fmt::format("{} failed: {}", operation, answer.error().message));
    if (answer->status == unauthorized) return failure(Refused, fmt::format("{}: 401 Unauthorized", operation));

    auto document = xml::parse(answer->body);
    const auto body = document ? xml::find(*document, "Body") : xml::Node{};
    // Faults are looked for before the status is judged, because they usually arrive with an error
    // status and say more than it does. Unparsable XML leaves the body null, finds no fault and
    // ends as Failed below.
    if (const auto faults = xml::children(body, "Fault"); !faults.empty()) {
        const auto fault = describe_fault(faults.front());
        return failure(is_about_the_login(fault) ? Refused : Failed,
                       fmt::format("{}: ONVIF SOAP Fault: {}", operation, fault));
    }
    if (!answer->ok() || !xml::find(body, fmt::format("{}Response", operation)))
        return failure(Failed, fmt::format("{}: Wrong ONVIF SOAP response (status {})", operation, answer->status));
    return std::move(*document);
}

}  // namespace mavlix::onvif
