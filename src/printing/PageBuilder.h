#pragma once
// Pagination: lays a template's bands out on A4 pages (see ReportTemplate for the rules).

#include "printing/PageModel.h"

#include <QDateTime>

namespace polcaro::printing {

class ReportTemplate;

// The pages of the template as it is now (rows, captions, lines, pictures), with `now` as the
// moment the date and time elements print.
PageModel buildPageModel(const ReportTemplate& report, const QDateTime& now);

}  // namespace polcaro::printing
