/*
 * Shows the overdue lendings as a two-level tree, borrowers above their books, and turns the same
 * list into reminder letters. refresh() reads the database into borrowers_; the tree, the count
 * and the letters are made from that list, so the letters follow what was last read.
 * printLetters() previews them, asks the user, and only on Yes records the reminders and reads
 * again, which brings the new reminder numbers and dates into the tree.
 */
#include "circulation/OverdueWindow.h"

#include "circulation/ReminderLetters.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "database/DataModule.h"
#include "lending/Circulation.h"
#include "masterdata/MembershipCard.h"
#include "printing/ReportPreviewer.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "ui/RecordCountDisplay.h"
#include "ui/WindowStrip.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace polcaro::circulation {

OverdueWindow::OverdueWindow(db::TDataModule1& dm, Dialogs& dialogs,
                             printing::ReportPreviewer& previewer, QWidget* parent)
    : ui::ModalWindow(parent),
      dm_(dm),
      dialogs_(dialogs),
      previewer_(previewer),
      tree_(new QTreeWidget(this)),
      count_(new ui::RecordCountDisplay(QStringLiteral("Lejárt kölcsönzések száma"), this)) {
    setObjectName(QStringLiteral("OverdueWindow"));
    setWindowTitle(QStringLiteral("Lejárt kölcsönzések:"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* strip = new ui::WindowStrip(this);
    ui::onCommand(strip->addButton(QStringLiteral("Frissítés"), QStringLiteral("Frissítés !")),
                  &QPushButton::clicked, this, [this] { refresh(); });
    ui::onCommand(strip->addButton(QStringLiteral("Felszólító levelek"),
                                   QStringLiteral("Felszólító levelek|Felszólító levelek "
                                                  "nyomtatása a késedelmes kölcsönzőknek !")),
                  &QPushButton::clicked, this, [this] { printLetters(); });
    strip->addSpacing(12);
    strip->addWidget(count_);
    strip->addStretch();
    ui::onCommand(strip->addButton(QStringLiteral("Befejezés"), QStringLiteral("Befejezés !")),
                  &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(strip);

    tree_->setHeaderLabels({QStringLiteral("Kölcsönző / könyv címe"),
                            QStringLiteral("Tags. szám / szerző"),
                            QStringLiteral("Elvitel időpontja"), QStringLiteral("Lejárat napja"),
                            QStringLiteral("Késés (nap)"), QStringLiteral("Felszólítások"),
                            QStringLiteral("Cím"), QStringLiteral("Telefon")});
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    // One width for each header label above; the loop bound and the row texts in fillTree() must
    // follow when a column is added or moved.
    const int widths[] = {260, 150, 135, 90, 75, 85, 220, 110};
    for (int c = 0; c < 8; ++c) tree_->setColumnWidth(c, widths[c]);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(tree_, 1);
    layout->addLayout(body, 1);
    resize(1120, 640);
}

OverdueWindow::~OverdueWindow() = default;

// The first read waits until the window is shown, so a clock set with setClock() after
// construction already decides what is overdue.
void OverdueWindow::showEvent(QShowEvent* event) {
    ui::ModalWindow::showEvent(event);
    ui::runCommand([this] { refresh(); });
}

void OverdueWindow::refresh() {
    // Emptied before the schema check, so that when the check fails the tree shows nothing and
    // printLetters() stops at its own empty test instead of using an earlier list.
    borrowers_.clear();
    if (!lending::circulationSchemaPresent(dm_.UniConnection2)) {
        fillTree();
        dialogs_.attention(
            QStringLiteral("A lejárt kölcsönzések nem kérdezhetők le, mert az "
                           "adatbázis bővítése még nem futott le !"));
        return;
    }
    const int days = lending::readCirculationSettings(dm_.UniConnection2).lendingDays;
    borrowers_ = readOverdueLendings(dm_.UniConnection2, now().date(), days);
    fillTree();
}

void OverdueWindow::fillTree() {
    tree_->clear();
    int lendings = 0;
    QList<QTreeWidgetItem*> tops;
    for (const OverdueBorrower& b : borrowers_) {
        // The borrower's row shows the highest reminder count among the books, not their sum:
        // books with 0, 2 and 1 reminders show 2.
        int sent = 0;
        for (const OverdueLending& l : b.lendings) sent = std::max(sent, l.remindersSent);
        auto* top = new QTreeWidgetItem(QStringList{b.name, b.membershipNumber, QString(),
                                                    QString(), QString::number(b.mostDaysOverdue()),
                                                    QString::number(sent), b.address, b.phone});
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        for (const OverdueLending& l : b.lendings) {
            // A book reminded twice shows as "2 (2019.07.21)"; without a valid last date the
            // number stands alone.
            QString reminders = QString::number(l.remindersSent);
            if (l.lastReminder.isValid())
                reminders += QStringLiteral(" (") + dateText(l.lastReminder) + QLatin1Char(')');
            // Built with top as its parent, the row belongs to it and enters the tree with it. Its
            // six texts leave the address and phone columns empty.
            auto* child = new QTreeWidgetItem(
                top, QStringList{l.title, l.author, l.takeAwayTime, dateText(l.due),
                                 QString::number(l.daysOverdue), reminders});
            child->setTextAlignment(4, Qt::AlignRight);
            ++lendings;
        }
        top->setTextAlignment(4, Qt::AlignRight);
        tops << top;
    }
    // The tree takes ownership of the borrower rows here. expandAll() has to come after, since it
    // opens only rows already in the tree.
    tree_->addTopLevelItems(tops);
    tree_->expandAll();
    count_->setCount(lendings);
}

printing::PageModel OverdueWindow::printLetters() {
    if (borrowers_.empty()) {
        dialogs_.attention(QStringLiteral("Nincs lejárt kölcsönzés !"));
        return {};
    }
    // Taken once, so the letters and the recorded reminders carry the same day even if midnight
    // passes while the question is open.
    const QDateTime moment = now();
    const lending::CirculationSettings settings =
        lending::readCirculationSettings(dm_.UniConnection2);
    LetterHead head;
    head.company = masterdata::readCompanyLines(dm_.tbl_Config, dialogs_);
    head.issued = masterdata::readIssueLine(dm_.tbl_Config, dialogs_, moment.date());
    const std::array<QString, 3> texts{settings.reminderTexts[0], settings.reminderTexts[1],
                                       settings.reminderTexts[2]};
    printing::PageModel letters = buildReminderLetters(borrowers_, head, texts, moment);
    previewer_.preview(letters, letters.title);
    // The preview cannot tell whether the letters were printed: the user says so.
    if (dialogs_.ask(QStringLiteral("Kinyomtatta (elküldte) a felszólító leveleket ? Igen "
                                    "válasz esetén a program rögzíti a felszólításokat."))) {
        // Recording needs the list the letters were built from, so refresh(), which replaces it,
        // comes after.
        recordReminders(dm_.UniConnection2, borrowers_, moment.date());
        refresh();
        dialogs_.attention(QStringLiteral("A felszólítások rögzítése megtörtént !"));
    }
    return letters;
}

}  // namespace polcaro::circulation
