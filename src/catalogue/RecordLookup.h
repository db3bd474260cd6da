#pragma once
// The record lookup of the book windows: asks library catalogues over Z39.50 or SRU (YAZ's
// ZOOM client) for a book by ISBN or by title and author, all targets at once, each within
// its time limit, and turns their records into book data. Only the targets given are
// contacted. A target that cannot be reached, does not answer in time, refuses the search or
// sends a record that cannot be read is named with the reason; the others' hits stay.

#include "catalogue/CatalogueBook.h"
#include "common/Settings.h"

#include <vector>

namespace polcaro::catalogue {

struct LookupQuery {
    QString isbn;
    QString title;
    QString author;

    // Nothing to search for: neither an ISBN nor a title or author.
    bool isEmpty() const;
};

struct LookupHit {
    CatalogueBook book;
    QString target;  // the target's shown name
};

struct LookupResult {
    std::vector<LookupHit> hits;  // in target order, then in each target's order
    QStringList problems;         // "<target>: <reason>", one per failure
};

// The query in Z39.50's prefix notation (Bib-1: ISBN 7, title 4, author 1003; given parts
// joined by @and) and in CQL (bath.isbn, dc.title, dc.creator joined by "and").
QString prefixQuery(const LookupQuery& query);
QString cqlQuery(const LookupQuery& query);

// The most records taken from one target.
constexpr int kMaxHitsPerTarget = 20;

// Asks every target at once and waits until each has answered or run out of its
// `timeoutSeconds`.
LookupResult lookUpRecords(const std::vector<LookupTarget>& targets, const LookupQuery& query,
                           int timeoutSeconds);

}  // namespace polcaro::catalogue
