#pragma once

// The captions moved down to the screens that show them.
#include "ui/captions.hpp"
