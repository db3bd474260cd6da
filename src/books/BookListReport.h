#pragma once
// The book list `TQuickReport55`: the page frame of the book sheet with the title "Könyv
// Adatok Listája"; a 109.0 mm detail band (two books to a page) over the query it is given,
// holding lines 1 to 16 of the book sheet bound to the row's columns, without the description.
// An empty query prints one page with header and footer.

#include "printing/FormattedDatasetSource.h"
#include "printing/ReportTemplate.h"

namespace polcaro::db {
class Dataset;
}

namespace polcaro::books {

class TQuickReport55 : public printing::ReportTemplate {
public:
    // `query` must outlive the template.
    explicit TQuickReport55(const db::Dataset& query);

private:
    printing::FormattedDatasetSource source_;
};

}  // namespace polcaro::books
