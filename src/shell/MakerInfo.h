#pragma once
// The maker's lines of the About box. The web address is the one every printed page carries.
// A contact line left empty is not shown.

#include "printing/StandardPageFooter.h"

#include <QString>

namespace polcaro::shell {

struct MakerInfo {
    QString credit;
    QString postalAddress;
    QString telephoneAndFax;
    QString mobile;
    QString email;
    QString web;
};

inline MakerInfo makerInfo() {
    MakerInfo m;
    m.credit = QStringLiteral("Polcaro fejlesztői");
    m.email = QStringLiteral("info@polcaro.hu");
    m.web = printing::kMakerWebAddress;
    return m;
}

}  // namespace polcaro::shell
