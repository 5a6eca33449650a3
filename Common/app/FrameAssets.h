// KAssetSpline and KAssetAnimation: the asset objects the application frame makes itself
// from "Spline" and "Animation" definitions.
#pragma once

#include "app/Animation.h"
#include "app/Asset.h"
#include "app/Spline.h"

namespace Kelvra::Asset {

class KAssetSpline : public KAsset {
public:
    // "Spline" (any case): the tSpline.
    void* GetProperty(const char* name) override;

    tSpline spline;
};

class KAssetAnimation : public KAsset {
public:
    // "Animation" (any case): the tAnimationFrames; "AnimationID" (any case): the id itself
    // as the result value.
    void* GetProperty(const char* name) override;

    tAnimationFrames frames;
    int id = 0;
};

}  // namespace Kelvra::Asset
