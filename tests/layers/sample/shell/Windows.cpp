// Fine: the shell knows every window.
#include "backup/BackupCommands.h"
#include "circulation/CirculationWindows.h"
#include "updater/handoff/StartUpdate.h"
