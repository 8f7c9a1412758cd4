#pragma once
// The gameplay object templates, registered with the engine by name:
//   one per LevelObjectId, named as the id ("Platform", "PlatformBroken", "PlatformTrampoline",
//   "EnemyNinja1", "EnemyNinja2", "RiceStar", "Finish", "BoosterBubble", "BoosterJetpack",
//   "BoosterShuriken"), each with its LevelObject, components, shapes and art;
//   the scene pieces "Player" (the hero with its face, bubble, jetpack and revive effect),
//   "GameCamera" (camera, camera controller and sky), "Ground", "GameController" and
//   "LevelController";
//   decorations "DecoLantern", "DecoBalloon", "DecoCloud" (bobbing) and "DecoPinwheel",
//   "DecoSakura" (spinning).
// Each template reads its tuning values from assets/templates/<name>.json once per run.

#include "core/data/level_object_id.h"

#include <string>
#include <vector>

// Registers every gameplay template (safe to call again: the builders are replaced).
void RegisterGameplayTemplates();

// The names registered for the level object kinds, in LevelObjectId order.
std::vector<std::string> LevelObjectTemplateNames();
// The template name of a kind.
std::string TemplateNameOf(LevelObjectId id);
// Forgets the tuning files read so far (tests that change them).
void ForgetGameplayTuning();
