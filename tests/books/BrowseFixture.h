#pragma once
// What the browse tests share: one test database per executable, emptied between test
// functions; a fresh data module with the tables open; the scripted dialogs; a capturing
// previewer; and the browse windows of master data, books and lendings, created as the
// program creates them. Rows are written straight into the tables, as other workstations
// would write them.

#include "CapturingPreviewer.h"
#include "DataModuleFixture.h"
#include "books/BookBrowseWindows.h"
#include "common/Images.h"
#include "database/DataModule.h"
#include "lending/LendingBrowseWindows.h"
#include "masterdata/MasterDataWindows.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace polcaro::test {

class BrowseFixture : public DataModuleFixture<> {
public:
    std::unique_ptr<CapturingPreviewer> previewer;
    std::unique_ptr<masterdata::MasterDataWindows> masterData;
    std::unique_ptr<books::BrowseWindows> books;
    std::unique_ptr<lending::LendingBrowseWindows> lendings;

    void start() {
        startDataModule();
        previewer = std::make_unique<CapturingPreviewer>();
        dm->openTables();
        masterData =
            std::make_unique<masterdata::MasterDataWindows>(*dm, *dialogs, *previewer, nullptr);
        books = std::make_unique<books::BrowseWindows>(*dm, *dialogs, *previewer, nullptr);
        lendings =
            std::make_unique<lending::LendingBrowseWindows>(*dm, *dialogs, *previewer, nullptr);
    }

    // Returns false when a queued answer was left unused.
    bool stop() {
        lendings.reset();
        books.reset();
        masterData.reset();
        return stopDataModule();
    }

    // Inserts one row: the columns and their values (a null QVariant writes NULL).
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        database->admin().exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }

    // The table datasets re-read what was written behind their back.
    void refreshTables() {
        for (db::TableDataset* t : dm->tableDatasets()) t->refresh();
    }

    // A small picture as the book windows store it (BMP), in one colour.
    static QByteArray photo(QColor colour, int width = 8, int height = 6) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return bmpBytes(image);
    }

    // One column of every row of a dataset, in its order.
    static QStringList column(const db::Dataset& dataset, const QString& name) {
        QStringList out;
        for (int i = 0; i < dataset.recordCount(); ++i) out << dataset.valueAt(i, name).toString();
        return out;
    }
};

// Runs `inside` once the modal window opened next is showing; `inside` must close it.
inline void whileModal(std::function<void()> inside) {
    QTimer::singleShot(0, [inside = std::move(inside)] { inside(); });
}

}  // namespace polcaro::test
