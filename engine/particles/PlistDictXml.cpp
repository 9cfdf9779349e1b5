// The property-list reader on libxml2 (native builds). The parser never touches the network and
// never substitutes entities, so a file cannot pull in other files' contents.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

#include "engine/particles/PlistDict.h"

namespace engine {

namespace {

bool isElement(const xmlNode* n, const char* tag) {
    return n != nullptr && n->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(n->name), tag) == 0;
}

const xmlNode* nextElement(const xmlNode* n) {
    while (n != nullptr && n->type != XML_ELEMENT_NODE) n = n->next;
    return n;
}

// The text of an element. Entity references stay unexpanded (no substitution), so one inside
// means the element is not plain text.
std::optional<std::string> elementText(const xmlNode* el) {
    std::string text;
    for (const xmlNode* c = el->children; c != nullptr; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content != nullptr) text += reinterpret_cast<const char*>(c->content);
        } else if (c->type != XML_COMMENT_NODE) {
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace

PlistDict readPlistDict(const std::string& xmlText) {
    PlistDict out;
    if (xmlText.size() > static_cast<std::size_t>(INT_MAX)) {
        out.problem = PlistProblem::NotPlist;
        return out;
    }
    // No XML_PARSE_NOENT and no DTD loading: a DOCTYPE is read and otherwise ignored.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xmlText.data(), static_cast<int>(xmlText.size()), nullptr, nullptr, options),
        &xmlFreeDoc);
    if (!doc) {
        out.problem = PlistProblem::NotXml;
        return out;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    const xmlNode* dict = isElement(root, "plist") ? nextElement(root->children) : nullptr;
    if (!isElement(dict, "dict")) {
        out.problem = PlistProblem::NotPlist;
        return out;
    }
    for (const xmlNode* key = nextElement(dict->children); key != nullptr;) {
        const xmlNode* value = nextElement(key->next);
        std::optional<std::string> name =
            isElement(key, "key") && value != nullptr ? elementText(key) : std::nullopt;
        if (!name) {
            out.problem = PlistProblem::NotPlist;
            return out;
        }
        out.entries.push_back(
            {std::move(*name), {reinterpret_cast<const char*>(value->name), elementText(value)}});
        key = nextElement(value->next);
    }
    return out;
}

}  // namespace engine
