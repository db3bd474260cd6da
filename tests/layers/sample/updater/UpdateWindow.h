// Fine: the Update program has its window.
#include "ui/QtDialogs.h"
#include "updater/handoff/UuLine.h"

#include <QWidget>
