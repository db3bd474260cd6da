#pragma once
// A report template: an A4 page (portrait or landscape) with 10 mm margins on every side and
// one column, built of bands. A template is a class that builds its bands and elements in its
// constructor and keeps references to the elements its window fills:
//
//   class TQuickReport22 : public printing::ReportTemplate {
//   public:
//       TQuickReport22() : ReportTemplate(QStringLiteral("Kölcsönzési lap")) {
//           printing::Band& header = pageHeader(17.7);
//           header.addLabel({0, 0, header.width()}, "Kölcsönzési lap",
//                           printing::arial(16).bold().underline().centred());
//           company = &header.addLabel({0, 10.1, header.width()}, {},
//           printing::arial(10).centred());
//           ...
//           printing::addStandardPageFooter(*this);
//       }
//       printing::LabelElement* company;
//   };
//
//   report.company->setCaption(companyName);   // "Set caption"
//   report.preview(previewer);                 // "Preview"
//
// Pages: the page header stands at the top of every page, the first included; the page footer
// at the bottom of every page, the last included. Between them the detail band prints once per
// row of its data source (from the first row to the last) or once when unbound, each followed
// by the sub-detail bands in order (each once per row of its own source, or once when
// unbound). A band that does not fit in the room left on a page goes to the next page; a band
// that does not fit even on an empty page prints there, cut at the page footer. A template
// with an empty data source still prints one page with its header and footer.

#include "printing/PageModel.h"
#include "printing/ReportBand.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

namespace polcaro::printing {

class ReportPreviewer;

class ReportTemplate {
public:
    explicit ReportTemplate(QString title, PageOrientation orientation = PageOrientation::Portrait);
    virtual ~ReportTemplate();
    ReportTemplate(const ReportTemplate&) = delete;
    ReportTemplate& operator=(const ReportTemplate&) = delete;

    // The preview window's caption and the title of saved documents.
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    PageOrientation orientation() const { return orientation_; }
    // The printable width (page width less both margins): 190 mm portrait, 277 mm landscape.
    double bandWidth() const;

    // The bands, created on first use (a later call sets the height and returns the same band).
    Band& pageHeader(double heightMm);
    Band& detail(double heightMm);
    Band& pageFooter(double heightMm);
    // Appends a sub-detail band; sub-details print in the order they were added.
    Band& addSubDetail(double heightMm);

    const Band* pageHeaderBand() const { return header_.get(); }
    const Band* detailBand() const { return detail_.get(); }
    const Band* pageFooterBand() const { return footer_.get(); }
    const std::vector<std::unique_ptr<Band>>& subDetailBands() const { return subDetails_; }

    // Binds the detail band (creating it with height 0 if missing); see Band::bind.
    void bind(const ReportDataSource* source);
    void bindModel(const QAbstractItemModel* model);

    // Data-bound columns that their band's source does not name, as "column" entries; a band
    // without a source reports its data-bound columns too. For a template's own test.
    QStringList unknownColumns() const;

    // The moment that the date and time elements print; the system clock unless set.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

    // Lays the pages out from the bound sources' rows and the captions, lines and pictures set
    // so far, printing `now` in the date and time elements.
    PageModel buildPages(const QDateTime& now) const;
    PageModel buildPages() const { return buildPages(now()); }

    // "Preview": builds the pages and shows them through the previewer, which returns when the
    // user closes the preview. Printing and saving happen from the preview.
    void preview(ReportPreviewer& previewer) const;

private:
    QString title_;
    PageOrientation orientation_;
    std::unique_ptr<Band> header_;
    std::unique_ptr<Band> detail_;
    std::unique_ptr<Band> footer_;
    std::vector<std::unique_ptr<Band>> subDetails_;
    std::function<QDateTime()> clock_;
};

}  // namespace polcaro::printing
