// The process-wide schema state of the XML module: the registry of known element names with
// their defining elements, and the set of schema files already included. Both grow for the
// whole run and are shared by every document. The checks and inclusion themselves are
// members of XML (text/XML.h).
#pragma once

#include <map>
#include <set>
#include <string>

namespace QV::Strings {
class XMLElement;
}

// Known element names; a null definition marks a built-in name or a definition whose
// element has been deleted.
std::map<std::string, const QV::Strings::XMLElement*>& XMLKnownTypes();

// Paths of included schema files, and of those being included right now.
std::set<std::string>& XMLIncludedSchemas();

// Enters a definition for a name.
void XMLRegisterTypeDefinition(const std::string& name, const QV::Strings::XMLElement* definition);

// True while some registry entry names a defining element.
bool XMLHasTypeDefinitions();

// Called by every element as it is deleted: the registry never names a deleted element.
void XMLForgetTypeDefinition(const QV::Strings::XMLElement* element);
