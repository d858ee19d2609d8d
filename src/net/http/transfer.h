#pragma once

#include "host/file.h"
#include "net/http/origin.h"
#include "net/http_message.h"

#include <curl/curl.h>

#include <atomic>
#include <list>
#include <memory>

namespace mavlix::net {

/// One request and its answer, by libcurl. Redirects and the total limit are the caller's business.
class Transfer {
public:
    Transfer(const HttpRequest& request, Origin origin);

    /// Blocks until the exchange is over.
    HttpResult perform();

    /// Makes `perform` return soon. The one call that may come from another thread.
    void abort();

    /// After `perform`: the whole address that the answer redirects to.
    std::optional<std::string> redirect_target() const;

private:
    /// A file on its way into a multipart body.
    struct Upload {
        Transfer& transfer;
        host::File file;
        std::uint64_t bytes_left;
    };

    template <class Value>
    void set(CURLoption option, Value value) {
        curl_easy_setopt(easy_.get(), option, value);
    }

    template <class Value>
    Value info(CURLINFO what) const {
        Value value{};
        curl_easy_getinfo(easy_.get(), what, &value);
        return value;
    }

    void set_connection();
    void set_method_and_body();
    void set_multipart(const MultipartBody& parts);
    void attach_file(curl_mimepart* part, const std::filesystem::path& path);
    void add_header(std::string_view name, std::string_view value);
    CURLcode drive();

    template <auto handler>
    static std::size_t receive(char* bytes, std::size_t, std::size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        (transfer.*handler)({bytes, count});
        return transfer.error_ ? 0 : count;
    }

    void on_header(std::string_view line);
    void on_body(std::string_view piece);
    static std::size_t on_upload(char* into, std::size_t size, std::size_t count, void* upload);

    /// Ends the exchange for a reason of our own. The first reason stays.
    void give_up(HttpError::Kind kind, std::string message);

    const HttpRequest& request_;
    const Origin origin_;
    std::atomic<bool> aborted_ = false;
    std::optional<HttpError> error_;
    HttpResponse response_;
    std::uint64_t received_ = 0;
    bool answer_began_ = false;

    std::list<Upload> uploads_;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers_{nullptr, curl_slist_free_all};
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form_{nullptr, curl_mime_free};
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_{nullptr, curl_multi_cleanup};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_{nullptr, curl_easy_cleanup};
};

}  // namespace mavlix::net
