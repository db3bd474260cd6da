// Until the main window exists, Polcaro starts as a connection check: it connects to the
// server given by the POLCARO_DB_* variables, creates nothing, and lists the databases.
#include "database/Connection.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto env = QProcessEnvironment::systemEnvironment();
    polcaro::db::Connection c(QStringLiteral("check"));
    polcaro::db::ConnectionSettings s;
    s.server = env.value(QStringLiteral("POLCARO_DB_HOST"), QStringLiteral("127.0.0.1"));
    s.port = env.value(QStringLiteral("POLCARO_DB_PORT"), QStringLiteral("3306")).toInt();
    s.user = env.value(QStringLiteral("POLCARO_DB_USER"));
    s.password = env.value(QStringLiteral("POLCARO_DB_PASSWORD"));
    c.setSettings(s);
    try {
        c.connect();
        QMessageBox::information(nullptr, QStringLiteral("Polcaro"),
                                 QStringLiteral("A kapcsolat a szerverrel rendben van."));
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Polcaro"), QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
