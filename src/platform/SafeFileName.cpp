#include "SafeFileName.h"
