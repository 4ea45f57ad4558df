#include "Unzip.h"
