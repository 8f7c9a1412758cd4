/*
 * Builds a scene that shows the engine's pictures, text and effects at once. The builder runs from
 * top to bottom and carries a falling height with it: title, picture grid, language lines, then a
 * particle burst and a trail. The camera comes first, because the view height it gets from the
 * screen's shape sets where the rest goes. After the build, the code here that still runs is the
 * small component that moves the trail's object.
 */
#include "engine/gallery_scene.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/picture_loader.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/time.h"
#include "engine/trail_renderer.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine {
namespace {

constexpr float VIEW_WIDTH = 10.8f;  // world units across, whatever the screen's shape
constexpr float MARGIN = 0.2f;

struct Sample {
    const char* language;
    const char* text;
};

// The ten interface languages, each with a line that uses its own letters.
constexpr Sample SAMPLES[] = {
    {"English", "Jump higher and reach the stars!"},
    {"Русский", "Прыгай выше и достань до звёзд!"},
    {"Deutsch", "Spring höher und erreiche die Sterne!"},
    {"Español", "¡Salta más alto y alcanza las estrellas!"},
    {"Français", "Saute plus haut et atteins les étoiles !"},
    {"Español (LATAM)", "¡Brinca más alto y llega a las estrellas!"},
    {"Português", "Salta mais alto e alcança as estrelas!"},
    {"Português (BR)", "Pule mais alto e alcance as estrelas!"},
    {"Türkçe", "İstanbul ılık; daha yükseğe zıpla!"},
    {"ไทย", "กระโดดให้สูงขึ้นและไปให้ถึงดวงดาว!"},
};

// Moves its object round a circle on game time: the trail's pen.
class GalleryOrbit : public Component {
public:
    Vector2 center;
    float radius = 1;
    float turnsPerSecond = 0.4f;

    void Update() override
    {
        // Taken from the game clock rather than added up frame by frame, so the path does not
        // drift with the frame rate. At 0.4 turns a second the whole eight takes 2.5 seconds.
        float angle = Time::GetTime() * turnsPerSecond * 2 * Mathf::PI;
        // A figure of eight reads better as a trail than a plain circle.
        GetTransform().SetPosition(
            center + Vector2{std::sin(angle) * radius * 1.6f, std::sin(2 * angle) * radius * 0.6f});
        // In degrees, so one spin takes 1.5 seconds.
        GetTransform().SetRotation(Time::GetTime() * 240);
    }
};

// Makes one object with one text and returns the mesh, through which the language lines reach
// their object to give it a parent.
TextMesh* AddText(const std::string& name, const std::string& text, Vector2 at, float fontSize, Vector2 box,
    TextAlign align, Color color = Color::White(), FontWeight weight = FontWeight::Regular)
{
    GameObject* o = GameObject::Create(name);
    o->GetTransform().SetPosition(at);
    auto* mesh = o->AddComponent<TextMesh>();
    mesh->text = text;
    mesh->fontSize = fontSize;
    mesh->boxSize = box;
    mesh->align = align;
    mesh->color = color;
    mesh->weight = weight;
    mesh->sortingOrder = 10;
    return mesh;
}

// The largest square cell that fits `count` cells in the box.
float CellSize(std::size_t count, float width, float height, int& columns)
{
    // Starts at the largest cell allowed and shrinks by 0.01 until the rows fit. With 24 pictures
    // in 10.4 by 9.984, a cell of 2.0 gives 5 columns and 5 rows, 10 high and too tall; 1.99 gives
    // 9.95 and is taken. No pictures means 0 rows, so 2.0 fits at once.
    float cell = 2.0f;
    for (; cell > 0.2f; cell -= 0.01f) {
        columns = std::max(1, static_cast<int>(width / cell));
        // Division rounded up: 24 pictures in 5 columns are 28 / 5 = 5 rows, the last one not
        // full.
        auto rows = static_cast<int>((count + columns - 1) / columns);
        if (rows * cell <= height) break;
    }
    // If the loop ran out without a fit, columns still belongs to the size before; this matches it
    // to the cell returned. The grid may then be taller than the box.
    columns = std::max(1, static_cast<int>(width / cell));
    return cell;
}

void BuildGallery()
{
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    // The orthographic size is half the view's height, so half the width is divided by the aspect.
    // On a 9:16 screen that is 5.4 / 0.5625 = 9.6.
    camera->orthographicSize = VIEW_WIDTH / 2 / camera->Aspect();
    camera->backgroundColor = Color::Hex(0x2b3350);
    float halfHeight = camera->orthographicSize, halfWidth = VIEW_WIDTH / 2;
    float top = halfHeight - MARGIN;

    AddText("Title", "Gallery", {0, top - 0.3f}, 0.5f, {}, TextAlign::Center, Color::Hex(0xffd166), FontWeight::Bold);
    top -= 0.8f;

    // Pictures take the upper part of the view, text and effects the lower.
    std::vector<std::string> pictures = PictureLoader::List();
    float gridHeight = 2 * halfHeight * 0.52f;
    int columns = 1;
    float cell = CellSize(pictures.size(), VIEW_WIDTH - 2 * MARGIN, gridHeight, columns);
    // Centres the grid: the width the columns leave over is split between both sides. Five columns
    // of 1.99 leave 0.45 of 10.4, so the grid starts at -4.975.
    float left = -halfWidth + MARGIN + (VIEW_WIDTH - 2 * MARGIN - columns * cell) / 2;
    GameObject* grid = GameObject::Create("Pictures");
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        GameObject* thumb = GameObject::Create(pictures[i], grid);
        thumb->GetTransform().SetPosition({left + (column + 0.5f) * cell, top - (row + 0.5f) * cell});
        auto* sprite = thumb->AddComponent<SpriteRenderer>();
        sprite->sprite = Sprite(pictures[i]);
        Vector2 own = sprite->sprite.PixelSize();
        // The 1 keeps the division below from meeting a zero for a picture without a size.
        float longer = std::max({own.x, own.y, 1.0f});
        // Scales the longer side to 86 percent of the cell, which leaves a gap between neighbours.
        // A 200 by 100 picture in a cell of 2 becomes 1.72 by 0.86.
        float fit = cell * 0.86f / longer;
        sprite->size = own * fit;
    }
    if (pictures.empty())
        AddText("No pictures", "No pictures in " + PictureLoader::ArtRoot().string(), {0, top - 1}, 0.3f,
            {VIEW_WIDTH - 1, 0}, TextAlign::Center, Color::Hex(0xff6b6b));
    // Counts the full height set aside for the grid, not the rows in use, so the text stays put
    // when there are few pictures.
    float y = top - gridHeight - 0.35f;

    GameObject* samples = GameObject::Create("Languages");
    float lineHeight = 0.5f;
    for (const Sample& sample : SAMPLES) {
        std::string line = std::string(sample.language) + ": " + sample.text;
        TextMesh* mesh
            = AddText(sample.language, line, {0, y}, 0.3f, {VIEW_WIDTH - 2 * MARGIN, lineHeight}, TextAlign::Left);
        mesh->GetGameObject().GetTransform().SetParent(&samples->GetTransform());
        // After the last line y marks the foot of the text. The effects hang 1.2 below it, but
        // stay at least 1.4 above the lower edge on a short screen.
        y -= lineHeight;
    }

    // Effects along the bottom: a repeating burst on the left, a trail on the right.
    float effectsY = std::max(y - 1.2f, -halfHeight + 1.4f);
    GameObject* burst = GameObject::Create("Particle burst");
    burst->GetTransform().SetPosition({-halfWidth / 2, effectsY - 0.4f});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->duration = 1.2f;
    particles->looping = true;
    // No steady flow: the 40 particles at time 0 come again whenever the 1.2 second cycle starts
    // over.
    particles->emissionRate = 0;
    particles->bursts = {{0, 40}};
    particles->maxParticles = 120;
    particles->startLifetime = 1.0f;
    particles->startLifetimeSpread = 0.2f;
    particles->startSpeed = 4;
    particles->startSpeedSpread = 1.5f;
    particles->startSize = 0.3f;
    particles->direction = 90;
    particles->spreadAngle = 120;
    particles->gravity = {0, -7};
    particles->rotationSpeed = 180;
    particles->colorOverLifetime
        = {{0, Color::Hex(0xfff3b0)}, {0.5f, Color::Hex(0xffb347)}, {1, Color::Hex(0xff5e5b, 0)}};
    particles->sizeOverLifetimeEnd = 0.3f;
    particles->sortingOrder = 20;
    if (PictureLoader::Exists("fx/sparkle")) particles->sprite = Sprite("fx/sparkle");

    GameObject* pen = GameObject::Create("Trail");
    auto* orbit = pen->AddComponent<GalleryOrbit>();
    orbit->center = {halfWidth / 2, effectsY};
    orbit->radius = 1;
    // The centre lies on the orbit's path, where both of its sines are 0, so the pen starts on the
    // eight.
    pen->GetTransform().SetPosition(orbit->center);
    auto* trail = pen->AddComponent<TrailRenderer>();
    trail->time = 0.9f;
    trail->startWidth = 0.35f;
    trail->endWidth = 0.02f;
    trail->minVertexDistance = 0.05f;
    trail->colorGradient = {{0, Color::Hex(0x7cf4ff)}, {0.6f, Color::Hex(0x9b7bff, 0.7f)}, {1, Color::Hex(0xff7bd5, 0)}};
    trail->sortingOrder = 20;
    if (PictureLoader::Exists("level/shuriken")) {
        auto* star = pen->AddComponent<SpriteRenderer>();
        star->sprite = Sprite("level/shuriken");
        star->size = {0.5f, 0.5f};
        star->sortingOrder = 21;
    }
}

}  // namespace

void RegisterGalleryScene(int buildIndex) { SceneManager::Register(buildIndex, "gallery", BuildGallery); }

}  // namespace Engine
