#include "SeededShuffle.h"
