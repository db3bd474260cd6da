/*
 * Keeps the bands of a report and passes them on to be laid out. Header, detail and footer are
 * single slots filled on first request, while sub-details collect in a list; binding goes to the
 * detail band. A preview builds all pages first and only then calls the previewer.
 */
#include "printing/ReportTemplate.h"

#include "printing/PageBuilder.h"
#include "printing/ReportDataSource.h"
#include "printing/ReportPreviewer.h"

namespace polcaro::printing {

ReportTemplate::ReportTemplate(QString title, PageOrientation orientation)
    : title_(std::move(title)), orientation_(orientation) {}

ReportTemplate::~ReportTemplate() = default;

double ReportTemplate::bandWidth() const {
    return a4SizeMm(orientation_).width() - 2 * kPageMarginMm;
}

namespace {

// On a later call only the height changes: the width argument is ignored and the band keeps its
// identity, so references handed out earlier stay valid.
Band& ensureBand(std::unique_ptr<Band>& slot, BandKind kind, double height, double width) {
    if (!slot)
        slot = std::make_unique<Band>(kind, height, width);
    else
        slot->setHeight(height);
    return *slot;
}

}  // namespace

Band& ReportTemplate::pageHeader(double heightMm) {
    return ensureBand(header_, BandKind::PageHeader, heightMm, bandWidth());
}

Band& ReportTemplate::detail(double heightMm) {
    return ensureBand(detail_, BandKind::Detail, heightMm, bandWidth());
}

Band& ReportTemplate::pageFooter(double heightMm) {
    return ensureBand(footer_, BandKind::PageFooter, heightMm, bandWidth());
}

Band& ReportTemplate::addSubDetail(double heightMm) {
    // The vector holds pointers, so its growth does not move bands returned earlier.
    subDetails_.push_back(std::make_unique<Band>(BandKind::SubDetail, heightMm, bandWidth()));
    return *subDetails_.back();
}

void ReportTemplate::bind(const ReportDataSource* source) {
    // The check matters: calling detail(0) on an existing band would reset its height to 0.
    if (!detail_) detail(0);
    detail_->bind(source);
}

void ReportTemplate::bindModel(const QAbstractItemModel* model) {
    if (!detail_) detail(0);
    detail_->bindModel(model);
}

QStringList ReportTemplate::unknownColumns() const {
    QStringList unknown;
    auto check = [&unknown](const Band* band) {
        if (!band) return;
        const QStringList known =
            band->dataSource() ? band->dataSource()->columnNames() : QStringList();
        for (const auto& element : band->elements()) {
            if (const auto* data = dynamic_cast<const DataTextElement*>(element.get())) {
                // A column used by two elements is listed twice, since nothing removes duplicates.
                if (!known.contains(data->column())) unknown << data->column();
            }
        }
    };
    check(header_.get());
    check(detail_.get());
    for (const auto& band : subDetails_) check(band.get());
    check(footer_.get());
    return unknown;
}

PageModel ReportTemplate::buildPages(const QDateTime& now) const {
    return buildPageModel(*this, now);
}

void ReportTemplate::preview(ReportPreviewer& previewer) const {
    const PageModel pages = buildPages();
    previewer.preview(pages, title_);
}

}  // namespace polcaro::printing
