/*
 * Sets up the two directional lights of the scene on a renderer, which must not be null as it is
 * used unchecked: a helper fills each light record with no specular part and a range of 1, and
 * SetSceneLights puts the key light in slot 0 and the fill light in slot 1, enabling each right
 * after setting it.
 */
#include "SceneLights.h"

#include "app/KRenderer.h"

namespace {

tLight DirectionalLight(tColor diffuse, tColor ambient, const vector3& direction)
{
    tLight light;
    light.type = KRenderer::LIGHT_DIRECTIONAL;
    light.diffuse = diffuse;
    light.specular = 0;
    light.ambient = ambient;
    light.direction = direction;
    light.range = 1.0f;
    return light;
}

}  // namespace

void SetSceneLights(KRenderer* renderer)
{
    tLight key = DirectionalLight(0xFFCCCCCCu, 0xFF333333u, vector3(0.5f, -0.5f, -0.5f));
    renderer->SetLight(0, &key);
    renderer->SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, 0);
    tLight fill = DirectionalLight(0xFF808080u, 0xFF212121u, vector3(-0.5f, 0.5f, -0.5f));
    renderer->SetLight(1, &fill);
    renderer->SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, 1);
}
