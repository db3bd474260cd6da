/*
 * Writes tables row by row, as CSV text or as an XLSX workbook, behind one interface. A writer
 * from create() needs a successful open(), then the writeRow() calls, then finish(). Both kinds
 * fill a temporary file first: the CSV writer gathers bytes in a buffer and leaves the replacing
 * to QSaveFile, while the XLSX writer passes cells to libxlsxwriter and renames the result itself.
 * csvField() quotes the CSV texts, and shownNumber() decides which XLSX cells become numbers.
 */
#include "ui/SheetWriter.h"

#include "common/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace polcaro::ui {

namespace {

// A spreadsheet cell holds at most this many characters.
constexpr int kCellLength = 32767;
// Rows of text gathered before they go to the file.
constexpr qsizetype kCsvBuffer = 1 << 20;

// Needs no destructor of its own: a QSaveFile destroyed without commit() discards its temporary
// file and leaves the target untouched.
class CsvWriter : public SheetWriter {
public:
    bool open(const QString& path, const QStringList& titles, QString* error) override {
        file_.setFileName(path);
        if (!file_.open(QIODevice::WriteOnly)) {
            if (error) *error = file_.errorString();
            return false;
        }
        // The byte order mark has to be the first bytes of the file, so it enters the buffer
        // before the title row.
        buffer_ = QByteArrayLiteral("\xEF\xBB\xBF");
        writeRow(titles, {});
        return true;
    }

    // Ignores the values and joins the quoted texts: "a;b" and "5" give "a;b";5 with only the
    // first field in quotes.
    void writeRow(const QStringList& texts, const QVector<QVariant>&) override {
        QString line;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0) line += QLatin1Char(';');
            line += csvField(texts[i]);
        }
        line += QLatin1String("\r\n");
        buffer_ += line.toUtf8();
        if (buffer_.size() >= kCsvBuffer) flush();
    }

    bool finish(QString* error) override {
        flush();
        if (!file_.commit()) {
            if (error) *error = file_.errorString();
            return false;
        }
        return true;
    }

private:
    // The result of write() is not looked at here because QSaveFile remembers a failed write and
    // makes commit() in finish() return false.
    void flush() {
        file_.write(buffer_);
        buffer_.clear();
    }

    QSaveFile file_;
    QByteArray buffer_;
};

class XlsxWriter : public SheetWriter {
public:
    ~XlsxWriter() override {
        // Unfinished: the workbook is given up and its temporary file removed.
        if (workbook_) {
            workbook_close(workbook_);
            QFile::remove(temporaryPath_);
        }
    }

    bool open(const QString& path, const QStringList& titles, QString* error) override {
        path_ = path;
        // A name beside the target, so that the finished file is moved, not copied, into place.
        {
            QTemporaryFile reserve(QFileInfo(path).absoluteDir().filePath(
                QStringLiteral(".%1.XXXXXX").arg(QFileInfo(path).fileName())));
            if (!reserve.open()) {
                if (error) *error = reserve.errorString();
                return false;
            }
            // The empty file must outlive this block: it keeps the unique name taken until the
            // workbook is written there. From here on, each failure path has to remove it
            // explicitly.
            reserve.setAutoRemove(false);
            temporaryPath_ = reserve.fileName();
        }
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // rows go to the file as they come
        options.use_zip64 = LXW_TRUE;
        const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
        options.tmpdir = const_cast<char*>(tmpDir.constData());
        workbook_ = workbook_new_opt(QFile::encodeName(temporaryPath_).constData(), &options);
        if (!workbook_) {
            QFile::remove(temporaryPath_);
            if (error) *error = QStringLiteral("A munkafüzet nem hozható létre.");
            return false;
        }
        sheet_ = workbook_add_worksheet(workbook_, nullptr);
        bold_ = workbook_add_format(workbook_);
        format_set_bold(bold_);
        date_ = workbook_add_format(workbook_);
        format_set_num_format(date_, "yyyy.mm.dd");
        dateTime_ = workbook_add_format(workbook_);
        format_set_num_format(dateTime_, "yyyy.mm.dd hh:mm:ss");
        // Width follows the title's length within 10 to 50: 5 characters give 8, raised to 10; 20
        // give 26; anything over 40 stays at 50.
        for (int c = 0; c < int(titles.size()); ++c)
            worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                 qBound(10.0, titles[c].size() * 1.2 + 2, 50.0), nullptr);
        worksheet_freeze_panes(sheet_, 1, 0);
        for (int c = 0; c < int(titles.size()); ++c) writeText(0, c, titles[c], bold_);
        row_ = 1;
        return true;
    }

    void writeRow(const QStringList& texts, const QVector<QVariant>& values) override {
        // Rows count from 0 and the titles take row 0, so 1 048 575 data rows fit. Further rows
        // are dropped and only flagged here; finish() then fails instead of leaving a truncated
        // table.
        if (row_ >= LXW_ROW_MAX) {
            tooManyRows_ = true;
            return;
        }
        for (int c = 0; c < int(texts.size()); ++c) {
            const QString& text = texts[c];
            // An empty text leaves its cell unwritten; the later cells keep their columns, since c
            // still advances.
            if (text.isEmpty()) continue;
            // The values may be fewer than the texts; a missing one becomes an invalid QVariant,
            // which shownNumber() refuses, so the text alone decides.
            const QVariant value = c < values.size() ? values[c] : QVariant();
            if (const std::optional<double> n = shownNumber(text, value)) {
                worksheet_write_number(sheet_, row_, lxw_col_t(c), *n, nullptr);
            } else if (const std::optional<QDate> d = readDateText(text);
                       d && text.trimmed().size() == 10) {
                lxw_datetime at{d->year(), d->month(), d->day(), 0, 0, 0};
                worksheet_write_datetime(sheet_, row_, lxw_col_t(c), &at, date_);
            } else if (const std::optional<QDateTime> t = dateTimeOf(text)) {
                lxw_datetime at{t->date().year(), t->date().month(), t->date().day(),
                                t->time().hour(), t->time().minute(), double(t->time().second())};
                worksheet_write_datetime(sheet_, row_, lxw_col_t(c), &at, dateTime_);
            } else {
                writeText(row_, c, text, nullptr);
            }
        }
        ++row_;
    }

    bool finish(QString* error) override {
        // workbook_close() frees the workbook even when it reports an error, so the pointer is
        // cleared at once to keep the destructor from closing it again.
        const lxw_error closed = workbook_close(workbook_);
        workbook_ = nullptr;
        if (closed != LXW_NO_ERROR || tooManyRows_) {
            QFile::remove(temporaryPath_);
            if (error)
                *error = tooManyRows_ ? QStringLiteral("Egy XLSX munkalapra legfeljebb 1 048 576 "
                                                       "sor fér; mentse CSV fájlba !")
                                      : QString::fromUtf8(lxw_strerror(closed));
            return false;
        }
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(temporaryPath_).constData(),
                        QFile::encodeName(path_).constData()) != 0) {
            // The error text is taken before the removal, which could change errno.
            if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(temporaryPath_);
            return false;
        }
        return true;
    }

private:
    // The written form of a date and time: the date text, a blank, "hh:mm:ss".
    static std::optional<QDateTime> dateTimeOf(const QString& text) {
        // 19 is 10 characters of date, one blank and 8 of time; a text of another length stays
        // plain text.
        if (text.size() != 19) return std::nullopt;
        return readDateTimeText(text);
    }

    // Cuts to the cell limit before the UTF-8 conversion, because libxlsxwriter rejects a longer
    // string instead of shortening it.
    void writeText(lxw_row_t row, int column, const QString& text, lxw_format* format) {
        worksheet_write_string(sheet_, row, lxw_col_t(column),
                               text.left(kCellLength).toUtf8().constData(), format);
    }

    QString path_;
    QString temporaryPath_;
    // Non-null only between a successful workbook_new_opt() and finish(), which is how the
    // destructor recognises an unfinished file. It owns the sheet and the formats below.
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    // The next row to write. It only grows, as constant_memory mode requires: a row is gone from
    // memory once a later one is started.
    lxw_row_t row_ = 0;
    bool tooManyRows_ = false;
};

}  // namespace

std::unique_ptr<SheetWriter> SheetWriter::create(SheetFormat format) {
    if (format == SheetFormat::Xlsx) return std::make_unique<XlsxWriter>();
    return std::make_unique<CsvWriter>();
}

QString csvField(const QString& text) {
    bool quote = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    if (!quote) return text;
    QString out = text;
    // Inner quotes are doubled before the outer pair is added, so the enclosing quotes stay
    // single: a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

std::optional<double> shownNumber(const QString& text, const QVariant& value) {
    // The type of the value decides first: digits held as a string, such as "00123", never become
    // a number and so keep their leading zeros.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            break;
        default:
            return std::nullopt;
    }
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F)) continue;
        plain += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    bool ok = false;
    const double shown = plain.toDouble(&ok);
    const double held = value.toDouble();
    if (!ok || !std::isfinite(shown)) return std::nullopt;
    // The tolerance is relative, but at least 1e-9, and absorbs floating-point noise only. A
    // rounded text such as "12,35" for 12.345 differs by 0.005 and is refused, so the cell is
    // written as text.
    if (std::fabs(shown - held) > 1e-9 * std::max(1.0, std::fabs(held))) return std::nullopt;
    return shown;
}

}  // namespace polcaro::ui
