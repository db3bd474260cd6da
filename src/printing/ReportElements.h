#pragma once
// The elements a band holds: label, data-bound text, system data, memo / rich text, image and
// shape. Each is placed by a Frame (millimetres from the band's top-left corner) and puts its
// share of the page into the page model when its band prints.
//
// Elements belong to their band; the references the band hands out stay valid for the
// template's life, so a window keeps them to fill them before each preview.

#include "printing/PageModel.h"
#include "printing/TextStyle.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QStringList>

namespace polcaro::printing {

class ReportDataSource;

// Where and for what a band is being printed.
struct RenderContext {
    QPointF origin;            // the band's top-left corner on the page (mm)
    double bandWidth = 0;      // the printable width (mm)
    double visibleHeight = 0;  // the part of the band that prints; below it everything is cut
    const ReportDataSource* source = nullptr;  // the band's rows; nullptr for an unbound band
    int row = -1;                              // the row being printed
    int pageNumber = 0;                        // 1-based
    QDateTime now;                             // the moment the report was built
};

class ReportElement {
public:
    explicit ReportElement(const Frame& frame) : frame_(frame) {}
    virtual ~ReportElement() = default;
    ReportElement(const ReportElement&) = delete;
    ReportElement& operator=(const ReportElement&) = delete;

    const Frame& frame() const { return frame_; }
    void setFrame(const Frame& frame) { frame_ = frame; }

    // Adds what the element prints in this context to the page. Nothing outside the band's
    // visible part is added (a text line that does not fit whole is dropped).
    virtual void render(const RenderContext& context, Page& page) const = 0;

private:
    Frame frame_;
};

// Common ground of every element that prints text: alignment, width mode, word wrap, cutting
// at a fixed-size frame (see Frame and TextStyle). Lines stand `lineSpacingMm` apart from the
// frame's top; a line prints only when it fits whole within the frame's height (if fixed) and
// the band's visible part. An empty text prints nothing.
class TextElement : public ReportElement {
public:
    TextElement(const Frame& frame, const TextStyle& style) : ReportElement(frame), style_(style) {}

    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) { style_ = style; }

    // The text printed in a context.
    virtual QString text(const RenderContext& context) const = 0;
    void render(const RenderContext& context, Page& page) const override;

protected:
    // Memos wrap whatever their style says.
    virtual bool alwaysWraps() const { return false; }

private:
    TextStyle style_;
};

// A label: its design caption until the caller sets another with setCaption ("Set caption").
// A set caption prints at every later build until it is set again; an empty caption prints
// nothing.
class LabelElement : public TextElement {
public:
    LabelElement(const Frame& frame, QString caption, const TextStyle& style)
        : TextElement(frame, style), caption_(std::move(caption)) {}

    void setCaption(const QString& text) { caption_ = text; }
    const QString& caption() const { return caption_; }
    QString text(const RenderContext&) const override { return caption_; }

private:
    QString caption_;
};

// The text of one named column of the row being printed (ReportDataSource::text). In a band
// without a data source it prints nothing.
class DataTextElement : public TextElement {
public:
    DataTextElement(const Frame& frame, QString column, const TextStyle& style)
        : TextElement(frame, style), column_(std::move(column)) {}

    const QString& column() const { return column_; }
    QString text(const RenderContext& context) const override;

private:
    QString column_;
};

enum class SystemData {
    DateTime,    // "2019.07.21 09:05:03"
    Date,        // "2019.07.21"
    Time,        // "09:05:03"
    PageNumber,  // "1", "2", ...
};

// The moment the report was built or the page's number.
class SystemDataElement : public TextElement {
public:
    SystemDataElement(const Frame& frame, SystemData what, const TextStyle& style)
        : TextElement(frame, style), what_(what) {}

    SystemData what() const { return what_; }
    QString text(const RenderContext& context) const override;

private:
    SystemData what_;
};

// Multi-line text set by the caller ("Set lines"), printed line by line within the frame and
// always wrapped at blanks to its width. The rich-text areas of the templates are memos too:
// the texts they print are plain.
class MemoElement : public TextElement {
public:
    MemoElement(const Frame& frame, const TextStyle& style) : TextElement(frame, style) {}

    // The whole text; its line breaks start new lines.
    void setLines(const QString& text) { text_ = text; }
    void setLines(const QStringList& lines) { text_ = lines.join(QLatin1Char('\n')); }
    const QString& lines() const { return text_; }
    QString text(const RenderContext&) const override { return text_; }

protected:
    bool alwaysWraps() const override { return true; }

private:
    QString text_;
};

// A picture stretched into the frame ("Assign picture"); a null picture prints nothing. The
// frame needs a positive width and height.
class ImageElement : public ReportElement {
public:
    explicit ImageElement(const Frame& frame) : ReportElement(frame) {}

    void assignPicture(const QImage& picture) { picture_ = picture; }
    const QImage& picture() const { return picture_; }
    void render(const RenderContext& context, Page& page) const override;

private:
    QImage picture_;
};

enum class ShapeKind {
    Rectangle,       // the frame's outline
    HorizontalLine,  // across the frame's width, halfway down its height (at y for height 0)
    VerticalLine,    // down the frame's height, halfway across its width (at x for width 0)
};

class ShapeElement : public ReportElement {
public:
    ShapeElement(const Frame& frame, ShapeKind kind, double penWidthMm)
        : ReportElement(frame), kind_(kind), penWidth_(penWidthMm) {}

    ShapeKind kind() const { return kind_; }
    double penWidth() const { return penWidth_; }
    void render(const RenderContext& context, Page& page) const override;

private:
    ShapeKind kind_;
    double penWidth_;
};

}  // namespace polcaro::printing
