#include "bandmap/clearance.h"
#include <gtest/gtest.h>
