#include "nanovg.c"
