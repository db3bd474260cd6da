#pragma once
// The books a label sheet prints, read with their row identity (the copy code is made from it):
// the books of given titles (the rows of the current book search), or the books stored on one
// day (`TARDAT`, the date text).

#include "circulation/LabelSheet.h"
#include "database/Connection.h"

#include <QDate>
#include <QStringList>

namespace polcaro::circulation {

// Every book row whose title equals one of `titles` exactly, in the order of the titles (rows
// of one title in their stored order); each row once.
std::vector<LabelBook> labelBooksOfTitles(const db::Connection& connection,
                                          const QStringList& titles);
// The books whose `TARDAT` is the date text of `day`, by title.
std::vector<LabelBook> labelBooksStoredOn(const db::Connection& connection, const QDate& day);

}  // namespace polcaro::circulation
