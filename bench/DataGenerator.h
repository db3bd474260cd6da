#pragma once
// Generated data of a large library: books with a share of cover photos, persons and lendings,
// inserted in multi-row batches.

#include "database/Connection.h"

namespace polcaro::bench {

struct Volume {
    int books = 100000;
    int photos = 10000;
    int persons = 20000;
    int lendings = 200000;
};

void generate(db::Connection& connection, const Volume& volume);

}  // namespace polcaro::bench
