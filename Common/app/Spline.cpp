// Spline points from asset definitions.
#include "app/Spline.h"

#include "text/StringConversion.h"
#include "text/XMLElement.h"
#include "text/XMLIterator.h"

using QV::Strings::XMLElement;

namespace {

// Reads two named attributes as x and y. Z is always 0, so every loaded point lies in the z = 0
// plane.
vector3 PointFrom(const XMLElement* element, const char* x, const char* y)
{
    return vector3(StringToFloat(element->GetAttribute(x)), StringToFloat(element->GetAttribute(y)), 0.0f);
}

}  // namespace

bool tSpline::Load(const XMLElement* definition)
{
    // The list is cleared before the name is checked, so a rejected definition still leaves the
    // spline empty.
    points.clear();
    if (!definition || definition->GetName() != "Spline")
        return false;
    for (XMLIterator child(definition->FirstChild()); *child; child = child.NextSibling()) {
        // Children with any other name are skipped silently.
        if ((*child)->GetName() != "Point")
            continue;
        tSplinePoint point;
        point.Position = PointFrom(*child, "X", "Y");
        point.Control1 = PointFrom(*child, "ControlX1", "ControlY1");
        point.Control2 = PointFrom(*child, "ControlX2", "ControlY2");
        // This index is never below the count, so InsertPoint appends and the points keep their
        // document order.
        InsertPoint(point, 0xFFFFFFFFu);
    }
    return true;
}

unsigned tSpline::InsertPoint(const tSplinePoint& point, unsigned index)
{
    tSplinePoint p = point;
    // With both flags left true, control 2 ends as the mirror of control 1 through the point. For
    // example, position (1,0) and control 1 (0,0) give (2,0), whatever control 2 was read, as long
    // as the read value differs from the position.
    if (p.AlignControl2)
        p.Control2 = p.Position + (p.Position - p.Control1).Normalized() * (p.Control2 - p.Position).Length();
    if (p.MatchControl2Length)
        p.Control2 = p.Position + (p.Control2 - p.Position).Normalized() * (p.Position - p.Control1).Length();
    // An index equal to the count, or larger, appends instead, and the real position is returned.
    if (index < points.size()) {
        points.insert(points.begin() + index, p);
        return index;
    }
    points.push_back(p);
    return static_cast<unsigned>(points.size() - 1);
}
