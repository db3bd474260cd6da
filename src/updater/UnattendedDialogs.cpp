/*
 * Stands in for the message boxes when nobody can answer: message() writes to standard error,
 * question() and prompt() print through it and then decline, and the file choices decline without
 * printing.
 */
#include "updater/UnattendedDialogs.h"

#include <cstdio>

namespace polcaro {

bool updateRunsUnattended() {
    // Only the exact text "1" counts; with the variable unset, "0" or "true" the result is false.
    return qEnvironmentVariable("POLCARO_UPDATE_UNATTENDED") == QLatin1String("1");
}

void UnattendedDialogs::message(const QString& caption, const QString& text) {
    std::fprintf(stderr, "%s %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
}

bool UnattendedDialogs::question(const QString& caption, const QString& text) {
    message(caption, text);
    return false;
}

std::optional<QString> UnattendedDialogs::prompt(const QString& caption, const QString& label,
                                                 const QString&) {
    message(caption, label);
    return std::nullopt;
}

QString UnattendedDialogs::openFileName(const QString&, const QStringList&, const QString&) {
    return {};
}

QString UnattendedDialogs::saveFileName(const QString&, const QStringList&, const QString&,
                                        QString*) {
    return {};
}

}  // namespace polcaro
