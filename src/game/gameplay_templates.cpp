/*
 * Holds the builders that put together the gameplay objects from engine components, and registers
 * each under a name. A builder reads its tuning by name, creates a root with children for the
 * pictures and effects, then adds the behaviour and hands it pointers to those parts. Values in
 * the tuning win over the defaults written here. References to other cast members stay null,
 * because a template knows only its own parts; the rig fills them in. Tuning is cached and shared
 * by all builders until it is forgotten.
 */
#include "game/gameplay_templates.h"

#include "game/broken_platform.h"
#include "game/bubble.h"
#include "game/burst_effect.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"
#include "game/gameplay_layers.h"
#include "game/item_bubble.h"
#include "game/item_jetpack.h"
#include "game/item_shuriken.h"
#include "game/jetpack.h"
#include "game/level_controller.h"
#include "game/level_object.h"
#include "game/lifter.h"
#include "game/moving_enemy.h"
#include "game/particle_preset.h"
#include "game/platform.h"
#include "game/player.h"
#include "game/player_face_controller.h"
#include "game/rice_star.h"
#include "game/rotator.h"
#include "game/shuriken.h"
#include "game/sky_background.h"
#include "game/sprite_flipbook.h"
#include "game/template_tuning.h"
#include "game/trampoline_platform.h"

#include "core/data/level_objects_database.h"

#include "engine/animation.h"
#include "engine/box_collider2d.h"
#include "engine/camera.h"
#include "engine/circle_collider2d.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/physics2d.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/templates.h"
#include "engine/trail_renderer.h"
#include "engine/world.h"

#include <map>
#include <memory>

using Engine::GameObject;
using Engine::Sprite;
using Engine::SpriteRenderer;
using Engine::Vector2;

namespace {

// Drawing order: sky, decorations, level objects, hero, effects.
constexpr int LAYER_SKY = -10;
// Decorations lie behind the level objects. The finish gate uses the layer one above this, so it
// covers decorations but stays behind platforms and enemies.
constexpr int LAYER_DECORATION = -5;
constexpr int LAYER_LEVEL = 0;
constexpr int LAYER_HERO = 2;
constexpr int LAYER_EFFECTS = 5;

// Created on first use and shared by every builder.
std::map<std::string, TemplateTuning, std::less<>>& TuningCache()
{
    static std::map<std::string, TemplateTuning, std::less<>> cache;
    return cache;
}

// Loads a template's tuning the first time it is asked for and then serves it from the cache. The
// reference stays valid while other names are loaded, because a std::map does not move its
// entries; the camera builder relies on this when it reads a second tuning. Clearing the cache
// ends the life of all such references.
const TemplateTuning& Tuning(const std::string& name)
{
    auto& cache = TuningCache();
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, TemplateTuning::Load(name)).first;
    return it->second;
}

GameObject* Child(GameObject* parent, std::string name, Vector2 localPosition = {})
{
    GameObject* child = GameObject::Create(std::move(name), parent);
    child->GetTransform().SetLocalPosition(localPosition);
    return child;
}

// Gives the sprite and its renderer the same size in world units. The layer decides first what is
// drawn on top, and the order settles it within a layer. The renderer is returned so that callers
// can tint it or pass it on.
SpriteRenderer* AddSprite(GameObject* object, const std::string& picture, Vector2 size, int layer, int order = 0)
{
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = Sprite(picture, 100, size);
    renderer->size = size;
    renderer->sortingLayer = layer;
    renderer->sortingOrder = order;
    return renderer;
}

// Loads a clip into a new animation on the object. The sprite must already be there, because its
// scale range is set from the loaded clip. An object without a picture of its own, such as the
// trampoline's root, skips that step.
Engine::Animation* AddClip(GameObject* object, const std::string& asset, const std::string& name)
{
    auto* animation = object->AddComponent<Engine::Animation>();
    animation->LoadClip(asset, name);
    // A picture the clip grows or shrinks is rasterised with the level at the sizes it passes.
    float smallest = 1, largest = 1;
    if (auto* picture = object->GetComponent<SpriteRenderer>(); picture && animation->ScaleRange(smallest, largest))
        picture->animatedScales = {smallest, largest};
    return animation;
}

Engine::BoxCollider2D* AddBox(GameObject* object, Vector2 size, Vector2 offset, bool trigger = false)
{
    auto* box = object->AddComponent<Engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    box->SetIsTrigger(trigger);
    return box;
}

Engine::CircleCollider2D* AddCircle(GameObject* object, float radius, Vector2 offset, bool trigger)
{
    auto* circle = object->AddComponent<Engine::CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetOffset(offset);
    circle->SetIsTrigger(trigger);
    return circle;
}

// ---- Platforms ------------------------------------------------------------------------------

struct PlatformParts {
    GameObject* root;
    SpriteRenderer* picture;
};

// Builds what the three platform kinds share: the level object, a solid box and a picture on a
// child. The kind's own behaviour is added by the caller.
PlatformParts BuildPlatformBase(GameObject* parent, LevelObjectId id, const std::string& name,
    const std::string& picture, Vector2 pictureSize, float pictureY)
{
    const TemplateTuning& t = Tuning(name);
    GameObject* root = GameObject::Create(name, parent);
    root->AddComponent<LevelObject>(id, t.Float("disappearOffset", 0.4f));
    Vector2 size = t.Vector("colliderSize", {1.9f, 0.3f});
    // The default offset keeps the top edge 0.2 above the placement for any height. A box 0.3 high
    // is centred at 0.05 and ends at 0.2; one 0.5 high is centred at -0.05 and also ends at 0.2.
    AddBox(root, size, t.Vector("colliderOffset", {0, 0.2f - size.y / 2}));
    GameObject* pictureObject = Child(root, "Picture", {0, t.Float("pictureY", pictureY)});
    SpriteRenderer* renderer = AddSprite(pictureObject, picture, t.Vector("pictureSize", pictureSize), LAYER_LEVEL, 0);
    return {root, renderer};
}

GameObject* BuildPlatform(GameObject* parent)
{
    PlatformParts parts
        = BuildPlatformBase(parent, LevelObjectId::Platform, "Platform", "level/platform", {2.0f, 0.5f}, 0);
    parts.root->AddComponent<Platform>();
    return parts.root;
}

// Adds smoke and crumbs to the common platform, and the behaviour last, when the parts it refers
// to exist.
GameObject* BuildBrokenPlatform(GameObject* parent)
{
    PlatformParts parts = BuildPlatformBase(
        parent, LevelObjectId::PlatformBroken, "PlatformBroken", "level/platform_broken", {2.0f, 0.5f}, 0);
    GameObject* smoke = Child(parts.root, "Smoke", {0, 0.1f});
    // The puff starts fully transparent and its object inactive, so nothing of it shows on an
    // intact platform. The clip is loaded before the object is switched off.
    AddSprite(smoke, "fx/smoke_puff", {1.1f, 1.1f}, LAYER_EFFECTS, 0)->color = Engine::Color::White().WithAlpha(0);
    Engine::Animation* smokeAnimation = AddClip(smoke, "animations/smoke_play.json", BrokenPlatform::SMOKE_ANIMATION);
    smoke->SetActive(false);
    GameObject* crumbsObject = Child(parts.root, "Crumbs", {0, 0.05f});
    auto* crumbs = crumbsObject->AddComponent<Engine::ParticleSystem>();
    BurstEffect::Configure(*crumbs, BurstKind::Break);
    auto* platform = parts.root->AddComponent<BrokenPlatform>();
    platform->SetReferences(smokeAnimation, parts.picture, crumbs);
    return parts.root;
}

// The picture is 0.8 high and centred at -0.2 by default, so it reaches from -0.6 to 0.2 and its
// top edge meets the top of the box. The clip sits on the root, above the picture child, and the
// jump multiplier is 2 unless tuned.
GameObject* BuildTrampoline(GameObject* parent)
{
    PlatformParts parts = BuildPlatformBase(parent, LevelObjectId::PlatformTrampoline, "PlatformTrampoline",
        "level/platform_trampoline", {2.0f, 0.8f}, -0.2f);
    Engine::Animation* use = AddClip(parts.root, "animations/trampoline_use.json", TrampolinePlatform::USE_ANIMATION);
    auto* trampoline = parts.root->AddComponent<TrampolinePlatform>();
    trampoline->SetJumpPowerMultiplier(Tuning("PlatformTrampoline").Float("jumpPowerMultiplier", 2));
    trampoline->SetAnimator(use);
    return parts.root;
}

// ---- Enemies ---------------------------------------------------------------------------------

GameObject* BuildEnemy(GameObject* parent, LevelObjectId id, const std::string& name, bool hopper)
{
    // An enemy's box is centred on its placement, so one placed 0.65 above a platform's centre
    // stands on it; its picture's feet sit a little below the box. A kind whose template says it
    // does not move is a plain Enemy; the others walk from wall to wall or hop between the jump
    // points their level data gives.
    const TemplateTuning& t = Tuning(name);
    const bool moves = t.Bool("moves", true);
    GameObject* root = GameObject::Create(name, parent);
    // The layer is what lets throwing stars find the enemy and keeps it from touching pickups and
    // other enemies.
    root->SetLayer(GameplayLayers::ENEMY);
    root->AddComponent<LevelObject>(id, t.Float("disappearOffset", 1.2f));
    Vector2 size = t.Vector("colliderSize", {0.9f, 0.8f});
    Engine::BoxCollider2D* shape = AddBox(root, size, t.Vector("colliderOffset", {0, 0}));
    Vector2 pictureSize = t.Vector("pictureSize", hopper ? Vector2{1.25f, 1.15f} : Vector2{1.25f, 1.1f});
    // Puts the bottom of the picture 0.05 below the box, whatever the sizes. With a box 0.8 high
    // and the hopper's picture 1.15 high the centre is -0.4 - 0.05 + 0.575 = 0.125, so the picture
    // starts at -0.45.
    const float pictureY = -size.y / 2 - 0.05f + pictureSize.y / 2;
    GameObject* body = Child(root, "Picture", {0, pictureY});
    // The prefix picks the set of pictures. All poses use the same size, so a change of frame does
    // not make the enemy jump or resize.
    std::string base = hopper ? "level/enemy_hopper_" : "level/enemy_walker_";
    SpriteRenderer* picture = AddSprite(body, base + (hopper ? "idle" : "0"), pictureSize, LAYER_LEVEL, 2);
    // The death effect is a separate child with its own animation, drawn in the effects layer over
    // the enemy and switched off until needed.
    GameObject* poof = Child(root, "DeathFx", {0, pictureY});
    AddSprite(poof, "fx/enemy_poof", {1.4f, 1.4f}, LAYER_EFFECTS, 1)->color = Engine::Color::White().WithAlpha(0);
    Engine::Animation* death = AddClip(poof, "animations/enemy_death.json", Enemy::DEATH_ANIMATION);
    poof->SetActive(false);
    Sprite deathSprite(base + "dead", 100, pictureSize);

    // A plain enemy is finished here and gets neither movement tuning nor frames. Only one of the
    // two branches runs, so the death sprite can be moved in either.
    if (!moves) {
        root->AddComponent<Enemy>()->SetReferences(death, picture, std::move(deathSprite), shape);
        return root;
    }
    auto* enemy = root->AddComponent<MovingEnemy>();
    enemy->SetReferences(death, picture, std::move(deathSprite), shape);
    enemy->SetSprite(picture);
    // Starts from the class's own defaults and passes each one as the fallback, so a value missing
    // from the tuning keeps its default. The other tuning blocks here work the same way.
    MovingEnemy::Tuning tuning;
    tuning.roamSpeed = t.Float("roamSpeed", tuning.roamSpeed);
    tuning.jumpPower = t.Float("jumpPower", tuning.jumpPower);
    tuning.jumpDuration = t.Float("jumpDuration", tuning.jumpDuration);
    tuning.jumpEase = t.EaseCurve("jumpEase", tuning.jumpEase);
    tuning.jumpPause = t.Float("jumpPause", tuning.jumpPause);
    enemy->SetTuning(tuning);
    // A walker fills in only the walking frames. The hopper's poses stay at their defaults for it.
    MovingEnemy::Frames frames;
    if (hopper) {
        frames.idle = Sprite(base + "idle", 100, pictureSize);
        frames.squash = Sprite(base + "squash", 100, pictureSize);
        frames.jump = Sprite(base + "jump", 100, pictureSize);
        // Without jump points it walks with a waddle of its own poses.
        frames.walk = {frames.idle, frames.squash};
    } else {
        frames.walk = {Sprite(base + "0", 100, pictureSize), Sprite(base + "1", 100, pictureSize)};
    }
    enemy->SetFrames(std::move(frames));
    return root;
}

// ---- Pickups ---------------------------------------------------------------------------------

GameObject* BuildPickupBase(GameObject* parent, LevelObjectId id, const std::string& name, const std::string& picture,
    float size, bool bob, GameObject** pictureObject = nullptr)
{
    // Builds what the pickups share: the level object, a trigger circle on the pickup layer and a
    // picture on a child. The caller adds the behaviour that decides what picking it up does.
    const TemplateTuning& t = Tuning(name);
    GameObject* root = GameObject::Create(name, parent);
    root->SetLayer(GameplayLayers::PICKUP);
    root->AddComponent<LevelObject>(id, t.Float("disappearOffset", 0.6f));
    // A trigger reports the touch without stopping the hero. The default radius makes the circle a
    // little smaller than the picture: a size of 1 gives 0.45, so 0.9 across. It follows the size
    // passed in, not a tuned picture size, so the two are tuned separately.
    AddCircle(root, t.Float("radius", size * 0.45f), {}, true);
    GameObject* art = Child(root, "Picture");
    float pictureSize = t.Float("pictureSize", size);
    AddSprite(art, picture, {pictureSize, pictureSize}, LAYER_LEVEL, 4);
    // Both the caller and the tuning must agree to the bobbing. Tuning can switch it off but
    // cannot switch it on for a pickup built without it.
    if (bob && t.Bool("bob", true)) root->AddComponent<Lifter>();
    if (pictureObject) *pictureObject = art;
    return root;
}

GameObject* BuildRiceStar(GameObject* parent)
{
    GameObject* root = BuildPickupBase(parent, LevelObjectId::RiceStar, "RiceStar", "level/rice_star", 0.85f, true);
    GameObject* glow = Child(root, "Glow");
    auto* sparkle = glow->AddComponent<Engine::ParticleSystem>();
    // The preset is applied first, so the sorting values set after it hold whatever it contains.
    // Order 5 puts the sparkle just over the picture, which has order 4.
    ParticlePreset::Apply("rice_star_sparkle", *sparkle);
    sparkle->sortingLayer = LAYER_LEVEL;
    sparkle->sortingOrder = 5;
    root->AddComponent<RiceStar>();
    return root;
}

GameObject* BuildBoosterBubble(GameObject* parent)
{
    GameObject* root
        = BuildPickupBase(parent, LevelObjectId::BoosterBubble, "BoosterBubble", "level/booster_bubble", 1.0f, true);
    root->AddComponent<ItemBubble>();
    return root;
}

GameObject* BuildBoosterJetpack(GameObject* parent)
{
    GameObject* root
        = BuildPickupBase(parent, LevelObjectId::BoosterJetpack, "BoosterJetpack", "level/booster_jetpack", 1.0f, true);
    root->AddComponent<ItemJetpack>();
    return root;
}

// Builds the pickup together with the stars it will throw. The stars are made in advance as
// inactive children, and the item receives pointers to them and to the picture.
GameObject* BuildBoosterShuriken(GameObject* parent)
{
    const TemplateTuning& t = Tuning("BoosterShuriken");
    GameObject* art = nullptr;
    // No bobbing: the pickup holds the stars it throws.
    GameObject* root = BuildPickupBase(
        parent, LevelObjectId::BoosterShuriken, "BoosterShuriken", "level/booster_shuriken", 1.0f, false, &art);
    Shuriken::Tuning tuning;
    tuning.maxDistanceToEnemy = t.Float("maxDistanceToEnemy", tuning.maxDistanceToEnemy);
    tuning.moveSpeed = t.Float("moveSpeed", tuning.moveSpeed);
    tuning.lifetime = t.Float("lifetime", tuning.lifetime);
    tuning.rotationSpeed = t.Float("rotationSpeed", tuning.rotationSpeed);
    // A negative count in the tuning becomes 0, which gives a pickup with an empty list of stars.
    int count = std::max(0, t.Int("count", 3));
    float starSize = t.Float("starSize", 0.6f);
    std::vector<Shuriken*> stars;
    for (int i = 0; i < count; ++i) {
        GameObject* star = Child(root, "Shuriken" + std::to_string(i));
        // The stars get a layer of their own, since the root's pickup layer would not meet
        // enemies.
        star->SetLayer(GameplayLayers::SHURIKEN);
        auto* body = star->AddComponent<Engine::Rigidbody2D>();
        // A kinematic body is not moved by gravity or by impacts, so the star goes only where its
        // own code moves it.
        body->SetIsKinematic(true);
        body->SetUseFullKinematicContacts(false);
        AddCircle(star, starSize * 0.45f, {}, true);
        // The picture sits on its own child, apart from the trail, so turning the picture need not
        // turn the body or the trail.
        GameObject* spin = Child(star, "Spin");
        SpriteRenderer* sprite = AddSprite(spin, "level/shuriken", {starSize, starSize}, LAYER_EFFECTS, 3);
        GameObject* trailObject = Child(star, "Trail");
        auto* trail = trailObject->AddComponent<Engine::TrailRenderer>();
        trail->time = 0.25f;
        // The trail tapers from a little over half the star's size to nothing; a star of 0.6
        // starts at 0.33. It has order 2 and so runs beneath the star at 3.
        trail->startWidth = starSize * 0.55f;
        trail->endWidth = 0;
        trail->colorGradient = {Engine::Color::Hex(0xd9b8ff, 0.9f), Engine::Color::Hex(0x8f5bff, 0)};
        trail->sortingLayer = LAYER_EFFECTS;
        trail->sortingOrder = 2;
        auto* shuriken = star->AddComponent<Shuriken>();
        shuriken->SetReferences(body, sprite, trail);
        shuriken->SetTuning(tuning);
        stars.push_back(shuriken);
        // Switched off only after the components are added and wired, so a star is complete when
        // it is switched on.
        star->SetActive(false);
    }
    auto* item = root->AddComponent<ItemShuriken>();
    item->SetReferences(std::move(stars), art);
    return root;
}

// Builds the gate as a picture only. It has no collider, so the hero passes through it and physics
// reports no contact with it.
GameObject* BuildFinish(GameObject* parent)
{
    const TemplateTuning& t = Tuning("Finish");
    GameObject* root = GameObject::Create("Finish", parent);
    root->AddComponent<LevelObject>(LevelObjectId::Finish, t.Float("disappearOffset", 0));
    Vector2 size = t.Vector("pictureSize", {10.4f, 3.85f});
    // The finish height is the bottom edge of the gate's banner.
    GameObject* gate = Child(root, "Gate", {0, t.Float("pictureY", 0.75f)});
    AddSprite(gate, "level/finish_gate", size, LAYER_DECORATION + 1, 0);
    return root;
}

// ---- Scene pieces ------------------------------------------------------------------------------

GameObject* BuildGround(GameObject* parent)
{
    const TemplateTuning& t = Tuning("Ground");
    GameObject* root = GameObject::Create("Ground", parent);
    Vector2 size = t.Vector("pictureSize", {10.6f, 3.9f});
    // The grass line is at height 0, where the hero stands at the start.
    GameObject* art = Child(root, "Picture", {0, t.Float("pictureY", 0.6f - size.y / 2)});
    AddSprite(art, "level/ground", size, LAYER_LEVEL, -1);
    // With the default height of 1 this offset puts the top of the box exactly at height 0.
    AddBox(root, t.Vector("colliderSize", {14, 1}), {0, -0.5f});
    return root;
}

// Builds the hero from the back to the front: jetpack, body with face, bubble and revive effect.
// The behaviour comes last because it takes pointers to all of them. Besides its own object, it
// sets the gravity and the layer matrix for the whole physics world.
GameObject* BuildPlayer(GameObject* parent)
{
    const TemplateTuning& t = Tuning("Player");
    Engine::Physics2D::SetGravity({0, t.Float("gravity", -30)});
    GameplayLayers::Configure();

    GameObject* root = GameObject::Create("Player", parent);
    root->SetLayer(GameplayLayers::PLAYER);
    auto* body = root->AddComponent<Engine::Rigidbody2D>();
    // Contacts would otherwise tip the box over. The body also starts kinematic, so gravity does
    // not pull on the hero until that is changed.
    body->SetFreezeRotation(true);
    body->SetIsKinematic(true);
    body->SetGravityScale(t.Float("gravityScale", 1));
    Vector2 shapeSize = t.Vector("colliderSize", {0.8f, 1.0f});
    // The root is at the hero's feet: the box is lifted by half its height and starts at 0. The
    // pictures are raised in the same way by half the picture size, 0.6 for a picture of 1.2.
    Engine::BoxCollider2D* shape = AddBox(root, shapeSize, {0, shapeSize.y / 2});
    float size = t.Float("pictureSize", 1.2f);
    float center = size / 2;

    GameObject* jetpackObject = Child(root, "Jetpack", {0, center});
    GameObject* jetpackArt = Child(jetpackObject, "JetpackSprite");
    SpriteRenderer* jetpackSprite = AddSprite(jetpackArt, "hero/jetpack", {size, size}, LAYER_HERO, 0);
    GameObject* flames = Child(jetpackObject, "Flames");
    std::vector<Sprite> flameFrames;
    for (int i = 0; i < 3; ++i)
        flameFrames.emplace_back("hero/jetpack_flame_" + std::to_string(i), 100, Vector2{0.4f, 0.7f});
    // The offsets are given for a picture of 1.2 and scale with the real size; the flames keep
    // their own size of 0.4 by 0.7. Subtracting 0.35, half a flame's height, hangs the flame by
    // its top edge. At size 1.2 the flames sit at x -0.45 and 0.45 and at y -0.88.
    for (float x : {-0.45f * size / 1.2f, 0.45f * size / 1.2f}) {
        GameObject* flame = Child(flames, "Flame", {x, -0.53f * size / 1.2f - 0.35f});
        SpriteRenderer* flameSprite = AddSprite(flame, flameFrames[0].picture, {0.4f, 0.7f}, LAYER_HERO, -1);
        flame->AddComponent<SpriteFlipbook>()->Setup(flameSprite, flameFrames, 0.07f);
    }
    auto* exhaust = Child(flames, "Exhaust", {0, -0.75f})->AddComponent<Engine::ParticleSystem>();
    ParticlePreset::Apply("jetpack_exhaust", *exhaust);
    exhaust->sortingLayer = LAYER_HERO;
    exhaust->sortingOrder = -2;
    // Only the picture and the flames are switched off. The object that carries the jetpack
    // behaviour stays active, so it can run and switch them on.
    jetpackArt->SetActive(false);
    flames->SetActive(false);
    auto* jetpack = jetpackObject->AddComponent<Jetpack>();
    jetpack->SetReferences(jetpackSprite, flames);
    Jetpack::Tuning jetpackTuning;
    jetpackTuning.height = t.Float("jetpackHeight", jetpackTuning.height);
    jetpackTuning.speed = t.Float("jetpackSpeed", jetpackTuning.speed);
    jetpackTuning.warningTime = t.Float("jetpackWarningTime", jetpackTuning.warningTime);
    jetpack->SetTuning(jetpackTuning);

    GameObject* bodyObject = Child(root, "Body", {0, center});
    // Within the hero's layer the orders run from the exhaust at -2 and the flames at -1 over the
    // jetpack at 0 and the revive effect at 5 to the body at 10, the two faces and the bubble at
    // 13. A new part has to fit into this sequence.
    SpriteRenderer* picture = AddSprite(bodyObject, "hero/body", {size, size}, LAYER_HERO, 10);
    GameObject* faceObject = Child(bodyObject, "Face");
    SpriteRenderer* face = AddSprite(faceObject, "hero/face_default", {size, size}, LAYER_HERO, 11);
    GameObject* nextObject = Child(bodyObject, "NextFace");
    SpriteRenderer* nextFace = AddSprite(nextObject, "hero/face_default", {size, size}, LAYER_HERO, 12);
    // The second face lies over the first and starts transparent, so only the default face shows
    // until a transition fades between them.
    nextFace->color = Engine::Color(1, 1, 1, 0);
    auto* faces = faceObject->AddComponent<PlayerFaceController>();
    // Pairs each expression with the ending of its picture's name. A new expression needs a row
    // here to get a picture.
    const std::pair<PlayerFace, const char*> table[]
        = {{PlayerFace::Default, "default"}, {PlayerFace::Cry, "cry"}, {PlayerFace::Death, "death"},
            {PlayerFace::Scare, "scare"}, {PlayerFace::Happy, "happy"}, {PlayerFace::Happy2, "happy2"},
            {PlayerFace::Stress, "stress"}, {PlayerFace::Shuriken, "shuriken"}, {PlayerFace::Attack, "attack"}};
    std::vector<PlayerFaceController::Face> entries;
    for (const auto& [id, file] : table)
        entries.push_back({id, Sprite(std::string("hero/face_") + file, 100, Vector2{size, size})});
    // The null is the level controller, which the rig sets once it exists.
    faces->SetReferences(nullptr, face, nextFace);
    faces->SetFaces(std::move(entries));
    faces->SetTransition(t.Bool("smoothFaceTransition", true), t.Float("faceTransitionTime", 0.12f),
        t.EaseCurve("faceTransitionEase", Engine::Ease::OutSine));

    GameObject* bubbleObject = Child(root, "Bubble", {0, center});
    GameObject* bubbleArt = Child(bubbleObject, "BubbleSprite");
    SpriteRenderer* bubbleSprite = AddSprite(bubbleArt, "hero/bubble", {size * 1.6f, size * 1.6f}, LAYER_HERO, 13);
    // As with the jetpack, the art is hidden while the object with the behaviour stays active.
    bubbleArt->SetActive(false);
    GameObject* pop = Child(bubbleObject, "Pop");
    AddSprite(pop, "fx/bubble_pop", {size * 1.6f, size * 1.6f}, LAYER_EFFECTS, 0)->color
        = Engine::Color::White().WithAlpha(0);
    // The pop is an object of its own, so it can still play when the bubble's picture is hidden.
    Engine::Animation* popAnimation = AddClip(pop, "animations/bubble_pop.json", Bubble::POP_ANIMATION);
    pop->SetActive(false);
    auto* bubble = bubbleObject->AddComponent<Bubble>();
    bubble->SetReferences(bubbleSprite, popAnimation);
    Bubble::Tuning bubbleTuning;
    bubbleTuning.duration = t.Float("bubbleDuration", bubbleTuning.duration);
    bubbleTuning.warningTime = t.Float("bubbleWarningTime", bubbleTuning.warningTime);
    bubbleTuning.bouncePower = t.Float("bubbleBouncePower", bubbleTuning.bouncePower);
    bubble->SetTuning(bubbleTuning);

    GameObject* revive = Child(root, "ReviveVFX", {0, center});
    AddSprite(revive, "fx/revive_burst", {size * 1.4f, size * 1.4f}, LAYER_HERO, 5);
    revive->SetActive(false);

    auto* player = root->AddComponent<Player>();
    Player::Tuning tuning;
    tuning.horizontalSpeed = t.Float("horizontalSpeed", tuning.horizontalSpeed);
    tuning.jumpHeight = t.Float("jumpHeight", tuning.jumpHeight);
    tuning.speedMultiplierCurve = t.Curve("speedMultiplierCurve", tuning.speedMultiplierCurve);
    // Taken from the picture size instead of a key of its own, so the hero's centre always agrees
    // with where the pictures were placed.
    tuning.centerHeight = center;
    tuning.reviveHeight = t.Float("reviveHeight", tuning.reviveHeight);
    player->SetTuning(tuning);
    // The leading null is the camera controller, which the rig sets later.
    player->SetReferences({nullptr, picture, bubble, jetpack, shape, revive, faces});
    return root;
}

// Builds the camera with the sky as its child, so the sky travels with the view. The controller
// has no player to follow until the rig gives it one.
GameObject* BuildGameCamera(GameObject* parent)
{
    const TemplateTuning& t = Tuning("GameCamera");
    GameObject* root = GameObject::Create("GameCamera", parent);
    root->SetTag("MainCamera");
    auto* camera = root->AddComponent<Engine::Camera>();
    camera->backgroundColor = Engine::Color::Hex(0x7fd3ff);
    auto* controller = root->AddComponent<CameraController>();
    controller->SetReferences(nullptr, camera);
    controller->SetBottomAnchor(t.Float("bottomAnchor", -2.1f));

    GameObject* skyObject = Child(root, "Sky");
    SkyBackground::Layers layers;
    // The orders rise from 0 at the low sky to 5 at the clouds, so stars, hills and clouds cover
    // the three skies. Both cloud pictures share one order and one image.
    layers.low = AddSprite(Child(skyObject, "SkyLow"), "background/sky_low", {10.4f, 18.5f}, LAYER_SKY, 0);
    layers.mid = AddSprite(Child(skyObject, "SkyMid"), "background/sky_mid", {10.4f, 18.5f}, LAYER_SKY, 1);
    layers.high = AddSprite(Child(skyObject, "SkyHigh"), "background/sky_high", {10.4f, 18.5f}, LAYER_SKY, 2);
    layers.stars = AddSprite(Child(skyObject, "Stars"), "background/layer_stars", {10.4f, 18.5f}, LAYER_SKY, 3);
    layers.hills = AddSprite(Child(skyObject, "Hills"), "background/layer_hills", {10.4f, 9.2f}, LAYER_SKY, 4);
    layers.cloudsA = AddSprite(Child(skyObject, "CloudsA"), "background/layer_clouds", {10.4f, 18.5f}, LAYER_SKY, 5);
    layers.cloudsB = AddSprite(Child(skyObject, "CloudsB"), "background/layer_clouds", {10.4f, 18.5f}, LAYER_SKY, 5);
    auto* sky = skyObject->AddComponent<SkyBackground>();
    sky->SetLayers(layers);
    // The sky has a tuning entry of its own, separate from the camera's. It can still be changed
    // on the built object, as the fixture does for its short course.
    const TemplateTuning& skyTuning = Tuning("SkyBackground");
    SkyBackground::Tuning s;
    s.midHeight = skyTuning.Float("midHeight", s.midHeight);
    s.highHeight = skyTuning.Float("highHeight", s.highHeight);
    s.blend = skyTuning.Float("blend", s.blend);
    s.cloudParallax = skyTuning.Float("cloudParallax", s.cloudParallax);
    s.hillsParallax = skyTuning.Float("hillsParallax", s.hillsParallax);
    sky->SetTuning(s);
    return root;
}

// Builds a picture that either turns or bobs. It gets no level object and no collider, so it takes
// no part in contacts. The picture sits on the root itself, so the motion acts on the whole
// object.
GameObject* BuildDecoration(
    GameObject* parent, const std::string& name, const std::string& picture, Vector2 size, bool spins)
{
    const TemplateTuning& t = Tuning(name);
    GameObject* root = GameObject::Create(name, parent);
    AddSprite(root, picture, t.Vector("pictureSize", size), LAYER_DECORATION, 0);
    if (spins)
        root->AddComponent<Rotator>();
    else
        root->AddComponent<Lifter>();
    return root;
}

// Accepts a plain function or a lambda and stores a copy of it, so the argument need not outlive
// the call.
template <class F> void RegisterTemplate(const std::string& name, F build)
{
    Engine::Templates::Register(name, [build](GameObject* parent) { return build(parent); });
}

}  // namespace

// The enumerator's name is the template's name. The builders repeat these names as literals to
// find their tuning, so renaming an enumerator means changing its literal too.
std::string TemplateNameOf(LevelObjectId id) { return std::string(EnumName(id)); }

// Walks the ids from 0 up to and including the last booster. This relies on the ids being
// consecutive and on that booster being the last; an id added after it is left out until the bound
// is moved.
std::vector<std::string> LevelObjectTemplateNames()
{
    std::vector<std::string> names;
    for (int i = 0; i <= static_cast<int>(LevelObjectId::BoosterShuriken); ++i)
        names.push_back(TemplateNameOf(static_cast<LevelObjectId>(i)));
    return names;
}

// Makes the next build read its tuning and particle presets afresh. Objects already built keep
// their values. It must not run while a builder still holds a reference to its tuning.
void ForgetGameplayTuning()
{
    TuningCache().clear();
    ParticlePreset::Forget();
}

// Only stores the builders; no object is made and no tuning is read until a template is
// instantiated. The level objects come first, then the cast and the decorations, which have no id
// and are registered under literal names.
void RegisterGameplayTemplates()
{
    LevelObjectsDatabase::DefaultTemplateIdReader = &LevelObject::KindOfTemplate;
    RegisterTemplate(TemplateNameOf(LevelObjectId::Platform), BuildPlatform);
    RegisterTemplate(TemplateNameOf(LevelObjectId::PlatformBroken), BuildBrokenPlatform);
    RegisterTemplate(TemplateNameOf(LevelObjectId::PlatformTrampoline), BuildTrampoline);
    // The last argument chooses the pictures and poses: false for the walker, true for the hopper.
    // Whether the enemy moves at all is decided by its tuning.
    RegisterTemplate(TemplateNameOf(LevelObjectId::EnemyNinja1),
        [](GameObject* parent) { return BuildEnemy(parent, LevelObjectId::EnemyNinja1, "EnemyNinja1", false); });
    RegisterTemplate(TemplateNameOf(LevelObjectId::EnemyNinja2),
        [](GameObject* parent) { return BuildEnemy(parent, LevelObjectId::EnemyNinja2, "EnemyNinja2", true); });
    RegisterTemplate(TemplateNameOf(LevelObjectId::RiceStar), BuildRiceStar);
    RegisterTemplate(TemplateNameOf(LevelObjectId::Finish), BuildFinish);
    RegisterTemplate(TemplateNameOf(LevelObjectId::BoosterBubble), BuildBoosterBubble);
    RegisterTemplate(TemplateNameOf(LevelObjectId::BoosterJetpack), BuildBoosterJetpack);
    RegisterTemplate(TemplateNameOf(LevelObjectId::BoosterShuriken), BuildBoosterShuriken);

    // The rig tests for this name to decide whether the whole set is registered, so "Player" must
    // not be registered apart from the others.
    RegisterTemplate("Player", BuildPlayer);
    RegisterTemplate("GameCamera", BuildGameCamera);
    RegisterTemplate("Ground", BuildGround);
    // The two controllers are bare objects with one component each. They have no tuning here and
    // get their references from the rig.
    RegisterTemplate("GameController", [](GameObject* parent) {
        GameObject* root = GameObject::Create("GameController", parent);
        root->AddComponent<GameController>();
        return root;
    });
    RegisterTemplate("LevelController", [](GameObject* parent) {
        GameObject* root = GameObject::Create("LevelController", parent);
        root->AddComponent<LevelController>();
        return root;
    });
    // The final flag separates the motions: lantern, balloon and cloud bob, while pinwheel and
    // sakura spin.
    RegisterTemplate("DecoLantern", [](GameObject* p) {
        return BuildDecoration(p, "DecoLantern", "level/deco_lantern", {0.7f, 1.1f}, false);
    });
    RegisterTemplate("DecoBalloon", [](GameObject* p) {
        return BuildDecoration(p, "DecoBalloon", "level/deco_balloon", {0.7f, 1.25f}, false);
    });
    RegisterTemplate("DecoCloud", [](GameObject* p) {
        return BuildDecoration(p, "DecoCloud", "level/deco_cloud", {2.0f, 1.0f}, false);
    });
    RegisterTemplate("DecoPinwheel", [](GameObject* p) {
        return BuildDecoration(p, "DecoPinwheel", "level/deco_pinwheel", {1.0f, 1.0f}, true);
    });
    RegisterTemplate("DecoSakura", [](GameObject* p) {
        return BuildDecoration(p, "DecoSakura", "level/deco_sakura", {0.7f, 0.7f}, true);
    });
}
