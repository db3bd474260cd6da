// Wrong: printing needs widgets.
#include <QPrinter>
// #include <QWidget> in a comment is no include.
