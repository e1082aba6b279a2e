#include "vellisk/generators/generators.h"
