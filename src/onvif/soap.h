#pragma once

#include "onvif/camera_login.h"
#include "onvif/xml.h"

#include <expected>
#include <string>
#include <string_view>

// SOAP 1.2 as cameras speak it: texts in, texts out.
namespace mavlix::onvif {

struct SoapCall {
    std::string url;
    std::string_view service;  ///< its namespace
    std::string_view operation;
    std::string arguments;  ///< XML, in which the prefix "tt" stands for the ONVIF schema
};

struct SoapError {
    enum class Kind {
        Unreachable,  ///< no answer
        Refused,      ///< the camera does not accept the login, or not in this form
        Failed,       ///< any other fault, or an answer that makes no sense
    };

    Kind kind;

    /// Callers tell a camera that answered from one that did not by the words in it: see `is_onvif_auth_failure`.
    std::string message;
};

using SoapResult = std::expected<xml::Document, SoapError>;

/// The WS-Security header that proves the password without showing it.
std::string security_header(const CameraLogin& camera, std::string_view nonce, WallTime created);

net::TextBody soap_request(const SoapCall& call, std::string_view header);

/// The document, if it holds the response to `operation`.
SoapResult read_soap_answer(std::string_view operation, const net::HttpResult& answer);

}  // namespace mavlix::onvif
