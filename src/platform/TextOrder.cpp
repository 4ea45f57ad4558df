#include "TextOrder.h"
