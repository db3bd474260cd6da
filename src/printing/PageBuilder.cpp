/*
 * Turns a report template into finished pages by moving a cursor down the space between header and
 * footer. Opening a page renders its header and closing it renders its footer, so the bands in
 * between only advance the cursor. Each detail row is followed by the sub-detail bands, and a band
 * that does not fit closes the page and opens the next. A builder serves one build() call, which
 * moves its model out.
 */
#include "printing/PageBuilder.h"

#include "printing/ReportDataSource.h"
#include "printing/ReportTemplate.h"

#include <algorithm>

namespace polcaro::printing {

namespace {

// Heights are summed as doubles, so a band that exactly fills the page may seem too tall by a
// rounding error; this slack, in millimetres, keeps it there.
constexpr double kTolerance = 1e-6;

class PageBuilder {
public:
    PageBuilder(const ReportTemplate& report, const QDateTime& now)
        : report_(report), now_(now), size_(a4SizeMm(report.orientation())) {
        const Band* header = report.pageHeaderBand();
        const Band* footer = report.pageFooterBand();
        // On portrait A4 a 20 mm header and a 15 mm footer give a body from 30 to 272 mm; negative
        // heights count as 0.
        bodyTop_ = kPageMarginMm + (header ? std::max(header->height(), 0.0) : 0.0);
        footerTop_ =
            size_.height() - kPageMarginMm - (footer ? std::max(footer->height(), 0.0) : 0.0);
        model_.title = report.title();
        model_.orientation = report.orientation();
    }

    PageModel build() {
        if (const Band* detail = report_.detailBand()) {
            const ReportDataSource* source = detail->dataSource();
            const int rows = source ? source->rowCount() : 1;
            for (int row = 0; row < rows; ++row) {
                place(*detail, source, source ? row : -1);
                for (const auto& sub : report_.subDetailBands()) placeEveryRow(*sub);
            }
        }
        // With no detail band or no rows, nothing has opened a page yet; the report still gets
        // one, with its header and footer.
        if (!open_) startPage();
        finishPage();
        return std::move(model_);
    }

private:
    void placeEveryRow(const Band& band) {
        const ReportDataSource* source = band.dataSource();
        if (!source) {
            place(band, nullptr, -1);
            return;
        }
        const int rows = source->rowCount();
        for (int row = 0; row < rows; ++row) place(band, source, row);
    }

    void place(const Band& band, const ReportDataSource* source, int row) {
        if (!open_) startPage();
        const double height = std::max(band.height(), 0.0);
        // A band that does not fit goes to a new page, unless the page has nothing yet: then a
        // new page would not have more room, and the band prints here, cut at the footer.
        if (height > footerTop_ - cursor_ + kTolerance && cursor_ > bodyTop_ + kTolerance) {
            finishPage();
            startPage();
        }
        // With the footer at 272, a 300 mm band starting at 30 shows 242 mm, and the rest is not
        // carried over.
        const double visible = std::clamp(footerTop_ - cursor_, 0.0, height);
        render(band, cursor_, visible, source, row);
        cursor_ += visible;
    }

    void startPage() {
        Page page;
        page.number = int(model_.pages.size()) + 1;
        model_.pages.push_back(std::move(page));
        open_ = true;
        cursor_ = bodyTop_;
        if (const Band* header = report_.pageHeaderBand()) {
            const double room = footerTop_ - kPageMarginMm;
            // The room is kept at 0 or more because std::clamp needs an upper bound not below the
            // lower one.
            render(*header, kPageMarginMm, std::clamp(header->height(), 0.0, std::max(room, 0.0)),
                   nullptr, -1);
        }
    }

    void finishPage() {
        if (const Band* footer = report_.pageFooterBand())
            render(*footer, footerTop_, std::max(footer->height(), 0.0), nullptr, -1);
        open_ = false;
    }

    void render(const Band& band, double top, double visible, const ReportDataSource* source,
                int row) {
        // Fetched anew for every band, since adding a page can move the others in memory.
        Page& page = model_.pages.back();
        RenderContext context;
        context.origin = QPointF(kPageMarginMm, top);
        context.bandWidth = band.width();
        context.visibleHeight = visible;
        context.source = source;
        context.row = row;
        context.pageNumber = page.number;
        context.now = now_;
        for (const auto& element : band.elements()) element->render(context, page);
    }

    const ReportTemplate& report_;
    QDateTime now_;
    QSizeF size_;
    double bodyTop_ = 0;
    double footerTop_ = 0;
    double cursor_ = 0;
    bool open_ = false;
    PageModel model_;
};

}  // namespace

PageModel buildPageModel(const ReportTemplate& report, const QDateTime& now) {
    return PageBuilder(report, now).build();
}

}  // namespace polcaro::printing
