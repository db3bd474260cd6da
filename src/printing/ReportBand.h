#pragma once
// A band of a report template: a strip of the page's printable width and a fixed height that
// holds elements. Elements are cut at the band's bottom edge.

#include "printing/ReportElements.h"
#include "printing/TextStyle.h"

#include <memory>
#include <vector>

class QAbstractItemModel;

namespace polcaro::printing {

class ReportDataSource;
class BarcodeElement;

enum class BandKind {
    PageHeader,  // at the top of every page, the first included
    Detail,      // once per row of its data source, or once when unbound
    SubDetail,   // after each detail: once per row of its own source, or once when unbound
    PageFooter,  // at the bottom of every page, the last included
};

inline constexpr double kDefaultPenMm = 0.2;

class Band {
public:
    Band(BandKind kind, double heightMm, double widthMm);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    double height() const { return height_; }
    void setHeight(double heightMm) { height_ = heightMm; }
    double width() const { return width_; }

    // The rows of a detail or sub-detail band; nullptr unbinds. The source must outlive the
    // band (or be bound again). Page header and footer bands print no rows.
    void bind(const ReportDataSource* source);
    // Binds to an item model through an ItemModelDataSource that the band owns (column names
    // from the horizontal header's display role, values from the edit role).
    void bindModel(const QAbstractItemModel* model);
    const ReportDataSource* dataSource() const { return source_; }

    LabelElement& addLabel(const Frame& frame, const QString& caption, const TextStyle& style = {});
    DataTextElement& addDataText(const Frame& frame, const QString& column,
                                 const TextStyle& style = {});
    SystemDataElement& addSystemData(const Frame& frame, SystemData what,
                                     const TextStyle& style = {});
    MemoElement& addMemo(const Frame& frame, const TextStyle& style = {});
    // A rich-text area: a memo (see MemoElement).
    MemoElement& addRichText(const Frame& frame, const TextStyle& style = {}) {
        return addMemo(frame, style);
    }
    ImageElement& addImage(const Frame& frame);
    ShapeElement& addShape(const Frame& frame, ShapeKind kind = ShapeKind::Rectangle,
                           double penWidthMm = kDefaultPenMm);
    // A Code 128 symbol (see Barcode.h).
    BarcodeElement& addBarcode(const Frame& frame);

    const std::vector<std::unique_ptr<ReportElement>>& elements() const { return elements_; }
    // Removes every element; references to them become invalid.
    void clear() { elements_.clear(); }

private:
    template <class E, class... Args>
    E& add(Args&&... args);

    BandKind kind_;
    double height_;
    double width_;
    const ReportDataSource* source_ = nullptr;
    std::unique_ptr<ReportDataSource> ownedSource_;
    std::vector<std::unique_ptr<ReportElement>> elements_;
};

}  // namespace polcaro::printing
