#include "core/services/game_audio_device.h"

#include "engine/audio_mixer.h"
#include "engine/runtime.h"

namespace Core::Services {

namespace {

std::weak_ptr<Engine::AudioDevice>& Opened()
{
    static std::weak_ptr<Engine::AudioDevice> opened;
    return opened;
}

}  // namespace

std::shared_ptr<Engine::AudioDevice> GameAudioDevice::Acquire()
{
    if (auto device = Opened().lock()) return device;
    // Someone else's device: shared without ownership, it stays theirs to close.
    if (Engine::AudioDevice* current = Engine::AudioDevice::Current())
        return std::shared_ptr<Engine::AudioDevice>(current, [](Engine::AudioDevice*) {});
    // Outside the game's runtime (tools, tests) the system's sound card is never touched.
    const bool headless = !Engine::Runtime::HasCurrent() || Engine::Runtime::Current().Headless();
    auto device = std::make_shared<Engine::AudioDevice>(
        Engine::AudioDeviceOptions{.mode = Engine::AudioDeviceMode::Auto, .headless = headless});
    Opened() = device;
    return device;
}

bool GameAudioDevice::OpenedByGame(const Engine::AudioDevice* device)
{
    auto opened = Opened().lock();
    return device && opened.get() == device;
}

void GameAudioDevice::EnsureChannel(Engine::AudioDevice& device, std::string_view channel)
{
    if (channel.empty() || device.Mixer().HasChannel(channel)) return;
    device.Mixer().AddChannel(std::string(channel));
}

}  // namespace Core::Services
