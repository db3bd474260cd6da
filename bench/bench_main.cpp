// polcaro-bench [books]: creates a scratch database on the server given by the POLCARO_TEST_DB_*
// variables (scripts/mariadb-local env), fills it with a generated large library, measures the
// main dataset paths and drops it. One line per figure: name, milliseconds.
#include "DataGenerator.h"
#include "database/Schema.h"
#include "database/TableDataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <cstdio>

using namespace polcaro;

namespace {

template <typename F>
void measure(const char* name, F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    std::printf("%-40s %8lld ms\n", name, static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto env = QProcessEnvironment::systemEnvironment();
    db::ConnectionSettings s;
    s.server = env.value("POLCARO_TEST_DB_HOST", "127.0.0.1");
    s.port = env.value("POLCARO_TEST_DB_PORT", "33306").toInt();
    s.user = env.value("POLCARO_TEST_DB_USER", "polcaro");
    QFile pw(env.value("POLCARO_TEST_DB_PASSWORD_FILE"));
    if (!pw.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Set the server with: eval \"$(scripts/mariadb-local env)\"\n");
        return 2;
    }
    s.password = QString::fromUtf8(pw.readAll()).trimmed();

    bench::Volume volume;
    if (argc > 1) volume.books = QByteArray(argv[1]).toInt();
    volume.photos = volume.books / 10;
    volume.lendings = volume.books * 2;
    volume.persons = volume.books / 5;

    const QString name = QStringLiteral("polcaro_bench_%1").arg(QCoreApplication::applicationPid());
    db::Connection admin(QStringLiteral("admin"));
    admin.setSettings(s);
    admin.connect();
    admin.execDirect(db::createDatabaseStatement(name));
    for (const db::Table& t : db::schemaTables())
        admin.execDirect(db::createTableStatement(name, t));
    s.database = name;
    db::Connection c(QStringLiteral("bench"));
    c.setSettings(s);
    c.connect();

    try {
        std::printf("books %d, photos %d, persons %d, lendings %d\n", volume.books, volume.photos,
                    volume.persons, volume.lendings);
        measure("generate", [&] { bench::generate(c, volume); });
        const long before = residentKb();
        db::TableDataset books(c, "Konyv", "CIM");
        measure("open Konyv (ordered by CIM)", [&] { books.open(); });
        std::printf("%-40s %8ld kB\n", "memory of the open Konyv", residentKb() - before);
        measure("findKey last title",
                [&] { books.findKey(books.valueAt(books.recordCount() - 1, "CIM")); });
        measure("locate prefix, ignoring case", [&] {
            books.locate("CIM", "ZÁPOR",
                         db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
        });
        measure("edit + post one book", [&] {
            books.edit();
            books.field("ERTEK").setFloat(1.5);
            books.post();
        });
        measure("photo of the current book", [&] {
            books.first();
            (void)books.blob("FOTO");
        });
        measure("walk every book reading two fields", [&] {
            double sum = 0;
            for (books.first(); !books.eof(); books.next())
                sum += books.field("ERTEK").asFloat() + books.field("OLDALSZ").asInteger();
        });
        measure("order by ISBN", [&] { books.setIndexFieldNames("ISBN"); });
        measure("filter KVE = False and SVE = False", [&] {
            books.setFilter("KVE = False and SVE = False");
            books.setFiltered(true);
        });
        db::TableDataset lendings(c, "Kolcsonzes", "KONYV_CIM");
        measure("open Kolcsonzes", [&] { lendings.open(); });
        db::TableDataset persons(c, "KOSZ", "NEV");
        measure("open KOSZ", [&] { persons.open(); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    if (env.value("POLCARO_BENCH_KEEP") == "1")
        std::printf("kept database %s\n", qPrintable(name));
    else
        admin.execDirect(QStringLiteral("DROP DATABASE ") + db::quoteIdentifier(name));
    return 0;
}
