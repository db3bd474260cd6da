#pragma once
// Reminder letters: one A4 letter per borrower, listing only that borrower's overdue books.
// Each letter is headed with the company data (name and the three address lines of the local
// store) and the place and date, addressed to the borrower, titled with the notice it is
// ("1. felszólítás", "2. felszólítás", "3. felszólítás"), followed by that notice's text from
// the shared settings, the list of the books and a closing; the standard page footer ends every
// page. The letters of a run are one page model, each letter starting on a page of its own.

#include "circulation/OverdueLendings.h"
#include "printing/PageModel.h"

#include <QDateTime>
#include <array>

namespace polcaro::circulation {

struct LetterHead {
    std::array<QString, 4> company;  // CEG_NEV, CEG_CIMA, CEG_CIMB, CEG_CIMC
    QString issued;                  // "place, date" (or the date alone)
};

// The heading of a letter of notice `number`.
QString noticeTitle(int number);

// The letters of `borrowers` on the notices' texts (`noticeTexts[0]` the first notice's).
printing::PageModel buildReminderLetters(const std::vector<OverdueBorrower>& borrowers,
                                         const LetterHead& head,
                                         const std::array<QString, 3>& noticeTexts,
                                         const QDateTime& now);

}  // namespace polcaro::circulation
