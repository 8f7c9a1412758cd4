#pragma once
// A world on a manual clock for engine tests: the headless stage, frames of 1/30 s.

#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class WorldTest : public TestFakes::HeadlessStage {
protected:
    void TearDown() override { CloseWorld(); }

    std::vector<std::string> journal;  // outlives the world, which records into it until cleared
};

// Records every lifecycle call of its kind into a shared journal as "name:Call".
class Recorder : public Engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag)
        : _journal(journal)
        , _tag(std::move(tag))
    {
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* what) { _journal.push_back(_tag + ":" + what); }
    std::vector<std::string>& _journal;
    std::string _tag;
};
