#pragma once
// The view of a loading wheel: a view that adds nothing to the base.

#include "ui/base_view_controller.h"

namespace UI {

class WheelLoader final : public BaseViewController { };

}  // namespace UI
