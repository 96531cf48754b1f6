#include "dispatch/travel_geometry.h"
