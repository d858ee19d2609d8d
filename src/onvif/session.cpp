/*
 * Sends SOAP calls to one camera and adapts to the login it accepts. A call first goes out in the
 * form that last worked, and a refusal brings one retry in the other form. The WS-Security form
 * depends on clock_lead_, which read_clock sets and send adds to the station's time.
 */
#include "onvif/session.h"

#include "base/crypto.h"
#include "net/http_client.h"

namespace mavlix::onvif {
namespace {

constexpr std::size_t nonce_bytes = 16;

bool is_refusal(const SoapResult& answer) { return !answer && answer.error().kind == SoapError::Kind::Refused; }

std::optional<WallTime> read_utc_time(xml::Node answer) {
    // Looking only under UTCDateTime keeps out the local time, whose parts have the same names.
    // Padding turns month "5" into "05", as the ISO form needs.
    const auto part = [utc = xml::find(answer, "UTCDateTime")](auto name) { return xml::find_text(utc, name); };
    return parse_iso_timestamp(fmt::format("{}-{:0>2}-{:0>2}T{:0>2}:{:0>2}:{:0>2}Z", part("Year"), part("Month"),
                                           part("Day"), part("Hour"), part("Minute"), part("Second")));
}

}  // namespace

Task<SoapResult> Session::call(SoapCall call) {
    const auto usual = token_;
    auto answer = co_await send(call, usual);
    if (!is_refusal(answer)) co_return answer;

    const auto other = usual == Token::None ? Token::WsSecurity : Token::None;
    if (other == Token::WsSecurity) std::ignore = co_await read_clock();  // failing that, our own clock may do
    answer = co_await send(call, other);
    // Switched only after a success, so a wrong password leaves the usual form in place.
    if (answer) token_ = other;
    co_return answer;
}

Task<SoapResult> Session::read_clock() {
    const SoapCall call{device_url(), device_service, "GetSystemDateAndTime"};
    // Sent without a token, since a token would need the very clock that is being asked for.
    auto answer = co_await send(call, Token::None);
    const auto shown = answer ? read_utc_time(*answer) : std::nullopt;
    // Positive when the camera is ahead: 12:05 there and 12:00 here gives five minutes. An
    // unreadable answer resets the lead to zero.
    clock_lead_ = shown ? *shown - wall_now() : 0ms;
    co_return answer;
}

Task<SoapResult> Session::send(const SoapCall& call, Token token) const {
    std::string header;
    if (token == Token::WsSecurity)
        header = security_header(camera_, random_bytes(nonce_bytes), wall_now() + clock_lead_);

    auto request = camera_request(camera_, "POST", call.url);
    request.body = soap_request(call, header);
    co_return read_soap_answer(call.operation, co_await net::fetch(std::move(request)));
}

}  // namespace mavlix::onvif
