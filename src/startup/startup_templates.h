#pragma once
// The start-up flow's templates, registered with the engine by name:
//   "GameLoader"        the loader App creates from GameSettings.loader;
//   "SplashScreen"      the sky and the logo, shown while the loading logo fades in;
//   "LoadingLogo"       the sky, the logo, the progress bar and its caption;
//   "PrivacyDialog"     the consent dialog (ViewName::PrivacyDialog);
//   "NoInternetDialog"  the no-connection notice (ViewName::NoInternet).
// The two views are linked to their view names in the interface settings asset.

#include "engine/math.h"

namespace Engine {
class GameObject;
}
namespace UI {
class NoInternetDialog;
}

namespace Startup {

inline constexpr const char* GAME_LOADER_TEMPLATE = "GameLoader";
inline constexpr const char* SPLASH_SCREEN_TEMPLATE = "SplashScreen";
inline constexpr const char* LOADING_LOGO_TEMPLATE = "LoadingLogo";
inline constexpr const char* PRIVACY_DIALOG_TEMPLATE = "PrivacyDialog";
inline constexpr const char* NO_INTERNET_DIALOG_TEMPLATE = "NoInternetDialog";

// The top colour of the splash picture: the start-up scene's first frame, and what a screen
// taller than the picture shows above it.
inline constexpr Engine::Color SKY_COLOR = Engine::Color::Hex(0x55B8FF);

// Canvas orders: the splash under the loading logo, both above the interface root's usual
// order and below the order it takes while the privacy dialog is open.
inline constexpr int STARTUP_BACKDROP_ORDER = 3;  // the splash picture of scene 0, below both
inline constexpr int SPLASH_SCREEN_ORDER = 4;
inline constexpr int LOADING_LOGO_ORDER = 5;

// The splash picture, and the sky colour around it on a screen taller than the picture.
inline constexpr const char* SPLASH_PICTURE = "startup/splash_background";

// The sky colour and the splash picture covering `root` (a stretched node); returns the
// picture's node, on which the logo and the bar are placed.
Engine::GameObject* AddSkyBackdrop(Engine::GameObject* root);
// The splash picture as the window's launch picture, presented at once: the first thing the
// window shows. The start-up scene's backdrop takes over with the same texture.
void ShowLaunchPicture();

// The no-internet dialog's panel, texts and buttons on `node`, wired to `view` (which sits on
// `node` with its group): the template's layout around any NoInternetDialog.
void LayOutNoInternetDialog(Engine::GameObject& node, UI::NoInternetDialog& view);

// Safe to call again: the builders are replaced.
void RegisterStartupTemplates();

}  // namespace Startup
