// Wrong: the hand-off file is shared with the Update program and knows no window.
#include "ui/QtDialogs.h"
#include "updater/handoff/UuLine.h"
