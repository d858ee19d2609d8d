#include "link/wire/document.h"

#include <vector>

namespace mavlix::link {
namespace {

constexpr std::size_t max_depth = 128;

/// Builds the document from the library's events. Returning false ends the parse.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& root) : root_{root} {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) { return add(std::move(value)); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        open_.back().key = std::move(name);
        return true;
    }

    static bool binary(Json::binary_t&) { return false; }
    static bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    /// An array or object whose end has not come yet.
    struct Open {
        Json value;
        std::string key;  ///< Of the member that comes next.
    };

    bool add(Json value) {
        if (open_.empty())
            root_ = std::move(value);
        else if (auto& [parent, name] = open_.back(); parent.is_array())
            parent.push_back(std::move(value));
        else
            parent.get_ref<Json::object_t&>().emplace_back(std::move(name), std::move(value));
        return true;
    }

    bool open(Json container) {
        open_.push_back({std::move(container), {}});
        return open_.size() <= max_depth;
    }

    bool close() {
        auto done = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(done));
    }

    Json& root_;
    std::vector<Open> open_;
};

}  // namespace

std::optional<Json> parse_document(std::string_view text) {
    // The library would skip a byte order mark, and take a NUL for the end of the text.
    if (text.starts_with("\xEF\xBB\xBF") || text.contains('\0')) return std::nullopt;
    Json root;
    DocumentBuilder builder{root};
    if (!Json::sax_parse(text, &builder)) return std::nullopt;
    return std::optional<Json>{std::in_place, std::move(root)};
}

}  // namespace mavlix::link
