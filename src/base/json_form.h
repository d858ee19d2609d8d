#pragma once

#include "base/json_reader.h"
#include "base/text.h"

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <variant>

// The JSON form of a type follows from its shape, and a record's from its one BOOST_DESCRIBE_STRUCT list.
// Writing gives one form, appended straight to the text. Reading fills the value straight from the text: lenient about
// layout (member order, unknown keys, a record as an array of its values) and strict about types, ranges and
// repeated keys.
namespace mavlix {

/// Each specialisation has `void write(const T&, std::string&)` and `bool read(JsonReader&, T&)`, which fills a
/// default value.
template <class T>
struct Form;

template <class T>
void write_form(const T& value, std::string& out) {
    Form<T>::write(value, out);
}

template <class T>
std::string json_of(const T& value) {
    std::string out;
    write_form(value, out);
    return out;
}

template <class T>
bool read_form(JsonReader& in, T& value) {
    return Form<T>::read(in, value);
}

/// The value that a whole text holds, or none: never a part of one.
template <class T>
std::optional<T> parse_form(std::string_view text) {
    JsonReader in{text};
    std::optional<T> value{std::in_place};
    if (!read_form(in, *value) || !in.at_end()) return std::nullopt;
    return value;
}

template <>
struct Form<std::string> {
    static void write(const std::string& text, std::string& out) { append_json_string(out, text); }
    static bool read(JsonReader& in, std::string& text) { return in.read_string(text); }
};

template <>
struct Form<bool> {
    static void write(bool value, std::string& out) { out.append(value ? "true" : "false"); }
    static bool read(JsonReader& in, bool& value) {
        if (in.take_word("true")) return value = true;
        value = false;
        return in.take_word("false");
    }
};

template <std::unsigned_integral T>
struct Form<T> {
    static void write(T value, std::string& out) {
        fmt::format_to(std::back_inserter(out), "{}", static_cast<std::uint64_t>(value));
    }

    static bool read(JsonReader& in, T& value) {
        const auto number = in.read_number();
        if (!number || number->negative || !number->integer) return false;
        std::uint64_t wide = 0;
        const auto [end, error] = std::from_chars(number->text.begin(), number->text.end(), wide);
        if (error != std::errc{} || !std::in_range<T>(wide)) return false;
        value = static_cast<T>(wide);
        return true;
    }
};

/// The shortest text that reads back as the same number, with a point when it is whole. JSON has no form for NaN and
/// the infinities: they are written as null, which reads back as NaN, so that one such value spoils no record.
template <>
struct Form<double> {
    static void write(double value, std::string& out) {
        if (!std::isfinite(value)) return out.append("null"), void();
        const auto from = out.size();
        fmt::format_to(std::back_inserter(out), "{}", value);
        if (out.find_first_of(".e", from) == std::string::npos) out.append(".0");
    }

    static bool read(JsonReader& in, double& value) {
        if (in.take_word("null")) return value = std::numeric_limits<double>::quiet_NaN(), true;
        const auto number = in.read_number();
        if (!number) return false;
        const auto [end, error] = std::from_chars(number->text.begin(), number->text.end(), value);
        return error == std::errc{};
    }
};

template <class T>
struct Form<std::optional<T>> {
    static void write(const std::optional<T>& value, std::string& out) {
        if (value)
            write_form(*value, out);
        else
            out.append("null");
    }

    static bool read(JsonReader& in, std::optional<T>& value) {
        if (in.take_word("null")) return value.reset(), true;
        return read_form(in, value.emplace());
    }
};

template <class First, class Second>
struct Form<std::pair<First, Second>> {
    static void write(const std::pair<First, Second>& pair, std::string& out) {
        out.push_back('[');
        write_form(pair.first, out);
        out.push_back(',');
        write_form(pair.second, out);
        out.push_back(']');
    }

    static bool read(JsonReader& in, std::pair<First, Second>& pair) {
        return in.take('[') && read_form(in, pair.first) && in.take(',') && read_form(in, pair.second) && in.take(']');
    }
};

template <class List>
    requires requires(List list) { list.emplace_back(); }
struct Form<List> {
    static void write(const List& list, std::string& out) {
        out.push_back('[');
        for (bool first = true; const auto& element : list) {
            if (!std::exchange(first, false)) out.push_back(',');
            write_form(element, out);
        }
        out.push_back(']');
    }

    static bool read(JsonReader& in, List& list) {
        if (!in.take('[')) return false;
        if (in.take(']')) return true;
        do {
            if (!read_form(in, list.emplace_back())) return false;
        } while (in.take(','));
        return in.take(']');
    }
};

/// A map is an object; keys that are numbers are plain decimals. Of a repeated key, the last counts.
template <class Key, class T>
struct Form<std::map<Key, T>> {
    static void write(const std::map<Key, T>& map, std::string& out) {
        out.push_back('{');
        for (bool first = true; const auto& [key, value] : map) {
            if (!std::exchange(first, false)) out.push_back(',');
            if constexpr (std::same_as<Key, std::string>)
                append_json_string(out, key);
            else
                fmt::format_to(std::back_inserter(out), "\"{}\"", key);
            out.push_back(':');
            write_form(value, out);
        }
        out.push_back('}');
    }

    static bool read(JsonReader& in, std::map<Key, T>& map) {
        if (!in.take('{')) return false;
        if (in.take('}')) return true;
        std::string name;
        do {
            if (!in.read_string(name) || !in.take(':')) return false;
            const auto key = key_named(name);
            T element{};
            if (!key || !read_form(in, element)) return false;
            map.insert_or_assign(std::move(*key), std::move(element));
        } while (in.take(','));
        return in.take('}');
    }

    static std::optional<Key> key_named(std::string& name) {
        if constexpr (std::same_as<Key, std::string>) {
            return std::move(name);
        } else {
            const auto number = parse_integer<Key>(name);
            return number && std::to_string(*number) == name ? number : std::nullopt;
        }
    }
};

template <class Record>
using FieldsOf = boost::describe::describe_members<Record, boost::describe::mod_public>;

template <class T>
constexpr bool is_optional = false;
template <class T>
constexpr bool is_optional<std::optional<T>> = true;

template <class Record>
    requires boost::describe::has_describe_members<Record>::value
struct Form<Record> {
    static constexpr std::size_t field_count = boost::mp11::mp_size<FieldsOf<Record>>::value;

    static void write(const Record& record, std::string& out) {
        out.push_back('{');
        bool first = true;
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) {
            if (!std::exchange(first, false)) out.push_back(',');
            out.push_back('"');
            out.append(field.name);
            out.append("\":");
            write_form(record.*field.pointer, out);
        });
        out.push_back('}');
    }

    static bool read(JsonReader& in, Record& record) {
        if (in.peek() == '[') return read_values(in, record);
        if (!in.take('{')) return false;
        std::array<bool, field_count> seen{};
        if (!in.take('}')) {
            std::string key;
            do {
                if (!in.read_string(key) || !in.take(':') || !read_member(in, key, record, seen)) return false;
            } while (in.take(','));
            if (!in.take('}')) return false;
        }
        // A missing member is refused, unless its field is optional.
        bool whole = true;
        std::size_t index = 0;
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) {
            using T = std::remove_cvref_t<decltype(record.*field.pointer)>;
            whole = whole && (seen[index] || is_optional<T>);
            ++index;
        });
        return whole;
    }

    /// A known key a second time is refused; an unknown one is passed over, as often as it comes.
    static bool read_member(JsonReader& in, std::string_view key, Record& record, std::array<bool, field_count>& seen) {
        std::optional<bool> read;
        std::size_t index = 0;
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) {
            if (!read && key == field.name)
                read = !std::exchange(seen[index], true) && read_form(in, record.*field.pointer);
            ++index;
        });
        return read ? *read : in.skip_value();
    }

    static bool read_values(JsonReader& in, Record& record) {
        bool ok = in.take('[');
        bool first = true;
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) {
            ok = ok && (std::exchange(first, false) || in.take(',')) && read_form(in, record.*field.pointer);
        });
        return ok && in.take(']');
    }
};

/// One case of an enumeration: a bare name, or an object of one member, whose value the caller reads.
struct Tagged {
    std::string name;
    bool bare = true;

    static std::optional<Tagged> open(JsonReader& in) {
        Tagged tagged;
        if (in.peek() == '"') return in.read_string(tagged.name) ? std::optional{tagged} : std::nullopt;
        tagged.bare = false;
        if (!in.take('{') || !in.read_string(tagged.name) || !in.take(':')) return std::nullopt;
        return tagged;
    }

    /// A case that carries nothing takes null in the object form.
    bool read_nothing(JsonReader& in) const { return bare || in.take_word("null"); }

    bool close(JsonReader& in) const { return bare || in.take('}'); }
};

template <class Enum>
    requires boost::describe::has_describe_enumerators<Enum>::value
struct Form<Enum> {
    static void write(Enum value, std::string& out) {
        append_json_string(out, boost::describe::enum_to_string(value, ""));
    }

    static bool read(JsonReader& in, Enum& value) {
        const auto tagged = Tagged::open(in);
        if (!tagged || !tagged->read_nothing(in) || !tagged->close(in)) return false;
        bool known = false;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<Enum>>([&](auto enumerator) {
            if (tagged->name != enumerator.name) return;
            value = enumerator.value;
            known = true;
        });
        return known;
    }
};

/// Describes a case of a variant: its fields, and the name by which it is tagged.
#define MAVLIX_DESCRIBE_CASE(Case, ...)            \
    BOOST_DESCRIBE_STRUCT(Case, (), (__VA_ARGS__)) \
    constexpr const char* case_name(const Case&) { return #Case; }

/// A case without fields carries nothing, one with a single field carries that bare, any other its record.
template <class... Cases>
struct Form<std::variant<Cases...>> {
    using Variant = std::variant<Cases...>;

    static void write(const Variant& variant, std::string& out) {
        std::visit([&](const auto& value) { write_case(value, out); }, variant);
    }

    static bool read(JsonReader& in, Variant& variant) {
        const auto tagged = Tagged::open(in);
        if (!tagged) return false;
        std::optional<bool> read;
        ((read = read ? read : read_case<Cases>(in, *tagged, variant)), ...);
        return read.value_or(false) && tagged->close(in);
    }

    template <class Case>
    static void write_case(const Case& value, std::string& out) {
        if constexpr (std::is_empty_v<Case>) {
            append_json_string(out, case_name(value));
        } else {
            out.push_back('{');
            append_json_string(out, case_name(value));
            out.push_back(':');
            write_form(payload_of(value), out);
            out.push_back('}');
        }
    }

    /// None when the name is another case's.
    template <class Case>
    static std::optional<bool> read_case(JsonReader& in, const Tagged& tagged, Variant& variant) {
        if (tagged.name != case_name(Case{})) return std::nullopt;
        [[maybe_unused]] auto& value = variant.template emplace<Case>();
        if constexpr (std::is_empty_v<Case>)
            return tagged.read_nothing(in);
        else
            return !tagged.bare && read_form(in, payload_of(value));
    }

    template <class Case, class Fields = FieldsOf<std::remove_const_t<Case>>>
    static auto& payload_of(Case& value) {
        if constexpr (boost::mp11::mp_size<Fields>::value == 1)
            return value.*boost::mp11::mp_front<Fields>::pointer;
        else
            return value;
    }
};

}  // namespace mavlix
