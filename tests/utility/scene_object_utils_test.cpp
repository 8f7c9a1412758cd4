/*
 * Checks the helpers that search, sort, wrap, create, visit and destroy scene objects, and the
 * small ones for transforms, alpha and bodies. The tests run on a headless stage, build small
 * trees of named objects, and compare the names, parents and local positions that result. Marker
 * is an empty component, there so that a search by type has something to find or miss.
 */
#include "utility/scene_extensions.h"
#include "utility/scene_object_utils.h"
#include "utility/transform_utils.h"

#include "engine/image.h"
#include "engine/log.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

using Engine::GameObject;
using Utility::SceneObjectUtils;

namespace {

struct Marker : Engine::Component { };

class SceneObjectUtilsTest : public TestFakes::HeadlessStage {
protected:
    // Passing false for marked leaves the Marker off, which makes a child that a search by type
    // must skip.
    GameObject* Child(GameObject* parent, const char* name, Engine::Vector2 at, bool marked = true)
    {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetLocalPosition(at);
        if (marked) o->AddComponent<Marker>();
        return o;
    }
};

// Comparing names instead of pointers makes a failed order readable in the test output.
std::vector<std::string> Names(const std::vector<GameObject*>& objects)
{
    std::vector<std::string> names;
    for (auto* o : objects) names.push_back(o->Name());
    return names;
}

}  // namespace

TEST_F(SceneObjectUtilsTest, ChildrenOfTypeTopToBottomThenLeftToRight)
{
    GameObject* root = GameObject::Create("root");
    Child(root, "low", {0, -1});
    Child(root, "right", {2, 3});
    Child(root, "left", {-2, 3});
    // At y = 9 this child would head the list if objects without a Marker were let in.
    Child(root, "plain", {0, 9}, false);
    EXPECT_EQ(Names(SceneObjectUtils::GetChildsOfType<Marker>(root)), (std::vector<std::string>{"left", "right", "low"}));
}

TEST_F(SceneObjectUtilsTest, ChildrenOfTypeByIdSortByTheNumberAfterTheLastUnderscore)
{
    GameObject* root = GameObject::Create("root");
    Child(root, "point_10", {});
    Child(root, "point_2", {});
    Child(root, "noid", {});
    Child(root, "a_b_1", {});
    // The ids compare as numbers, so 2 comes before 10, though as text "10" would come first.
    // "a_b_1" counts as 1, and "noid", with no underscore, is left out.
    EXPECT_EQ(Names(SceneObjectUtils::GetChildsOfTypeById<Marker>(root)),
        (std::vector<std::string>{"a_b_1", "point_2", "point_10"}));
}

TEST_F(SceneObjectUtilsTest, WrapAndUnwrapKeepThePlace)
{
    GameObject* parent = GameObject::Create("parent");
    GameObject* obj = Child(parent, "obj", {1, 1});
    // The container lands at the object's place plus both offsets: (1, 1) + (0.5, 0) + (0, 2) =
    // (1.5, 3). The object is moved back by the first offset alone, so seen from the parent it
    // stands at (1, 3).
    GameObject* container = SceneObjectUtils::IncapsulateSceneObject(obj, {0.5f, 0}, {0, 2});
    EXPECT_EQ(container->ParentObject(), parent);
    EXPECT_EQ(container->GetTransform().LocalPosition(), (Engine::Vector2{1.5f, 3}));
    EXPECT_EQ(obj->GetTransform().LocalPosition(), (Engine::Vector2{-0.5f, 0}));

    GameObject* back = SceneObjectUtils::DecapsulateSceneObject(container);
    EXPECT_EQ(back, obj);
    EXPECT_EQ(obj->ParentObject(), parent);
    // The object takes over the container's position, not the (1, 1) it had before wrapping.
    EXPECT_EQ(obj->GetTransform().LocalPosition(), (Engine::Vector2{1.5f, 3}));
    EXPECT_TRUE(container->IsDestroyed());
    EXPECT_EQ(SceneObjectUtils::DecapsulateSceneObject(GameObject::Create("empty")), nullptr);
}

TEST_F(SceneObjectUtilsTest, VisitsParentThenDescendantsDepthFirst)
{
    GameObject* a = GameObject::Create("a");
    GameObject* b = Child(a, "b", {});
    Child(b, "c", {});
    // Made after c but a sibling of b, so it is visited last; a breadth-first walk would give a,
    // b, d, c.
    Child(a, "d", {});
    std::vector<std::string> seen;
    SceneObjectUtils::DoWithAllChilds(a, [&](GameObject* o) { seen.push_back(o->Name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SceneObjectUtilsTest, CreateFromTemplateUnderParentAndUnknownTemplate)
{
    Engine::LogCapture log;
    Engine::Templates::Register("Coin", [](GameObject* parent) {
        GameObject* o = GameObject::Create("Coin", parent);
        o->GetTransform().SetLocalPosition({3, 4});
        return o;
    });
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform().SetLocalPosition({10, 10});
    GameObject* coin = SceneObjectUtils::CreateSceneObject("Coin", holder);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->ParentObject(), holder);
    // The template's own local position survives, and the holder's (10, 10) isn't mixed into it.
    EXPECT_EQ(coin->GetTransform().LocalPosition(), (Engine::Vector2{3, 4}));
    EXPECT_EQ(SceneObjectUtils::CreateSceneObject("Nope", holder), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Nope"));
}

TEST_F(SceneObjectUtilsTest, TransformHelpersAndDestroyChildren)
{
    GameObject* root = GameObject::Create("root");
    Child(root, "x", {});
    Child(root, "y", {});
    Engine::Transform& t = root->GetTransform();
    Utility::TransformUtils::SetLocalPosition(t, 1, 2);
    Utility::TransformUtils::SetLocalPositionX(t, 5);
    Utility::TransformUtils::SetLocalPositionZ(t, 7);
    Utility::TransformUtils::SetScaleY(t, 3);
    EXPECT_EQ(t.LocalPosition(), (Engine::Vector2{5, 2}));
    EXPECT_FLOAT_EQ(t.Z(), 7);
    EXPECT_FLOAT_EQ(Utility::TransformUtils::GetScaleY(t), 3);
    Utility::TransformUtils::DestroyChildren(t);
    // The children are counted after a frame has run, so destruction may be deferred until then.
    RunFrames(1);
    EXPECT_TRUE(root->Children().empty());
}

TEST_F(SceneObjectUtilsTest, SafeHelpersAndAlpha)
{
    GameObject* o = GameObject::Create("o");
    auto* sprite = o->AddComponent<Engine::SpriteRenderer>();
    sprite->color = Engine::Color(0.2f, 0.4f, 0.6f, 1);
    Utility::SetAlpha(*sprite, 0.25f);
    EXPECT_EQ(sprite->color, Engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    auto* image = GameObject::Create("image")->AddComponent<Engine::Image>();
    image->color = Engine::Color(1, 0.5f, 0, 1);
    Utility::SetAlpha(*image, 0.5f);
    EXPECT_EQ(image->color, Engine::Color(1, 0.5f, 0, 0.5f));
    EXPECT_EQ(SceneObjectUtils::SafeGetSceneObject(sprite), o);
    EXPECT_EQ(SceneObjectUtils::SafeGetSceneObject(nullptr), nullptr);
    // Nothing to compare here: the call passes by returning without a crash.
    SceneObjectUtils::SafeSetActive(nullptr, false);
    SceneObjectUtils::SafeSetActive(o, false);
    EXPECT_FALSE(o->ActiveSelf());

    auto* body = GameObject::Create("body")->AddComponent<Engine::Rigidbody2D>();
    body->SetVelocity({3, 4});
    SceneObjectUtils::ResetForces(body);
    EXPECT_EQ(body->Velocity(), (Engine::Vector2{0, 0}));

    Engine::RoutineHandle none;
    Utility::StopRoutineSafe(*sprite, none);  // nothing to stop, no complaint
    EXPECT_FALSE(none);
}
