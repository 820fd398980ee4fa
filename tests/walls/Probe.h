#pragma once
// What every wall probe includes: the level with all its rooms and parts, the
// hunt, the scene, the editor, the player's profile and the pointer wrapper.
// The control source includes it too and must compile, so a probe that fails,
// fails at its wall.
#include "base/PropagateConst.h"
#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/ParticleManager.h"
