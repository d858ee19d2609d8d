/*
 * Carries out one HTTP exchange on a libcurl easy handle, driven through a multi handle so that
 * the loop can check its own time limits and an abort between steps. `perform` sets the options
 * and then calls `drive`, during which libcurl calls back for headers, body pieces and file
 * contents on the same thread. A failure found here goes through `give_up` into `error_`, which
 * stops the loop and takes precedence over libcurl's code. Texts and files handed over by pointer
 * must stay in place until the loop is done.
 */
#include "net/http/transfer.h"

#include "base/panic.h"
#include "base/text.h"
#include "base/version.h"
#include "host/environment.h"
#include "host/tcp.h"

#include <algorithm>
#include <utility>

namespace mavlix::net {
namespace {

using enum HttpError::Kind;

// The longest sleep between two checks of the limits, so a timeout can be noticed about this much
// late.
constexpr int stall_check_ms = 200;
constexpr std::size_t most_headers = 256;

HttpError error_of(CURLcode code) {
    switch (code) {
    // Connecting is the one time limit that is handed to libcurl; `drive` keeps the stall and
    // answer limits itself.
    case CURLE_OPERATION_TIMEDOUT: return {Timeout, "timed out while connecting"};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_PEER_FAILED_VERIFICATION: return {Connect, curl_easy_strerror(code)};
    default: return {Exchange, curl_easy_strerror(code)};
    }
}

// libcurl calls this once it has created a socket and before it connects it.
int on_new_socket(void*, curl_socket_t socket, curlsocktype) {
    host::detail::keep_from_children(socket);
    return CURL_SOCKOPT_OK;
}

}  // namespace

Transfer::Transfer(const HttpRequest& request, Origin origin) : request_{request}, origin_{std::move(origin)} {
    // A local static is initialised once per process, even when transfers are constructed on
    // several threads at once.
    static const auto started = curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_.reset(curl_multi_init());
    easy_.reset(curl_easy_init());
    ensure(started == CURLE_OK && multi_ && easy_, "libcurl cannot start");
}

HttpResult Transfer::perform() {
    set_connection();
    set_method_and_body();
    // `set_method_and_body` has already put its own headers on the same list, which goes to
    // libcurl once it is complete.
    for (const auto& [name, value] : request_.headers) add_header(name, value);
    set(CURLOPT_HTTPHEADER, headers_.get());
    set(CURLOPT_HEADERFUNCTION, &receive<&Transfer::on_header>);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &receive<&Transfer::on_body>);
    set(CURLOPT_WRITEDATA, this);

    const auto code = drive();
    // After a callback has given up, libcurl knows only that it was stopped, so the recorded
    // reason goes first.
    if (error_) return std::unexpected{*error_};
    if (code != CURLE_OK) return std::unexpected{error_of(code)};
    // The answer is moved out, so a transfer is good for one `perform`.
    return std::move(response_);
}

void Transfer::abort() {
    // The flag comes first, so that the woken loop finds it set. A wakeup sent while nothing is
    // polling makes the next poll return at once.
    aborted_ = true;
    curl_multi_wakeup(multi_.get());
}

std::optional<std::string> Transfer::redirect_target() const {
    // libcurl is not told to follow redirects, so it reports where it would have gone. The text
    // belongs to the easy handle, and returning it makes a copy.
    const auto* target = info<const char*>(CURLINFO_REDIRECT_URL);
    if (!target) return std::nullopt;
    return target;
}

void Transfer::set_connection() {
    set(CURLOPT_URL, request_.url.c_str());
    set(CURLOPT_USERAGENT, fmt::format("mavlix/{}", app_version()).c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.limits.connect.count()));
    set(CURLOPT_TCP_KEEPALIVE, 1L);
    set(CURLOPT_SOCKOPTFUNCTION, on_new_socket);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_QUICK_EXIT, 1L);  // or an abort would wait for a name lookup that hangs
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Windows would otherwise refuse a good certificate whenever its revocation list is out of reach.
    set(CURLOPT_SSL_OPTIONS, long{CURLSSLOPT_REVOKE_BEST_EFFORT});
    // An empty string also switches off proxies named in environment variables. A proxy on another
    // machine would take a loopback address for its own.
    if (request_.bypass_proxy || origin_.is_loopback()) set(CURLOPT_PROXY, "");
    if (const auto trusted = host::env("SSL_CERT_FILE"); trusted && !trusted->empty())
        set(CURLOPT_CAINFO, trusted->c_str());

    if (const auto& login = request_.digest_login) {
        // Without "only", the first try goes out with an empty body, which cameras reject instead of challenging.
        set(CURLOPT_HTTPAUTH, CURLAUTH_DIGEST | CURLAUTH_ONLY);
        set(CURLOPT_USERNAME, login->username.c_str());
        set(CURLOPT_PASSWORD, login->password.c_str());
    }
}

void Transfer::set_method_and_body() {
    // libcurl keeps the pointer without copying the text, so the request must outlive the
    // exchange. The explicit size lets the text hold null bytes.
    const auto set_text = [this](std::string_view text) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
        set(CURLOPT_POSTFIELDS, text.data());
    };
    if (const auto* body = std::get_if<TextBody>(&request_.body)) {
        set_text(body->text);
        add_header("Content-Type", body->content_type);
    } else if (const auto* parts = std::get_if<MultipartBody>(&request_.body)) {
        set_multipart(*parts);
    } else if (request_.method == "POST" || request_.method == "PUT" || request_.method == "PATCH") {
        set_text("");  // servers insist on a length
        // Otherwise libcurl would label the empty body as a URL-encoded form.
        add_header("Content-Type", "");
    }
    // The custom method below changes only the word that is sent. Without this option libcurl
    // would wait for the body that a HEAD answer announces but never brings.
    if (request_.method == "HEAD") set(CURLOPT_NOBODY, 1L);
    set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    // Otherwise libcurl may announce a larger body with "Expect: 100-continue" and pause for the
    // server's go-ahead.
    add_header("Expect", "");
}

void Transfer::set_multipart(const MultipartBody& parts) {
    form_.reset(curl_mime_init(easy_.get()));
    for (const auto& [name, content, file_name, content_type] : parts) {
        auto* part = curl_mime_addpart(form_.get());
        curl_mime_name(part, name.c_str());
        if (!file_name.empty()) curl_mime_filename(part, file_name.c_str());
        if (!content_type.empty()) curl_mime_type(part, content_type.c_str());
        if (const auto* text = std::get_if<std::string>(&content))
            curl_mime_data(part, text->data(), text->size());
        else
            attach_file(part, std::get<std::filesystem::path>(content));
    }
    set(CURLOPT_MIMEPOST, form_.get());
}

void Transfer::attach_file(curl_mimepart* part, const std::filesystem::path& path) {
    auto file = host::File::open(path, host::File::Mode::Read);
    const auto size = file ? file->size() : std::unexpected{file.error()};
    // Setup carries on after this, but `drive` then finds the error before its first step and
    // sends nothing.
    if (!size) return give_up(Request, "cannot open the file to send: " + size.error().message());
    // A list never moves its elements, so the pointer passed below stays valid while further files
    // are added.
    uploads_.push_back({*this, std::move(*file), *size});
    curl_mime_data_cb(part, static_cast<curl_off_t>(*size), on_upload, nullptr, nullptr, &uploads_.back());
}

/// An empty value sends no header, not even the one that libcurl would add by itself.
void Transfer::add_header(std::string_view name, std::string_view value) {
    const auto line = fmt::format("{}: {}", name, value);
    // A line break inside a value would otherwise begin another header.
    if (std::ranges::any_of(line, is_control)) return give_up(Request, "a header holds a control character");
    headers_.reset(curl_slist_append(headers_.release(), line.c_str()));
}

CURLcode Transfer::drive() {
    curl_multi_add_handle(multi_.get(), easy_.get());
    curl_off_t moved = 0;
    auto last_move = monotonic_now();
    std::optional<Instant> answer_due;
    while (!error_ && !aborted_) {
        int running = 0;
        // When nothing is running any more, the transfer has ended, well or badly, and its result
        // waits to be read after the loop.
        if (curl_multi_perform(multi_.get(), &running) != CURLM_OK || running == 0) break;

        const auto now = monotonic_now();
        const auto sent = info<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
        const auto so_far = sent + info<curl_off_t>(CURLINFO_SIZE_DOWNLOAD_T);
        // `exchange` stores the new total and yields the old one, so a byte moved in either
        // direction restarts the stall clock.
        if (std::exchange(moved, so_far) != so_far) last_move = now;
        // An answer that drips would otherwise restart the stall limit with each byte, for ever.
        const auto to_send = info<curl_off_t>(CURLINFO_CONTENT_LENGTH_UPLOAD_T);
        // The answer clock starts once, when the body is out or a status line arrives, so a slow
        // upload does not use it up. With a limit of 10 s and a start at second 5, the exchange
        // ends at second 15 even if bytes still flow. An unknown upload size is -1, which `sent`
        // never equals; then the status line starts the clock.
        if (const auto limit = request_.limits.answer; limit && !answer_due && (answer_began_ || sent == to_send))
            answer_due = now + *limit;

        if (const auto limit = request_.limits.stall; limit && now - last_move >= *limit)
            give_up(Timeout, fmt::format("timed out: nothing moved for {:g}s", to_seconds(*limit)));
        else if (answer_due && now >= *answer_due)
            give_up(Timeout,
                    fmt::format("timed out: no whole answer within {:g}s", to_seconds(*request_.limits.answer)));
        else
            curl_multi_poll(multi_.get(), nullptr, 0, stall_check_ms, nullptr);
    }
    int more = 0;
    const auto* done = curl_multi_info_read(multi_.get(), &more);
    // No message is there when the loop stopped before libcurl had finished. The result is copied
    // out first, as the message does not survive the removal of the handle.
    const auto code = done ? done->data.result : CURLE_ABORTED_BY_CALLBACK;
    curl_multi_remove_handle(multi_.get(), easy_.get());
    return code;
}

void Transfer::on_header(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        answer_began_ = true;
        // A challenge or an interim answer may have come before this one.
        response_ = {.status = static_cast<int>(info<long>(CURLINFO_RESPONSE_CODE))};
    } else if (response_.headers.size() >= most_headers) {
        // The count is per answer, because each status line empties the list.
        give_up(Exchange, "the answer has too many headers");
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // A line without a colon, such as the blank one that ends the headers, is passed over.
        response_.headers.push_back({std::string{line.substr(0, colon)}, std::string{trim(line.substr(colon + 1))}});
    }
}

void Transfer::on_body(std::string_view piece) {
    // The piece is counted before the test, so one that crosses the limit is neither stored nor
    // passed on.
    received_ += piece.size();
    if (received_ > request_.limits.response_bytes)
        return give_up(Exchange, fmt::format("the answer is larger than {} bytes", request_.limits.response_bytes));
    // The sink sees only the body of a successful answer; an error's body is collected for the
    // caller to read.
    if (!request_.sink || !response_.ok()) {
        // An answer that gives its length is read into one block of that size, not one that doubles past it.
        if (response_.body.empty())
            if (const auto total = info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
                total > 0 && std::cmp_less_equal(total, request_.limits.response_bytes))
                response_.body.reserve(static_cast<std::size_t>(total));
        response_.body += piece;
        return;
    }
    DownloadProgress progress{.status = response_.status, .received = received_, .headers = &response_.headers};
    // libcurl gives -1 when the length is unknown, and `total` is then left unset.
    if (const auto total = info<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T); total >= 0) progress.total = total;
    if (const auto taken = request_.sink(piece, progress); !taken) give_up(Request, taken.error());
}

std::size_t Transfer::on_upload(char* into, std::size_t size, std::size_t count, void* upload) {
    auto& [transfer, file, bytes_left] = *static_cast<Upload*>(upload);
    // Sending stops at the size measured in `attach_file`, so a file that has grown since is sent
    // only up to that length.
    if (bytes_left == 0) return 0;
    const auto read = file.read_some(into, std::min<std::uint64_t>(size * count, bytes_left));
    // An end of file here comes before the announced length is reached, so the body cannot be
    // completed and the exchange has to fail.
    if (read.value_or(0) == 0) {
        transfer.give_up(Request, "cannot read the file to send: " + (read ? "it shrank" : read.error().message()));
        return CURL_READFUNC_ABORT;
    }
    bytes_left -= *read;
    return *read;
}

// This only records the reason. The exchange ends because `drive` tests `error_` before each step
// and `receive` then returns 0, which libcurl takes for a failed write.
void Transfer::give_up(HttpError::Kind kind, std::string message) {
    if (!error_) error_ = {kind, std::move(message)};
}

}  // namespace mavlix::net
