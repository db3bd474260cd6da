#pragma once
// The Dialogs of an unattended Update run: every message is written to standard error as
// "caption text" instead of a box, questions are answered No, prompts and file choices are
// cancelled. Used when POLCARO_UPDATE_UNATTENDED=1 asks Update to run without a user (an
// installation script, the tests of the whole update loop).

#include "common/Dialogs.h"

namespace polcaro {

// True when the environment asks for an unattended run.
bool updateRunsUnattended();

class UnattendedDialogs : public Dialogs {
public:
    void message(const QString& caption, const QString& text) override;
    bool question(const QString& caption, const QString& text) override;
    std::optional<QString> prompt(const QString& caption, const QString& label,
                                  const QString& initial = {}) override;
    QString openFileName(const QString& caption, const QStringList& filters,
                         const QString& directory = {}) override;
    QString saveFileName(const QString& caption, const QStringList& filters,
                         const QString& directory = {}, QString* selectedFilter = nullptr) override;
    void beginWait() override {}
    void endWait() override {}
};

}  // namespace polcaro
