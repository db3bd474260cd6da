// Fine: the folder itself and Qt Core.
#include "common/DateText.h"

#include <QString>
#include <vector>
