// Wrong: one feature folder reaching into another.
#include "books/BookStore.h"
#include "printing/PageModel.h"
