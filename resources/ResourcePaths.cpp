#include "ResourcePaths.h"
