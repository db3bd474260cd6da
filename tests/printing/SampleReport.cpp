/*
 * Builds a fixed list report and the data that goes with it. The constructor lays out the bands
 * once; text reaches the detail band later, when a model is bound and its columns are matched by
 * name. The names given to addDataText must therefore equal the header labels set in sampleRows.
 * Header elements that a caller fills in afterwards are kept as pointers in the class.
 */
#include "SampleReport.h"

#include "printing/StandardPageFooter.h"

#include <QPainter>

namespace polcaro::test {

using namespace printing;

SampleReport::SampleReport() : ReportTemplate(QStringLiteral("Minta lista")) {
    Band& header = pageHeader(24.0);
    header.addLabel({0, 0, header.width()}, QStringLiteral("Minta Adatok Listája"),
                    arial(16).bold().underline().centred());
    company =
        &header.addLabel({0, 10.1, header.width()}, QStringLiteral("(cég)"), arial(10).centred());
    note = &header.addMemo({0, 15.0, 120.0, 8.0}, arial(8).italic());
    logo = &header.addImage({170.0, 1.0, 20.0, 10.0});

    Band& row = detail(30.0);
    row.addShape({0, 1.0, row.width(), 26.0});
    row.addLabel({4.2, 3.0}, QStringLiteral("Név:"), arial(10).bold());
    row.addDataText({29.9, 3.0}, QStringLiteral("NEV"), arial(10).bold());
    row.addLabel({4.2, 9.1}, QStringLiteral("Leírás:"), arial(10));
    // The box has a fixed height of 12.2 mm, so the long entry in the texts of sampleRows gets
    // wrapped and then cut.
    row.addDataText({29.9, 9.1, 100.0, 12.2}, QStringLiteral("LEIRAS"), arial(10).wrap());
    row.addLabel({140.0, 3.0}, QStringLiteral("Ár:"), arial(10));
    row.addDataText({150.0, 3.0, 35.0}, QStringLiteral("AR"), arial(10).right());
    row.addLabel({140.0, 9.1}, QStringLiteral("Kölcsönözve:"), arial(8));
    row.addDataText({185.0, 9.1}, QStringLiteral("KVE"), arial(8).right().automaticWidth());

    // No model is bound to this band, so it prints once after each detail row.
    Band& rule = addSubDetail(2.0);
    rule.addShape({0, 0, rule.width(), 2.0}, ShapeKind::HorizontalLine, 0.5);

    addStandardPageFooter(*this);
}

std::unique_ptr<QStandardItemModel> sampleRows(int rows) {
    static const QStringList names = {
        QStringLiteral("Árvíztűrő Tükörfúrógép"),
        QStringLiteral("Kovács Éva"),
        QStringLiteral("Szőke Ödön"),
        QStringLiteral("Nagy-Bárány Zsófia"),
    };
    static const QStringList texts = {
        QStringLiteral("Rövid leírás."),
        QStringLiteral("Hosszabb leírás, amely több sorba tördelődik a keretben, és a harmadik "
                       "sor után már nem fér el, ezért a vége nem kerül nyomtatásra a lapon, "
                       "hiába folytatódik még tovább és tovább, egészen a negyedik sorig, "
                       "amely már nem látszik."),
        QString(),
        QStringLiteral("Első sor\nMásodik sor"),
    };
    auto model = std::make_unique<QStandardItemModel>(rows, 4);
    model->setHorizontalHeaderLabels({QStringLiteral("NEV"), QStringLiteral("LEIRAS"),
                                      QStringLiteral("AR"), QStringLiteral("KVE")});
    for (int r = 0; r < rows; ++r) {
        // Names and texts both repeat after four rows, while the number keeps names distinct: r =
        // 4 takes names[0] again, with " 5" appended. The third row of each four has an empty
        // description.
        model->setData(model->index(r, 0),
                       QString(names[r % names.size()] + QStringLiteral(" %1").arg(r + 1)));
        model->setData(model->index(r, 1), texts[r % texts.size()]);
        // Gives both fractional and whole amounts: 1250.5 for r = 0, 2501 for r = 1.
        model->setData(model->index(r, 2), 1250.5 * (r + 1));
        model->setData(model->index(r, 3), r % 2 == 0);
    }
    return model;
}

QImage samplePicture() {
    QImage image(40, 20, QImage::Format_RGB32);
    // The fill covers the whole picture, so it has to come before the red half is painted.
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    return image;
}

}  // namespace polcaro::test
