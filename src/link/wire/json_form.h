#pragma once

#include "base/json.h"
#include "base/text.h"
#include "link/wire/document.h"

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include <limits>
#include <map>
#include <ranges>
#include <variant>

// The JSON form of a type follows from its shape, and a record's from its one BOOST_DESCRIBE_STRUCT list.
// Writing gives one form. Reading is lenient about layout (member order, unknown keys, a record as an array of its
// values) and strict about types, ranges and repeated keys.
namespace mavlix::link {

/// Each specialisation has `Json write(const T&)` and `bool read(const Json&, T&)`, which fills a default value.
template <class T>
struct Form;

template <class T>
Json write_form(const T& value) {
    return Form<T>::write(value);
}

template <class T>
bool read_form(const Json& json, T& value) {
    return Form<T>::read(json, value);
}

/// The value that a whole text holds, or none: never a part of one.
template <class T>
std::optional<T> parse_form(std::string_view text) {
    T value{};
    const auto document = parse_document(text);
    if (!document || !read_form(*document, value)) return std::nullopt;
    return value;
}

template <class T>
    requires std::same_as<T, std::string> || std::same_as<T, double> || std::unsigned_integral<T>
struct Form<T> {
    static Json write(const T& value) { return value; }

    static bool read(const Json& json, T& value) {
        if (!fits(json)) return false;
        json.get_to(value);
        return true;
    }

    static bool fits(const Json& json) {
        if constexpr (std::same_as<T, std::string>)
            return json.is_string();
        else if constexpr (std::same_as<T, bool>)
            return json.is_boolean();
        else if constexpr (std::same_as<T, double>)
            return json.is_number();
        else
            return json.is_number_unsigned() && std::in_range<T>(json.get<std::uint64_t>());
    }
};

template <class T>
struct Form<std::optional<T>> {
    static Json write(const std::optional<T>& value) { return value ? write_form(*value) : Json(); }
    static bool read(const Json& json, std::optional<T>& value) {
        return json.is_null() || read_form(json, value.emplace());
    }
};

template <class First, class Second>
struct Form<std::pair<First, Second>> {
    static Json write(const std::pair<First, Second>& pair) {
        return Json::array({write_form(pair.first), write_form(pair.second)});
    }

    static bool read(const Json& json, std::pair<First, Second>& pair) {
        return json.is_array() && json.size() == 2 && read_form(json[0], pair.first) && read_form(json[1], pair.second);
    }
};

template <class List>
    requires requires(List list) { list.emplace_back(); }
struct Form<List> {
    static Json write(const List& list) {
        auto json = Json::array();
        for (const auto& element : list) json.push_back(write_form(element));
        return json;
    }

    static bool read(const Json& json, List& list) {
        const auto append = [&](const Json& element) { return read_form(element, list.emplace_back()); };
        return json.is_array() && std::all_of(json.begin(), json.end(), append);
    }
};

/// A map is an object; keys that are numbers are plain decimals. Of a repeated key, the last counts.
template <class Key, class T>
struct Form<std::map<Key, T>> {
    static Json write(const std::map<Key, T>& map) {
        auto json = Json::object();
        for (const auto& [key, value] : map) json[fmt::format("{}", key)] = write_form(value);
        return json;
    }

    static bool read(const Json& json, std::map<Key, T>& map) {
        if (!json.is_object()) return false;
        for (const auto& [name, value] : json.get_ref<const Json::object_t&>()) {
            const auto key = key_named(name);
            T element{};
            if (!key || !read_form(value, element)) return false;
            map.insert_or_assign(*key, std::move(element));
        }
        return true;
    }

    static std::optional<Key> key_named(const std::string& name) {
        if constexpr (std::same_as<Key, std::string>) {
            return name;
        } else {
            const auto number = parse_integer<Key>(name);
            return number && std::to_string(*number) == name ? number : std::nullopt;
        }
    }
};

template <class Record>
using FieldsOf = boost::describe::describe_members<Record, boost::describe::mod_public>;

template <class Record>
    requires boost::describe::has_describe_members<Record>::value
struct Form<Record> {
    static Json write(const Record& record) {
        auto json = Json::object();
        boost::mp11::mp_for_each<FieldsOf<Record>>(
            [&](auto field) { json[field.name] = write_form(record.*field.pointer); });
        return json;
    }

    static bool read(const Json& json, Record& record) {
        bool ok = json.is_object() || (json.is_array() && json.size() == boost::mp11::mp_size<FieldsOf<Record>>::value);
        std::size_t position = 0;
        boost::mp11::mp_for_each<FieldsOf<Record>>([&](auto field) {
            auto& value = record.*field.pointer;
            ok = ok && (json.is_array() ? read_form(json[position++], value) : read_member(json, field.name, value));
        });
        return ok;
    }

    /// A missing member reads as null, which only an optional field takes.
    template <class T>
    static bool read_member(const Json& object, std::string_view name, T& value) {
        const auto& members = object.get_ref<const Json::object_t&>();
        const auto named = [&](const auto& member) { return member.first == name; };
        return std::ranges::count_if(members, named) <= 1 && read_form(json_field(object, name), value);
    }
};

/// One case of an enumeration: its bare name, or an object of one member that holds what it carries.
struct Tagged {
    std::string_view name;
    const Json& payload;

    static std::optional<Tagged> from(const Json& json) {
        static const Json nothing;
        if (json.is_string()) return Tagged{json.get_ref<const std::string&>(), nothing};
        if (json.is_object() && json.size() == 1) return Tagged{json.begin().key(), json.begin().value()};
        return std::nullopt;
    }
};

template <class Enum>
    requires boost::describe::has_describe_enumerators<Enum>::value
struct Form<Enum> {
    static Json write(Enum value) { return boost::describe::enum_to_string(value, ""); }

    static bool read(const Json& json, Enum& value) {
        const auto tagged = Tagged::from(json);
        if (!tagged || !tagged->payload.is_null()) return false;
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

    static Json write(const Variant& variant) {
        return std::visit([](const auto& value) { return write_case(value); }, variant);
    }

    static bool read(const Json& json, Variant& variant) {
        const auto tagged = Tagged::from(json);
        return tagged && (read_case<Cases>(*tagged, variant) || ...);
    }

    template <class Case>
    static Json write_case(const Case& value) {
        if constexpr (std::is_empty_v<Case>)
            return case_name(value);
        else
            return Json::object({{case_name(value), write_form(payload_of(value))}});
    }

    template <class Case>
    static bool read_case(const Tagged& tagged, Variant& variant) {
        if (tagged.name != case_name(Case{})) return false;
        [[maybe_unused]] auto& value = variant.template emplace<Case>();
        if constexpr (std::is_empty_v<Case>)
            return tagged.payload.is_null();
        else
            return read_form(tagged.payload, payload_of(value));
    }

    template <class Case, class Fields = FieldsOf<std::remove_const_t<Case>>>
    static auto& payload_of(Case& value) {
        if constexpr (boost::mp11::mp_size<Fields>::value == 1)
            return value.*boost::mp11::mp_front<Fields>::pointer;
        else
            return value;
    }
};

}  // namespace mavlix::link
