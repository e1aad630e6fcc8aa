// Tahoma on Windows: one of the system's own fonts since Windows 95, found
// by Qt among the installed ones; nothing to register.
#include "gui/Fonts.h"

bool makeTahomaAvailable() { return true; }
