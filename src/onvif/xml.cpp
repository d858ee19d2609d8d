/*
 * Wraps pugixml so that elements are looked up by local name, whatever their prefix. Nodes are
 * mere handles into the Document, which must outlive them, while texts are returned as copies.
 */
#include "onvif/xml.h"

#include "base/text.h"

namespace mavlix::onvif::xml {
namespace {

bool is_named(Node node, std::string_view name) {
    const std::string_view qualified = node.name();
    // Without a colon, find gives npos, and adding 1 wraps to 0, so the whole name is compared.
    return qualified.substr(qualified.find(':') + 1) == name;
}

}  // namespace

std::optional<Document> parse(std::string_view text) {
    Document document;
    if (!document.load_buffer(text.data(), text.size())) return std::nullopt;
    return document;
}

Node find(Node parent, std::string_view name) {
    return parent.find_node([name](Node node) { return is_named(node, name); });
}

std::vector<Node> children(Node parent, std::string_view name) {
    std::vector<Node> found;
    for (const auto child : parent.children())
        if (is_named(child, name)) found.push_back(child);
    return found;
}

std::string text(Node element) { return std::string{trim(element.text().get())}; }

std::string escape(std::string_view text) {
    // The ampersand goes first, or the "&" of a fresh "&lt;" would be escaped again.
    return replace_all(replace_all(replace_all(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

}  // namespace mavlix::onvif::xml
