#pragma once

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every maker picks other namespace prefixes, so elements are known by their local names alone.
namespace mavlix::onvif::xml {

using Document = pugi::xml_document;

/// Where nothing is found the node is null, and so is whatever is looked up under it.
using Node = pugi::xml_node;

std::optional<Document> parse(std::string_view text);

/// The first element of that name at any depth under `parent`.
Node find(Node parent, std::string_view name);

/// The elements of that name directly under `parent`.
std::vector<Node> children(Node parent, std::string_view name);

/// The element's own text without its padding.
std::string text(Node element);

inline std::string find_text(Node parent, std::string_view name) { return text(find(parent, name)); }

/// Fit to stand between tags.
std::string escape(std::string_view text);

}  // namespace mavlix::onvif::xml
