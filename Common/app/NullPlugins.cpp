// The silent sound and music: made on first need, destroyed at process exit.
#include "app/KMusic.h"
#include "app/KSound.h"

KNullSound* KNullSound::Instance()
{
    static KNullSound sound;
    return &sound;
}

KNullMusic* KNullMusic::Instance()
{
    static KNullMusic music;
    return &music;
}
