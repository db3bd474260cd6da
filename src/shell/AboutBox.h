#pragma once
// `TAboutBox`: names the program and its version, carries the maker's lines (the e-mail and web
// lines open the mail program and the browser) and shows a few facts about the computer,
// gathered anew on every showing. "MS Info" starts the installed system information viewer
// and is disabled when there is none.

#include "shell/SystemFacts.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace polcaro::shell {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Fills the five values and enables "MS Info" when a viewer is installed. Runs on every
    // showing.
    void refresh();

    // Where the facts and the viewer come from; tests replace them.
    void setFactsSource(std::function<SystemFacts()> source) { facts_ = std::move(source); }
    void setViewerLookup(std::function<QString()> lookup) { viewerLookup_ = std::move(lookup); }

    QLabel* operatingSystemValue() const { return values_[0]; }
    QLabel* processorTypeValue() const { return values_[1]; }
    QLabel* processorSpeedValue() const { return values_[2]; }
    QLabel* physicalMemoryValue() const { return values_[3]; }
    QLabel* memoryLoadValue() const { return values_[4]; }
    QPushButton* msInfoButton() const { return msInfo_; }
    QPushButton* okButton() const { return ok_; }

    static QString versionLine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<SystemFacts()> facts_;
    std::function<QString()> viewerLookup_;
    QString viewer_;
    QLabel* values_[5] = {};
    QPushButton* msInfo_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace polcaro::shell
