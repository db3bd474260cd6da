// Wrong: the report engine below a feature folder.
#include "books/BookStore.h"
