// Wrong: common is the lowest layer.
#include "database/Connection.h"
