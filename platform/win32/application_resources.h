#pragma once

// The resource ids of the program's icon, version and manifest, shared by the
// resource script and the code (a resource script reads only macros).
#define DROVANE_ICON 1
