#pragma once
// A small list template that uses every kind of element, for the reference dump and the PDF
// test: a page header with a title and a caption set by the caller, a detail band per row with
// data-bound texts (one in a fixed box that wraps and cuts), a picture and a framed box, an
// unbound sub-detail rule after each row, and the standard page footer.

#include "printing/ReportTemplate.h"

#include <QStandardItemModel>

namespace polcaro::test {

class SampleReport : public printing::ReportTemplate {
public:
    SampleReport();

    printing::LabelElement* company = nullptr;
    printing::ImageElement* logo = nullptr;
    printing::MemoElement* note = nullptr;
};

// Rows for the sample: columns NEV, LEIRAS, AR, KVE; `rows` persons with Hungarian names.
std::unique_ptr<QStandardItemModel> sampleRows(int rows);

// A 40 x 20 picture: red left half, blue right half.
QImage samplePicture();

}  // namespace polcaro::test
