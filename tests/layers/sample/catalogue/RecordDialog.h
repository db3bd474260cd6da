// Wrong twice: a widget header by its module path, and the whole module.
#  include <QtWidgets/QDialog>
#include <QtWidgets>
