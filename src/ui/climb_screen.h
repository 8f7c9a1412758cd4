#pragma once
// The climb's heads-up display: this run's height and the best, in whole metres, kept in step
// with the climb in the scene (and formatted again when the language changes).

#include "core/di_behaviour.h"

#include "engine/object.h"

namespace UI {

class LocalizedItemFormatable;

class ClimbScreen final : public Core::DIBehaviour {
public:
    // Authored in the template.
    Engine::WeakRef<LocalizedItemFormatable> heightText;
    Engine::WeakRef<LocalizedItemFormatable> bestText;

    void OnAppInitialized() override;
    void Update() override;

    int ShownHeight() const { return _height; }
    int ShownBest() const { return _best; }

private:
    int _height = -1;
    int _best = -1;
};

}  // namespace UI
