// Wrong: a folder the layer table does not name.
#include <QString>
