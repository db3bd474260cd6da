/*
 * Builds a band's elements and keeps track of which data source it reads. The band owns its
 * elements and the source made by bindModel(), while a source given to bind() stays the caller's.
 */
#include "printing/ReportBand.h"

#include "printing/Barcode.h"

#include "printing/ItemModelDataSource.h"

namespace polcaro::printing {

Band::Band(BandKind kind, double heightMm, double widthMm)
    : kind_(kind), height_(heightMm), width_(widthMm) {}

// Defined here, where the data source class that the header only declares is complete, as the
// owning pointer needs in order to delete it.
Band::~Band() = default;

void Band::bind(const ReportDataSource* source) {
    // Binding the band's own source again must not delete it, or source_ would dangle.
    if (source != ownedSource_.get()) ownedSource_.reset();
    source_ = source;
}

void Band::bindModel(const QAbstractItemModel* model) {
    auto owned = model ? std::make_unique<ItemModelDataSource>(model) : nullptr;
    // A null model leaves the band unbound.
    source_ = owned.get();
    ownedSource_ = std::move(owned);
}

template <class E, class... Args>
E& Band::add(Args&&... args) {
    auto element = std::make_unique<E>(std::forward<Args>(args)...);
    // Each element lives on the heap, so the returned reference stays good when the vector grows.
    E& ref = *element;
    elements_.push_back(std::move(element));
    return ref;
}

LabelElement& Band::addLabel(const Frame& frame, const QString& caption, const TextStyle& style) {
    return add<LabelElement>(frame, caption, style);
}

DataTextElement& Band::addDataText(const Frame& frame, const QString& column,
                                   const TextStyle& style) {
    return add<DataTextElement>(frame, column, style);
}

SystemDataElement& Band::addSystemData(const Frame& frame, SystemData what,
                                       const TextStyle& style) {
    return add<SystemDataElement>(frame, what, style);
}

MemoElement& Band::addMemo(const Frame& frame, const TextStyle& style) {
    return add<MemoElement>(frame, style);
}

ImageElement& Band::addImage(const Frame& frame) {
    return add<ImageElement>(frame);
}

ShapeElement& Band::addShape(const Frame& frame, ShapeKind kind, double penWidthMm) {
    return add<ShapeElement>(frame, kind, penWidthMm);
}

BarcodeElement& Band::addBarcode(const Frame& frame) {
    return add<BarcodeElement>(frame);
}

}  // namespace polcaro::printing
