#pragma once
// `TQuickReport53`, the list of lendings: a 14.6 mm page header with "Kölcsönzés Adatok
// Listája" (Arial 16 bold underlined, centred), one 121.7 mm detail band per row of the query
// it is given (two lendings to a page), the standard page footer. Each band: the book
// (title bold, author, ISBN), the borrower (name bold, membership number), the lending (times
// bold, conditions) and the other data (discarded with its date, cancelled; flags "True" /
// "False"). Captions Arial 10; values take the width of their text.

#include "printing/FormattedDatasetSource.h"
#include "printing/ReportTemplate.h"

namespace polcaro::db {
class Dataset;
}

namespace polcaro::lending {

class TQuickReport53 : public printing::ReportTemplate {
public:
    // `query` must outlive the template.
    explicit TQuickReport53(const db::Dataset& query);

private:
    printing::FormattedDatasetSource source_;
};

}  // namespace polcaro::lending
