// tSpline: an ordered list of 2D spline points, each with a control point on either side.
// The engine stores and hands splines out; it evaluates none.
#pragma once

#include "math/Vector3.h"

#include <vector>

namespace QV::Strings {
class XMLElement;
}

struct tSplinePoint {
    vector3 Position;
    vector3 Control1;  // before the point
    vector3 Control2;  // after the point
    // Control 2 is turned to face away from control 1 ...
    bool AlignControl2 = true;
    // ... and given control 1's distance from the point.
    bool MatchControl2Length = true;
};

struct tSpline {
    std::vector<tSplinePoint> points;

    // Reads the "Point" children of a "Spline" element; false (and empty) for anything else.
    bool Load(const QV::Strings::XMLElement* definition);
    // Inserts before index, or appends when index is not below the count; the point's control 2
    // is first adjusted by its flags. Returns where the point now stands.
    unsigned InsertPoint(const tSplinePoint& point, unsigned index);
};
