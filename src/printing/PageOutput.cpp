/*
 * Sends a page model to a printer, a PDF file or PNG pictures, all through paintPage(), with each
 * output supplying its own dots-per-millimetre factor. saveReport() is the way in for files:
 * saveTarget() settles path and format, then writePdf() or writePngPages() does the writing. For
 * printing, preparePrinter() has to run before printPages(), as page size and orientation must be
 * set before the painter starts. A failed file write comes back as false or an empty result, with
 * the reason put in `error` if the caller gave one.
 */
#include "printing/PageOutput.h"

#include "common/WriteFailure.h"
#include "printing/PagePainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace polcaro::printing {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfDpi = 1200;
constexpr double kPngDpi = 150.0;

QPageLayout::Orientation layoutOrientation(const PageModel& model) {
    return model.orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                          : QPageLayout::Landscape;
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

void preparePrinter(QPrinter& printer, const PageModel& model) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(layoutOrientation(model));
    // Moves the origin from the printable area to the paper's corner, which the page coordinates
    // are measured from.
    printer.setFullPage(true);
    printer.setDocName(model.title);
    printer.setCreator(QStringLiteral("Polcaro"));
}

bool printPages(QPrinter& printer, const PageModel& model, int firstPage, int lastPage) {
    if (firstPage <= 0 && lastPage <= 0) {
        firstPage = 1;
        lastPage = model.pageCount();
    }
    // Numbers outside the report are cut to it: 0 to 3 prints pages 1 to 3, and 5 to 9 of a
    // six-page report prints 5 and 6.
    firstPage = std::max(firstPage, 1);
    lastPage = std::min(lastPage, model.pageCount());
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dotsPerMm = printer.resolution() / kMmPerInch;
    for (int number = firstPage; number <= lastPage; ++number) {
        // begin() has already opened the first sheet, so a new one is needed only from the second
        // printed page on.
        if (number > firstPage) printer.newPage();
        paintPage(painter, model.pages[size_t(number - 1)], dotsPerMm);
    }
    return painter.end();
}

bool writePdf(const PageModel& model, const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, writeFailureReason(path, file.errorString()));
        return false;
    }
    {
        // The inner block ends the writer's life before the file is closed, so it has nothing left
        // to write when the error state is read.
        QPdfWriter writer(&file);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), layoutOrientation(model),
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(model.title);
        writer.setCreator(QStringLiteral("Polcaro"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            setError(error, QStringLiteral("A PDF fájl írása nem indult el."));
            return false;
        }
        const double dotsPerMm = writer.resolution() / kMmPerInch;
        for (size_t i = 0; i < model.pages.size(); ++i) {
            if (i > 0) writer.newPage();
            paintPage(painter, model.pages[i], dotsPerMm);
        }
        painter.end();
    }
    file.close();
    // Buffered data may reach the disk only at close(), so a full disk can show up here first.
    if (file.error() != QFileDevice::NoError) {
        setError(error, writeFailureReason(path, file.errorString()));
        return false;
    }
    return true;
}

QImage renderPage(const PageModel& model, int pageIndex, double dpi) {
    const QSizeF size = model.pageSizeMm();
    const double dotsPerMm = dpi / kMmPerInch;
    // A portrait page at 150 dpi becomes 1240 x 1754 pixels.
    QImage image(qRound(size.width() * dotsPerMm), qRound(size.height() * dotsPerMm),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerMm * 1000.0);
    // Set before painting begins, because Qt sizes point-based fonts on an image by this
    // resolution.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index out of range leaves a blank white page.
    if (pageIndex >= 0 && pageIndex < model.pageCount()) {
        QPainter painter(&image);
        paintPage(painter, model.pages[size_t(pageIndex)], dotsPerMm);
    }
    return image;
}

QStringList writePngPages(const PageModel& model, const QString& path, double dpi, QString* error) {
    QStringList written;
    const QFileInfo info(path);
    for (int i = 0; i < model.pageCount(); ++i) {
        QString name = path;
        if (model.pageCount() > 1) {
            name = info.dir().filePath(QStringLiteral("%1-%2.%3")
                                           .arg(info.completeBaseName())
                                           .arg(i + 1)
                                           .arg(info.suffix()));
        }
        // The format is fixed here, so a name with another suffix still holds PNG data.
        QImageWriter writer(name, "png");
        if (!writer.write(renderPage(model, i, dpi))) {
            setError(error, writeFailureReason(name, writer.errorString()));
            // Pages already written stay on disk; the empty list is what saveReport() reads as
            // failure.
            return {};
        }
        written << name;
    }
    return written;
}

SaveTarget saveTarget(const QString& typedPath, SaveFormat chosen) {
    const QString suffix = QFileInfo(typedPath).suffix();
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return {typedPath, SaveFormat::Png};
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return {typedPath, SaveFormat::Pdf};
    if (suffix.isEmpty())
        return {typedPath +
                    (chosen == SaveFormat::Png ? QStringLiteral(".png") : QStringLiteral(".pdf")),
                chosen};
    // A name such as "lista.v2" stays as typed and is written in the chosen format.
    return {typedPath, chosen};
}

QString saveReport(const PageModel& model, const QString& path, SaveFormat chosen, QString* error) {
    const SaveTarget target = saveTarget(path, chosen);
    if (target.format == SaveFormat::Png) {
        const QStringList files = writePngPages(model, target.path, kPngDpi, error);
        return files.isEmpty() ? QString() : files.first();
    }
    return writePdf(model, target.path, error) ? target.path : QString();
}

QString saveReport(const PageModel& model, const QString& path, QString* error) {
    return saveReport(model, path, SaveFormat::Pdf, error);
}

}  // namespace polcaro::printing
