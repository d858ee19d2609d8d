#include "base/json.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mavlix {
namespace {

constexpr int max_depth = 128;

/// The offset of the first bracket that nests too deeply.
std::optional<std::size_t> find_excess_nesting(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') in_string = !in_string;
        if (in_string && c == '\\') ++at;
        if (in_string) continue;
        if (c == ']' || c == '}') --depth;
        if ((c == '[' || c == '{') && ++depth > max_depth) return at;
    }
    return std::nullopt;
}

Failure fail_at(std::string_view what, std::string_view text, std::size_t offset) {
    const auto before = text.substr(0, offset);
    const auto line_start = before.rfind('\n') + 1;  // no line feed: npos wraps to 0
    return fail("{} at line {} column {}", what, std::ranges::count(before, '\n') + 1, before.size() - line_start + 1);
}

enum class Repeats { LastCounts, Kept };

/// Of a repeated key, the last value counts, at the place of the first, as if each member were assigned in turn.
void settle_repeats(Json::object_t& members) {
    if (members.size() < 2) return;
    std::vector<std::string_view> keys;
    keys.reserve(members.size());
    for (const auto& [key, _] : members) keys.push_back(key);
    std::ranges::sort(keys);
    if (std::ranges::adjacent_find(keys) == keys.end()) return;

    Json::object_t settled;
    settled.reserve(members.size());
    std::unordered_map<std::string_view, std::size_t> place;
    for (auto& [key, value] : members) {
        if (const auto [found, fresh] = place.try_emplace(key, settled.size()); fresh)
            settled.emplace_back(key, std::move(value));
        else
            settled.begin()[static_cast<std::ptrdiff_t>(found->second)].second = std::move(value);
    }
    members = std::move(settled);
}

/// Builds the value from the library's events. The library's own builder looks each key up among the members before
/// it, which takes time in the square of their number.
class Builder {
public:
    Builder(Json& root, Repeats repeats, std::size_t most_memory)
        : root_{root}, repeats_{repeats}, most_memory_{most_memory} {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(value); }
    bool string(std::string& value) {
        take_text(value);
        return add(std::move(value));
    }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() {
        auto& [value, key, pending] = open_.back();
        auto& members = value.get_ref<Json::object_t&>();
        members.reserve(pending.size());  // so that no member is copied while it moves in
        // For a moment the members take room twice.
        memory_ += members.capacity() * sizeof(Json::object_t::value_type);
        if (over_budget()) return false;
        for (auto& [name, member] : pending) members.emplace_back(std::move(name), std::move(member));
        memory_ -= pending.capacity() * sizeof(pending.front());
        pending = {};
        if (repeats_ == Repeats::LastCounts) settle_repeats(members);
        return close();
    }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        take_text(name);
        open_.back().key = std::move(name);
        return true;
    }

    static bool binary(Json::binary_t&) { return false; }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        failure_ = {error.id, position};
        return false;
    }

    struct Failure {
        int id = 0;
        std::size_t position = 0;
    };
    const std::optional<Failure>& failure() const { return failure_; }
    bool over_budget() const { return memory_ > most_memory_; }

private:
    /// An array or object whose end has not come yet.
    struct Open {
        Json value;
        std::string key;  ///< of the member that comes next
        // An object's members until its end. The object's own pairs have a constant key, so its vector would copy
        // every member's whole value each time that it grows.
        std::vector<std::pair<std::string, Json>> pending = {};
    };

    bool add(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (auto& [parent, name, pending] = open_.back(); parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            const auto before = items.capacity();
            items.push_back(std::move(value));
            memory_ += (items.capacity() - before) * sizeof(Json);
        } else {
            const auto before = pending.capacity();
            pending.emplace_back(std::move(name), std::move(value));
            memory_ += (pending.capacity() - before) * sizeof(pending.front());
        }
        return !over_budget();
    }

    bool open(Json container) {
        memory_ += sizeof(Json::object_t) + allocation_overhead;  // an array's record is as large
        open_.push_back({std::move(container), {}});
        return !over_budget();
    }

    /// A text that does not fit in its own record takes a block of its own.
    void take_text(const std::string& text) {
        if (text.capacity() > std::string{}.capacity()) memory_ += text.capacity() + 1 + allocation_overhead;
    }

    // What the allocator adds to every block, as glibc does on 64-bit systems.
    static constexpr std::size_t allocation_overhead = 16;

    bool close() {
        auto done = std::move(open_.back().value);
        open_.pop_back();
        return add(std::move(done));
    }

    Json& root_;
    Repeats repeats_;
    std::vector<Open> open_;
    std::optional<Failure> failure_;
    std::size_t most_memory_;
    std::size_t memory_ = 0;
};

Result<Json> parse(std::string_view text, Repeats repeats,
                   std::size_t most_memory = std::numeric_limits<std::size_t>::max()) {
    // The library would take a NUL for the end of the text and ignore what follows.
    if (const auto at = text.find('\0'); at != std::string_view::npos) return fail_at("invalid JSON", text, at);
    if (const auto at = find_excess_nesting(text)) return fail_at("nested too deeply", text, *at);
    Json root;
    Builder builder{root, repeats, most_memory};
    if (Json::sax_parse(text, &builder)) return root;
    if (builder.over_budget()) return fail("the value would take more than {} bytes of memory", most_memory);
    constexpr int number_overflow = 406;
    const auto failure = builder.failure().value_or(Builder::Failure{});
    if (failure.id == number_overflow) return fail("number out of range");
    return fail_at("invalid JSON", text, std::min(text.size(), failure.position > 0 ? failure.position - 1 : 0));
}

std::string dump(const Json& value, int indent) {
    return value.dump(indent, '\t', false, Json::error_handler_t::replace);
}

}  // namespace

Result<Json> parse_json(std::string_view text) { return parse(text, Repeats::LastCounts); }

Result<Json> parse_json_keeping_repeats(std::string_view text) { return parse(text, Repeats::Kept); }

Result<Json> parse_json_within(std::string_view text, std::size_t most_memory) {
    return parse(text, Repeats::LastCounts, most_memory);
}

std::string json_text(const Json& value) { return dump(value, -1); }

std::string pretty_json_text(const Json& value) { return dump(value, 1); }

const Json& json_field(const Json& object, std::string_view key) {
    static const Json null;
    const auto member = object.find(key);
    return member == object.end() ? null : *member;
}

std::string json_field_text(const Json& object, std::string_view key) {
    return json_string(json_field(object, key)).value_or("");
}

std::optional<std::string> json_string(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<std::uint64_t> json_unsigned(const Json& value) {
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value >= 0)) return std::nullopt;
    return value.get<std::uint64_t>();
}

std::string json_value_text(const Json& value) {
    return value.is_number() ? json_text(value) : json_string(value).value_or("");
}

Json::array_t json_array_or_empty(const Json& value) {
    return value.is_array() ? value.get_ref<const Json::array_t&>() : Json::array_t{};
}

}  // namespace mavlix
