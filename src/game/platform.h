#pragma once
// The plain platform (kind Platform): a surface with the base answers.

#include "game/abstract_surface.h"

class Platform : public AbstractSurface { };
