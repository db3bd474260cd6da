// Wrong: a message box below the widgets, by its class header.
#include "common/Dialogs.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QImage>
