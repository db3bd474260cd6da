// Fine: the circulation desk builds on lending and master data, and what they use.
#include "database/DataModule.h"
#include "lending/LendingForm.h"
#include "masterdata/NamedEntity.h"
