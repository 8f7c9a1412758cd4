#pragma once
// The builders of the game's two scenes, registered with the scene manager at their build
// indices (Core::Services::Scenes):
//   BuildStartupScene()  scene 0: the "Settings" object with its SettingsContainer listing the
//                        settings assets (nothing in it needs injection, which works only once
//                        App has built its injection map), and the sky's colour so that the
//                        first frame is not black; it also makes sure the interface and
//                        start-up templates are registered for the loader App creates later;
//   BuildGameScene()     scene 1: the gameplay cast (camera, hero, level and game controllers,
//                        ground). A cast that cannot be built is reported to GameSceneStatus,
//                        so the loader keeps its logo up with the reason.

void BuildStartupScene();
// The "Settings" object the development scenes start with: every settings asset of the start-up
// scene but the game settings (sounds, dialogs and services as the game has them; each scene
// keeps its own playfield).
void BuildDevelopmentSettings();
void BuildGameScene();
