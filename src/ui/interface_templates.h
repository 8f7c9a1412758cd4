#pragma once
// The interface's own templates, registered by name with the engine:
//   "ViewsContainer"  the interface root: a canvas with its hit tester and the five layers
//                     Screens, Widgets, Dialogs, Loader, Locker (drawn in that order);
//   "Shroud"          the dimming layer behind a dialog;
//   "UILocker"        the input locker with its spinner;
//   "WheelLoader"     a loading-wheel view on the loader layer.

namespace UI {

inline constexpr const char* VIEWS_CONTAINER_TEMPLATE = "ViewsContainer";
inline constexpr const char* SHROUD_TEMPLATE = "Shroud";
inline constexpr const char* UI_LOCKER_TEMPLATE = "UILocker";
inline constexpr const char* WHEEL_LOADER_TEMPLATE = "WheelLoader";

void RegisterInterfaceTemplates();

}  // namespace UI
