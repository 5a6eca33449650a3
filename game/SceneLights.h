// The two directional lights every 3D view of the game uses: a bright key light from the
// north-east above and a dimmer fill light from the south-west.
#pragma once

class KRenderer;

// Sets and enables lights 0 and 1 on the renderer.
void SetSceneLights(KRenderer* renderer);
