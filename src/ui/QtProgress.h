#pragma once
// The Qt implementation of Progress: a modal progress bar over the active window, shown only
// when the work lasts longer than half a second. By default it has no cancel button (the seed
// import cannot stop half-way in a useful state); work that can stop between its steps (an
// export, an import of books) turns the "Mégse" button on with setCancellable().

#include "common/Progress.h"

#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace polcaro {

class QtProgress : public Progress {
public:
    explicit QtProgress(QWidget* fallbackParent = nullptr);
    ~QtProgress() override;

    void begin(const QString& label, int total) override;
    void step(int done) override;
    void end() override;
    bool cancelled() const override;

    // The window title of the bar ("Importálás:" unless set).
    void setCaption(const QString& caption) { caption_ = caption; }
    // Offers the "Mégse" button; cancelled() then tells whether it was pressed.
    void setCancellable(bool on) { cancellable_ = on; }

    // The dialog while work is running (tests inspect it); null otherwise.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    QPointer<QWidget> fallbackParent_;
    QString caption_ = QStringLiteral("Importálás:");
    bool cancellable_ = false;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace polcaro
