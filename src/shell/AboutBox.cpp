/*
 * Shows a modal, fixed-size window whose widgets are built once, while its changing values are
 * read again later. The constructor builds the two panels and the buttons but leaves the five
 * value labels empty. A show event that the program itself caused centres the window and calls
 * refresh(), which gets the facts and the viewer's path through two replaceable functions. The
 * path is kept in `viewer_`, and the "MS Info" command reads it when clicked, so refresh() has to
 * run before that button can start something.
 */
#include "shell/AboutBox.h"

#include "shell/MakerInfo.h"
#include "shell/Pictures.h"
#include "shell/WindowPlacement.h"
#include "ui/GuardedCommand.h"
#include "ui/Hints.h"
#include "updater/handoff/StartUpdate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace polcaro::shell {
namespace {

// A label that looks and acts like a link: hand cursor, underlined, opens `url` on a click.
class LinkLabel : public QLabel {
public:
    // `url` is moved into the label, which keeps it for later clicks.
    LinkLabel(const QString& text, QUrl url, QWidget* parent)
        : QLabel(text, parent), url_(std::move(url)) {
        setCursor(Qt::PointingHandCursor);
        // font() hands out a copy, so the underline takes effect only through setFont().
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setStyleSheet(QStringLiteral("color: #1d4a80;"));
        setAlignment(Qt::AlignCenter);
    }

protected:
    // Acts on release rather than on press: dragging the pointer off the label before letting go
    // cancels the click. The event's position is relative to the label, so it can be compared with
    // rect().
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QDesktopServices::openUrl(url_);
        QLabel::mouseReleaseEvent(event);
    }

private:
    QUrl url_;
};

// The label belongs to `parent`, which deletes it; callers need not keep the pointer.
QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// An installed version of 1.2 gives "V1.2 - SQL Kiadás".
QString TAboutBox::versionLine() {
    // The version the last installation or update brought into the program folder.
    return QStringLiteral("V") + installedVersion(QCoreApplication::applicationDirPath()) +
           QStringLiteral(" - SQL Kiadás");
}

// CustomizeWindowHint switches off the default title bar set, so only the buttons listed here are
// asked for. The two sources are merely stored at this point; refresh() calls them, which leaves
// time to replace them before the first showing.
TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint),
      // The numbers are Hungarian ("2095,83 MHz", "24 682 072 KB") whatever locale the
      // process runs under.
      facts_([] { return readSystemFacts(QLocale(QLocale::Hungarian, QLocale::Hungary)); }),
      viewerLookup_(&systemInformationViewer) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral(" Névjegy:"));
    setWindowIcon(programIcon());
    setModal(true);

    // Upper panel: the program, its version and the maker.
    auto* upper = new QFrame(this);
    upper->setObjectName(QStringLiteral("Panel1"));
    upper->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* upperLayout = new QVBoxLayout(upper);
    auto* icon = new QLabel(upper);
    icon->setPixmap(programIcon().pixmap(48, 48));
    auto* product = centred(QStringLiteral("Polcaro"), upper);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSize(24);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet(QStringLiteral("color: blue;"));
    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addWidget(product, 1);
    head->addSpacing(48);  // balances the icon, so the name stands in the middle
    upperLayout->addLayout(head);
    auto* version = centred(versionLine(), upper);
    version->setObjectName(QStringLiteral("Version"));
    upperLayout->addWidget(version);
    upperLayout->addSpacing(6);

    // A maker line that is empty gets no label at all, so it leaves no gap in the panel. The
    // e-mail and web lines below follow the same rule.
    const MakerInfo maker = makerInfo();
    for (const QString& line :
         {maker.credit, maker.postalAddress, maker.telephoneAndFax, maker.mobile})
        if (!line.isEmpty()) upperLayout->addWidget(centred(line, upper));
    if (!maker.email.isEmpty()) {
        auto* email = new LinkLabel(QStringLiteral("E-mail: ") + maker.email,
                                    QUrl(QStringLiteral("mailto:") + maker.email), upper);
        email->setObjectName(QStringLiteral("EmailLink"));
        ui::setHint(email, QStringLiteral("E-mail|E-mail küldése a készítőnek !"));
        upperLayout->addWidget(email);
    }
    if (!maker.web.isEmpty()) {
        auto* web = new LinkLabel(maker.web, QUrl(maker.web), upper);
        web->setObjectName(QStringLiteral("WebLink"));
        ui::setHint(web, QStringLiteral("Cím behívása böngésző programba !"));
        upperLayout->addWidget(web);
    }

    // Lower panel: the facts about the computer.
    auto* lower = new QFrame(this);
    lower->setObjectName(QStringLiteral("Panel2"));
    lower->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(lower);
    // The order is shared by three places: these captions, the texts in refresh() and the indexes
    // used by the accessors in the header. Row 2, for example, is the processor speed in each of
    // them. A new row also needs a larger `values_` and a higher limit in both loops.
    const char* labels[] = {"Operációs rendszer:", "Processzor típusa:", "Processzor sebessége:",
                            "Fizikai memória:", "Memória használatban:"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), lower), i, 0);
        values_[i] = new QLabel(lower);
        values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The window has a fixed size: a long value is cut, not the window widened.
        values_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(values_[i], i, 1);
    }
    // The value column takes all the spare width. It depends on this, because its labels ignore
    // their own size hint.
    grid->setColumnStretch(1, 1);

    msInfo_ = new QPushButton(QStringLiteral("MS Info"), this);
    msInfo_->setObjectName(QStringLiteral("MsInfoButton"));
    ui::setHint(msInfo_, QStringLiteral("MS Info|Microsoft Rendszerinformáció megjelenítése !"));
    ok_ = new QPushButton(QStringLiteral("Rendben"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ui::setHint(ok_, QStringLiteral("Befejezés|Befejezés !"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // `viewer_` is read at the click, not when the command is connected, so the path found by the
    // latest refresh() is used. The viewer is started detached and keeps running after this
    // program ends.
    ui::onCommand(msInfo_, &QPushButton::clicked, this, [this] {
        if (!viewer_.isEmpty()) QProcess::startDetached(viewer_, {});
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(msInfo_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(upper);
    layout->addWidget(lower);
    layout->addLayout(buttons);
    // Only the width is chosen; the height comes from the layout, so this has to follow the adding
    // of every widget. Leaving out an empty maker line makes the window shorter.
    setFixedSize(520, layout->sizeHint().height());
}

// Can be called repeatedly: texts, tooltips, path and button state are all replaced, so nothing
// remains from the previous reading.
void TAboutBox::refresh() {
    const SystemFacts facts = facts_();
    const QString texts[] = {facts.operatingSystem, facts.processorType, facts.processorSpeed,
                             facts.physicalMemory, facts.memoryLoad};
    for (int i = 0; i < 5; ++i) {
        values_[i]->setText(texts[i]);
        values_[i]->setToolTip(texts[i]);  // a long processor name may be cut
    }
    viewer_ = viewerLookup_();
    msInfo_->setEnabled(!viewer_.isEmpty());
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when the minimized window is
    // restored. The window then stays where the user put it and the facts are not read again.
    if (event->spontaneous()) return;
    centreOnScreen(this);
    refresh();
}

}  // namespace polcaro::shell
