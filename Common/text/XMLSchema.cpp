// Schema support of XML documents: the process-wide registry of known element names, name
// checks, elements built from definitions, and the inclusion of schema files.
#include "text/XMLSchema.h"

#include "core/Log.h"
#include "io/Path.h"
#include "text/XML.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

using QV::Strings::XMLElement;

namespace {

// The registry names entered for each defining element, so that deleting a definition
// visits only its own entries.
std::unordered_map<const XMLElement*, std::vector<std::string>>& DefiningElements()
{
    static auto* elements = new std::unordered_map<const XMLElement*, std::vector<std::string>>;
    return *elements;
}

}  // namespace

// Never destroyed: elements of static documents may still be deleted at exit.
std::map<std::string, const XMLElement*>& XMLKnownTypes()
{
    static auto* types = new std::map<std::string, const XMLElement*>;
    return *types;
}

std::set<std::string>& XMLIncludedSchemas()
{
    static auto* schemas = new std::set<std::string>;
    return *schemas;
}

void XMLRegisterTypeDefinition(const std::string& name, const XMLElement* definition)
{
    const XMLElement*& entry = XMLKnownTypes()[name];
    if (entry == definition)
        return;
    if (entry) {
        auto previous = DefiningElements().find(entry);
        if (previous != DefiningElements().end()) {
            std::vector<std::string>& names = previous->second;
            names.erase(std::find(names.begin(), names.end(), name));
            if (names.empty())
                DefiningElements().erase(previous);
        }
    }
    entry = definition;
    if (definition)
        DefiningElements()[definition].push_back(name);
}

bool XMLHasTypeDefinitions()
{
    return !DefiningElements().empty();
}

void XMLForgetTypeDefinition(const XMLElement* element)
{
    auto& defining = DefiningElements();
    if (defining.empty())
        return;
    auto found = defining.find(element);
    if (found == defining.end())
        return;
    // The names stay known; only the way to the deleted definition goes.
    std::map<std::string, const XMLElement*>& types = XMLKnownTypes();
    for (const std::string& name : found->second) {
        auto entry = types.find(name);
        if (entry != types.end() && entry->second == element)
            entry->second = nullptr;
    }
    defining.erase(found);
}

bool XML::IsKnownType(const XMLElement* element) const
{
    if (!validating)
        return true;
    if (!element)
        return false;
    return XMLKnownTypes().count(element->GetName()) != 0;
}

void XML::AddKnownType(const XMLElement* element)
{
    if (!validating || !element)
        return;
    std::string name = element->GetName();
    if (name != "xs:element" && name != "xs:simpleType")
        return;
    std::string typeName = element->GetAttribute("name");
    if (typeName.empty())
        return;
    Log("AddKnownType %s", typeName.c_str());
    XMLRegisterTypeDefinition(typeName, element);
}

const XMLElement* XML::GetTypeDefinition(const std::string& name) const
{
    auto found = XMLKnownTypes().find(name);
    return found == XMLKnownTypes().end() ? nullptr : found->second;
}

XMLElement* XML::CreateElement(const std::string& typeName) const
{
    const XMLElement* definition = GetTypeDefinition(typeName);
    if (!definition)
        return nullptr;
    XMLElement* element = new XMLElement(typeName);
    FillFromDefinition(element, definition);
    return element;
}

namespace {

// The "value" of the first xs:enumeration inside the definition of type, or "".
std::string FirstEnumerationValue(const XMLElement* type)
{
    unsigned typeDepth = type->GetDepth();
    for (XMLIterator it(const_cast<XMLElement*>(type)); it != XMLIterator::End(); ++it) {
        const XMLElement* element = *it;
        if (element != type && element->GetDepth() <= typeDepth)
            break;
        if (element->GetName() == "xs:enumeration")
            return element->GetAttribute("value");
    }
    return std::string();
}

}  // namespace

void XML::FillFromDefinition(XMLElement* target, const XMLElement* definition) const
{
    if (!target || !definition)
        return;
    // An explicit stack: definitions come from files and may nest deeply.
    struct Frame {
        XMLElement* target;
        XMLIterator next;
    };
    std::vector<Frame> stack{{target, XMLIterator(definition->FirstChild())}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!(frame.next != XMLIterator::End())) {
            stack.pop_back();
            continue;
        }
        XMLElement* child = *frame.next;
        XMLElement* into = frame.target;
        frame.next = frame.next.NextSibling();

        std::string name = child->GetName();
        if (name == "xs:element") {
            XMLElement* element = new XMLElement(child->GetAttribute("name"));
            into->AddChild(element);
            stack.push_back({element, XMLIterator(child->FirstChild())});
        } else if (name == "xs:attribute") {
            std::string value;
            if (const XMLElement* type = GetTypeDefinition(child->GetAttribute("type")))
                value = FirstEnumerationValue(type);
            into->SetAttribute(child->GetAttribute("name"), value);
        } else {
            stack.push_back({into, XMLIterator(child->FirstChild())});
        }
    }
}

std::string XML::IncludePath(const std::string& location) const
{
    // A loaded document has no path of its own: the location is used as written.
    if (path.empty())
        return location;
    return Path::Append(Path::RemoveFileSpec(path, "\\/"), location, "\\/");
}

bool XML::IncludeSchema(const std::string& schemaPath)
{
    std::set<std::string>& included = XMLIncludedSchemas();
    if (included.count(schemaPath))
        return true;
    // Entered before loading: a schema that includes itself, directly or through others,
    // meets its own path and stops there.
    included.insert(schemaPath);
    XML schema(false);
    if (!schema.Load(schemaPath.c_str())) {
        included.erase(schemaPath);
        return false;
    }
    schema.root.MoveChildrenTo(&root);
    return true;
}
