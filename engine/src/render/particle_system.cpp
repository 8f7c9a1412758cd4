/*
 * Simulates particles on the CPU and draws them as one batch of textured quads. Simulate ages and
 * moves the living, removes the dead, then walks the emission cycle for new ones; Draw turns the
 * survivors into vertices in the order they were born. One texture, sized for the largest
 * particle, serves the whole system. Random values come from a generator held by each system, so a
 * fixed seed with the same settings and time steps repeats the same effect.
 */
#include "engine/particle_system.h"

#include "engine/render_context.h"
#include "engine/texture_cache.h"
#include "engine/transform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Systems without a seed of their own take the next number of one fixed sequence, so their look
// depends on the order in which they are first seeded.
std::uint32_t NextCreationSeed()
{
    static std::uint32_t next = 0x9e3779b9u;
    next = next * 1664525u + 1013904223u;
    return next;
}

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(value) * 255)); }

}  // namespace

void ParticleSystem::Awake()
{
    if (playOnAwake) Play();
}

void ParticleSystem::Seed()
{
    std::uint32_t seed = randomSeed != 0 ? randomSeed : NextCreationSeed();
    // The low bit keeps the state from being 0, which means "not seeded" and which xorshift could
    // never leave. Seed 5 becomes 11.
    _random = (static_cast<std::uint64_t>(seed) << 1) | 1;
}

float ParticleSystem::Random01()
{
    if (_random == 0) Seed();
    // xorshift64*: small, fast and the same on every machine.
    _random ^= _random >> 12;
    _random ^= _random << 25;
    _random ^= _random >> 27;
    std::uint64_t value = _random * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(value >> 40) / static_cast<float>(1ULL << 24);
}

void ParticleSystem::Play()
{
    // Restarts the cycle but leaves living particles alone; Clear removes those.
    _playing = true;
    _emitting = true;
    _time = 0;
    _toEmit = 0;
}

void ParticleSystem::Stop(bool clear)
{
    _playing = false;
    _emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

namespace {
float g_density = 1;
}  // namespace

void ParticleSystem::SetDensity(float density)
{
    // NaN and infinity count as full density.
    g_density = std::isfinite(density) ? std::clamp(density, 0.0f, 1.0f) : 1.0f;
}

float ParticleSystem::Density() { return g_density; }

void ParticleSystem::Emit(int count)
{
    if (count <= 0) return;
    // A burst never thins out to nothing: 3 particles at density 0.1 round to 0 and become 1, even
    // at density 0.
    EmitUnscaled(std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * g_density))));
}

void ParticleSystem::EmitUnscaled(int count)
{
    // At maxParticles the rest of the request is dropped, not kept for later.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne()
{
    Particle p;
    // Spread evenly about the direction: 90 with a spread of 120 covers 30 up to 150 degrees. The
    // order of the Random01 calls here is part of what a seed reproduces.
    float angle = direction + (Random01() - 0.5f) * spreadAngle;
    Vector2 origin{};
    if (emitterRadius > 0) {
        // The square root evens out the density over the disc; a plain random radius would crowd
        // the centre.
        float a = Random01() * 2 * Mathf::PI, r = emitterRadius * std::sqrt(Random01());
        origin = {std::cos(a) * r, std::sin(a) * r};
    }
    float speed = std::max(0.0f, Spread(startSpeed, startSpeedSpread));
    // World particles take the emitter's place and heading at birth and then go their own way.
    // Local ones are stored untransformed and follow the emitter in Draw.
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = GetTransform();
        angle += t.Rotation();
        origin = t.Position() + origin;
    }
    p.position = origin;
    p.velocity = Vector2{std::cos(angle * Mathf::Deg2Rad), std::sin(angle * Mathf::Deg2Rad)} * speed;
    // Never 0, because Draw divides the age by it.
    p.lifetime = std::max(0.01f, Spread(startLifetime, startLifetimeSpread));
    p.size = std::max(0.0f, Spread(startSize, startSizeSpread));
    p.rotation = rotationSpeed != 0 ? Random01() * 360 : 0;
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime)
{
    if (deltaTime <= 0) return;
    // Age and move what lives; the order of the survivors is kept (it is the drawing order).
    for (Particle& p : _particles) {
        p.age += deltaTime;
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        p.rotation += rotationSpeed * deltaTime;
    }
    // The dead go before emission, so they make room under maxParticles in the same step.
    _particles.erase(
        std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        _particles.end());

    float cycle = std::max(duration, 1e-3f);
    float remaining = deltaTime;
    while (_emitting && remaining > 0) {
        // A step stops at the cycle's end, so a long frame is split. With a cycle of 1.2, time 1.1
        // and 0.3 to go, it covers 1.1 to 1.2, then 0 to 0.2, and a burst at 0 fires in the second
        // part.
        float step = std::min(remaining, cycle - _time);
        // The start is included and the end is not, so a burst on the seam between two steps fires
        // once.
        float from = _time, to = _time + step;
        for (const ParticleBurst& burst : bursts)
            if (burst.time >= from && burst.time < to) Emit(burst.count);
        // Fractions carry over: at 10 a second and steps of 0.016 each adds 0.16, and the seventh
        // reaches 1.12, emits one and keeps 0.12. Density is already counted in, hence
        // EmitUnscaled below.
        _toEmit += emissionRate * g_density * step;
        int whole = static_cast<int>(_toEmit);
        if (whole > 0) {
            EmitUnscaled(whole);
            _toEmit -= static_cast<float>(whole);
        }
        _time = to;
        remaining -= step;
        if (_time >= cycle) {
            if (looping) {
                _time = 0;
            } else {
                _emitting = false;
            }
        }
    }
    // A system that does not loop goes on playing until its last particle has died.
    if (_playing && !_emitting && !looping && _particles.empty()) _playing = false;
}

bool ParticleSystem::FetchTexture(RenderContext& context)
{
    // One texture for the system's largest particle, rasterised once at exactly its size: the
    // sizes of particles come and go with each one's birth and death, and a particle of that size
    // is a plain copy.
    float localScale = simulationSpace == SimulationSpace::Local ? std::fabs(GetTransform().LossyScale().x) : 1.0f;
    float largest
        = (startSize + std::fabs(startSizeSpread)) * std::max(sizeOverLifetimeStart, sizeOverLifetimeEnd) * localScale;
    // Written as a negation so that NaN is turned away as well.
    if (!(largest > 0)) return false;
    float pixels = std::min(largest * context.GetCamera().PixelsPerUnitY(), TextureCache::MAX_SIDE_F);
    Vector2 pictureSize = sprite.empty() ? Vector2{1, 1} : sprite.PixelSize();
    float longer = std::max(pictureSize.x, pictureSize.y);
    if (longer <= 0) longer = 1;
    auto side = [](float wanted) { return std::clamp(static_cast<int>(std::lround(wanted)), 1, TextureCache::MAX_SIDE); };
    int width = side(pixels * pictureSize.x / longer), height = side(pixels * pictureSize.y / longer);
    // The texture at hand is reused only while renderer, size and picture all still match; a zoom
    // of the camera can change the size.
    if (_texture && _texture->Sdl() && _texture->GetRenderer() == context.Sdl() && _texture->Width() == width
        && _texture->Height() == height && _texture->Picture() == (sprite.empty() ? "disc" : sprite.picture))
        return true;
    _texture = sprite.empty() ? context.Textures().Disc(width) : context.Textures().Get(sprite.picture, width, height);
    return _texture != nullptr;
}

// Gets the texture ahead of drawing; Draw asks again, which is cheap when nothing has changed.
void ParticleSystem::Prepare(RenderContext& context) { FetchTexture(context); }

void ParticleSystem::Draw(RenderContext& context)
{
    if (_particles.empty()) return;
    const CameraProjection& camera = context.GetCamera();
    const Transform& t = GetTransform();
    bool local = simulationSpace == SimulationSpace::Local;
    float localScale = local ? std::fabs(t.LossyScale().x) : 1.0f;
    float localRotation = local ? t.Rotation() : 0.0f;

    if (!FetchTexture(context)) return;

    const float textureWidth = static_cast<float>(_texture->Width()),
                textureHeight = static_cast<float>(_texture->Height());
    const float aspect = textureWidth / std::max(1.0f, textureHeight);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(_particles.size() * 4);
    indices.reserve(_particles.size() * 6);
    for (const Particle& p : _particles) {
        float life = p.age / p.lifetime;
        Color c = colorOverLifetime.Evaluate(life);
        c = {c.r * startColor.r, c.g * startColor.g, c.b * startColor.b, c.a * startColor.a};
        if (c.a <= 0) continue;
        float size = p.size * Mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, life) * localScale;
        if (size <= 0) continue;
        Vector2 world = local ? t.TransformPoint(p.position) : p.position;
        if (!context.IsVisible(world, size)) continue;
        Vector2 center = context.WorldToTarget(world);
        // Quad half sizes in target pixels: the texture's shape, `size` high.
        float hh = size * camera.PixelsPerUnitY() / 2, hw = hh * aspect;
        // Negated because y runs downwards in the target and upwards in the world.
        float angle = -(p.rotation + localRotation) * Mathf::Deg2Rad;
        if (angle == 0 && std::fabs(2 * hw - textureWidth) < 0.5f && std::fabs(2 * hh - textureHeight) < 0.5f) {
            // A particle of the texture's size goes to whole pixels: an unscaled copy.
            hw = textureWidth / 2;
            hh = textureHeight / 2;
            // Rounds the corner, not the centre, so odd sizes land on whole pixels too: centre
            // 100.3 with width 7 gives a left edge of 97 and a centre of 100.5.
            center = {std::round(center.x - hw) + hw, std::round(center.y - hh) + hh};
        }
        float cs = std::cos(angle), sn = std::sin(angle);
        SDL_Color color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
        int base = static_cast<int>(vertices.size());
        const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
        for (const auto& k : corners) {
            float x = k[0] * hw, y = k[1] * hh;
            vertices.push_back(
                {SDL_FPoint{center.x + x * cs - y * sn, center.y + x * sn + y * cs}, color, SDL_FPoint{k[2], k[3]}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    context.DrawGeometry(_texture.get(), vertices.data(), static_cast<int>(vertices.size()), indices.data(),
        static_cast<int>(indices.size()));
}

}  // namespace Engine
