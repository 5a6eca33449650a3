// Pre-order and sibling steps over XMLElement trees.
#include "text/XMLIterator.h"

using QV::Strings::XMLElement;

XMLIterator XMLIterator::Next() const
{
    if (!element)
        return End();
    if (XMLElement* first = element->FirstChild())
        return XMLIterator(first);
    const XMLElement* current = element;
    // Each step up makes the parent the current element, so after a last child the search moves on
    // to the next sibling of its parent; running out of parents means the whole tree is done.
    for (XMLElement* parent = current->GetParent(); parent; parent = parent->GetParent()) {
        if (XMLElement* sibling = parent->ChildAfter(current))
            return XMLIterator(sibling);
        current = parent;
    }
    return End();
}

XMLIterator& XMLIterator::operator++()
{
    *this = Next();
    return *this;
}

XMLIterator XMLIterator::NextSibling() const
{
    // An element without parent has no sibling list, so it ends the sibling walk.
    if (!element || !element->GetParent())
        return End();
    return XMLIterator(element->GetParent()->ChildAfter(element));
}
