// The one include through which the effect reaches the host's API.
#pragma once

#include "AE_Effect.h"
#include "AE_Suites.h"
#include "AE_Utilities.h"
#include "vmath.hpp"
