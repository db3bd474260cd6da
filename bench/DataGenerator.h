#pragma once
// A generated library of a chosen size: the seed reference lists, authors, publishers, books
// (a share with a 292 × 292 BMP cover), persons and lendings (a share still open), with
// Hungarian letters and realistic lengths. The same scale and seed give the same rows. Rows go
// in multi-row INSERT statements of a few hundred rows each.

#include "database/Connection.h"

namespace polcaro::bench {

struct Volume {
    int books = 100000;
    int photos = 5000;
    int persons = 20000;
    int lendings = 200000;
    int openLendings = 10000;
    int authors = 5000;
    int publishers = 500;

    // The default library times `scale` (at least one row of each kind).
    static Volume scaled(double scale);
};

// Fills the (empty) tables of the connection's database. `seedFolder` holds the reference
// list files (seed/*.csv).
void generate(db::Connection& connection, const Volume& volume, quint32 seed,
              const QString& seedFolder);

// A word that occurs in a handful of book titles, and one in almost every book's
// description (for the searches).
QString rareWord();
QString commonWord();

}  // namespace polcaro::bench
