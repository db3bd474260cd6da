/*
 * Sends one query to several catalogues in parallel and turns the answers into books.
 * lookUpRecords() has start() set up and queue a search for each target, runs the ZOOM event loop
 * until nothing is pending, and then lets collect() read the finished result sets. The protocol
 * decides whether the query goes out in prefix notation or CQL. A failure becomes a line in
 * `problems` and does not end the work on the other targets.
 */
#include "catalogue/RecordLookup.h"

#include "catalogue/BookMarc.h"
#include "catalogue/MarcReader.h"

#include <yaz/zoom.h>

namespace polcaro::catalogue {

namespace {

// Makes user text one quoted term, so spaces and operator words inside it are not read as query
// syntax. Runs of white space shrink to one space.
QString quotedTerm(const QString& text, bool cql) {
    QString term = text.simplified();
    // Backslashes are doubled first; done later, this would also double the ones put before quotes
    // and masking characters.
    term.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    term.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    if (cql) {
        // CQL's masking characters are searched as themselves.
        for (const char* c : {"*", "?", "^"})
            term.replace(QLatin1String(c), QLatin1Char('\\') + QLatin1String(c));
    }
    return QLatin1Char('"') + term + QLatin1Char('"');
}

// One target's connection and search; all are driven together by ZOOM_event.
struct Search {
    // Borrowed from the caller's list, which must outlive the search. The handles below start as
    // null so that the destructor can skip those not yet created.
    const LookupTarget* target = nullptr;
    ZOOM_options options = nullptr;
    ZOOM_connection connection = nullptr;
    ZOOM_query query = nullptr;
    ZOOM_resultset results = nullptr;

    ~Search() {
        if (results) ZOOM_resultset_destroy(results);
        if (query) ZOOM_query_destroy(query);
        if (connection) ZOOM_connection_destroy(connection);
        if (options) ZOOM_options_destroy(options);
    }
};

// An unset character set counts as UTF-8, and start() then sends no character set option for the
// terms.
bool isUtf8Name(const QString& charset) {
    const QString c = charset.trimmed().toLower();
    return c.isEmpty() || c == QLatin1String("utf-8") || c == QLatin1String("utf8");
}

void start(Search& s, const LookupQuery& query, int timeoutSeconds) {
    const LookupTarget& t = *s.target;
    const bool sru = t.protocol == QLatin1String("sru");
    s.options = ZOOM_options_create();
    // Calls on the connection only queue their work and return; without this each target would be
    // waited for in turn.
    ZOOM_options_set(s.options, "async", "1");
    // Zero or a negative limit becomes one second.
    ZOOM_options_set(s.options, "timeout", QByteArray::number(std::max(1, timeoutSeconds)));
    // The records are asked for along with the search, so the same event loop brings them in and
    // collect() needs no further requests.
    ZOOM_options_set(s.options, "count", QByteArray::number(kMaxHitsPerTarget));
    ZOOM_options_set(s.options, "elementSetName", "F");
    ZOOM_options_set(s.options, "databaseName", t.database.toUtf8().constData());
    if (sru) {
        ZOOM_options_set(s.options, "sru", "get");
        ZOOM_options_set(s.options, "schema", "marcxml");
        ZOOM_options_set(s.options, "preferredRecordSyntax", "xml");
    } else {
        ZOOM_options_set(s.options, "preferredRecordSyntax",
                         t.syntax == QLatin1String("UNIMARC") ? "unimarc" : "usmarc");
        // Search terms go in the target's character set.
        if (!isUtf8Name(t.charset))
            ZOOM_options_set(s.options, "rpnCharset", t.charset.trimmed().toLatin1().constData());
    }
    s.connection = ZOOM_connection_create(s.options);
    if (sru) {
        const QByteArray url = QStringLiteral("http://%1:%2/%3")
                                   .arg(t.host.trimmed())
                                   .arg(t.port)
                                   .arg(t.database.trimmed())
                                   .toUtf8();
        // The port is already part of the URL, so the port argument stays 0.
        ZOOM_connection_connect(s.connection, url.constData(), 0);
    } else {
        ZOOM_connection_connect(s.connection, t.host.trimmed().toUtf8().constData(), t.port);
    }
    s.query = ZOOM_query_create();
    if (sru)
        ZOOM_query_cql(s.query, cqlQuery(query).toUtf8().constData());
    else
        ZOOM_query_prefix(s.query, prefixQuery(query).toUtf8().constData());
    // In asynchronous mode this returns before any answer; the result set fills while ZOOM_event
    // runs, and its size and records mean nothing until then.
    s.results = ZOOM_connection_search(s.connection, s.query);
}

// Gives the three common network failures a plain wording; any other code shows YAZ's own message,
// followed by its additional information after a colon when there is some.
QString failure(ZOOM_connection c, int timeoutSeconds) {
    const char* message = nullptr;
    const char* addinfo = nullptr;
    const int code = ZOOM_connection_error(c, &message, &addinfo);
    switch (code) {
        case ZOOM_ERROR_CONNECT:
            return QStringLiteral("a kiszolgáló nem érhető el");
        case ZOOM_ERROR_TIMEOUT:
            return QStringLiteral("nem válaszolt %1 másodpercen belül").arg(timeoutSeconds);
        case ZOOM_ERROR_CONNECTION_LOST:
            return QStringLiteral("megszakadt a kapcsolat");
        default:
            break;
    }
    QString text = QStringLiteral("a keresés nem sikerült (%1").arg(QString::fromUtf8(message));
    if (addinfo && *addinfo) text += QStringLiteral(": ") + QString::fromUtf8(addinfo);
    return text + QLatin1Char(')');
}

void collect(const Search& s, int timeoutSeconds, LookupResult& result) {
    const QString name = s.target->shownName();
    // An error on the connection gives one problem line for the whole target, and none of its
    // records are read.
    if (ZOOM_connection_error(s.connection, nullptr, nullptr) != ZOOM_ERROR_NONE) {
        result.problems << name + QStringLiteral(": ") + failure(s.connection, timeoutSeconds);
        return;
    }
    const size_t size = ZOOM_resultset_size(s.results);
    // A target reporting 3000 hits gives its first 20; one reporting 5 gives 5.
    const size_t taken = std::min(size, size_t(kMaxHitsPerTarget));
    for (size_t i = 0; i < taken; ++i) {
        // Reads only what has already arrived and never goes to the network; null means this
        // record did not come, and the loop goes on with the next.
        ZOOM_record record = ZOOM_resultset_record_immediate(s.results, i);
        const QString which = QStringLiteral("%1: a(z) %2. rekord ").arg(name).arg(i + 1);
        if (!record) {
            result.problems << which + QStringLiteral("nem érkezett meg");
            continue;
        }
        const char* message = nullptr;
        const char* addinfo = nullptr;
        // A server can send a diagnostic in place of a single record; only that record is lost.
        if (ZOOM_record_error(record, &message, &addinfo, nullptr) != 0) {
            result.problems << which + QStringLiteral("nem kérhető le (%1)")
                                           .arg(QString::fromUtf8(message ? message : ""));
            continue;
        }
        int length = 0;
        // The bytes belong to the record, which lives as long as the result set, so they are
        // copied into a QByteArray before parsing. A null pointer is passed on as empty input.
        const char* raw = ZOOM_record_get(record, "raw", &length);
        const MarcReadItem read =
            readServerRecord(QByteArray(raw ? raw : "", raw ? length : 0), s.target->charset);
        if (!read.record) {
            result.problems << which + QStringLiteral("hibás: ") + read.error;
            continue;
        }
        CatalogueBook book = bookFromMarc(*read.record);
        // A record that parses but yields no title is reported as a problem, not offered as a hit.
        if (book.title().isEmpty()) {
            result.problems << which + QStringLiteral("hibás: nincs benne cím");
            continue;
        }
        result.hits.push_back({std::move(book), name});
    }
}

}  // namespace

bool LookupQuery::isEmpty() const {
    return isbn.trimmed().isEmpty() && title.trimmed().isEmpty() && author.trimmed().isEmpty();
}

// Prefix notation puts operators before their operands, so n parts need n - 1 leading @and. Title
// and author give: @and @attr 1=4 "title" @attr 1=1003 "author". A single part has no @and, and an
// empty query gives an empty text.
QString prefixQuery(const LookupQuery& q) {
    QStringList parts;
    if (!q.isbn.trimmed().isEmpty())
        parts << QStringLiteral("@attr 1=7 ") + quotedTerm(q.isbn, false);
    if (!q.title.trimmed().isEmpty())
        parts << QStringLiteral("@attr 1=4 ") + quotedTerm(q.title, false);
    if (!q.author.trimmed().isEmpty())
        parts << QStringLiteral("@attr 1=1003 ") + quotedTerm(q.author, false);
    QString out;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) out += QStringLiteral("@and ");
    return out + parts.join(QLatin1Char(' '));
}

// Builds the same parts as prefixQuery(), but CQL puts its operator between them, so a plain join
// is enough.
QString cqlQuery(const LookupQuery& q) {
    QStringList parts;
    if (!q.isbn.trimmed().isEmpty()) parts << QStringLiteral("bath.isbn=") + quotedTerm(q.isbn, true);
    if (!q.title.trimmed().isEmpty()) parts << QStringLiteral("dc.title=") + quotedTerm(q.title, true);
    if (!q.author.trimmed().isEmpty())
        parts << QStringLiteral("dc.creator=") + quotedTerm(q.author, true);
    return parts.join(QStringLiteral(" and "));
}

LookupResult lookUpRecords(const std::vector<LookupTarget>& targets, const LookupQuery& query,
                           int timeoutSeconds) {
    LookupResult result;
    // With nothing to search for, no target is contacted.
    if (targets.empty() || query.isEmpty()) return result;
    // Held by pointer because a Search owns raw handles: copying one would destroy them twice.
    std::vector<std::unique_ptr<Search>> searches;
    std::vector<ZOOM_connection> connections;
    for (const LookupTarget& t : targets) {
        auto s = std::make_unique<Search>();
        s->target = &t;
        start(*s, query, timeoutSeconds);
        connections.push_back(s->connection);
        searches.push_back(std::move(s));
    }
    // Until every connection is idle: answered, failed or timed out.
    while (ZOOM_event(int(connections.size()), connections.data()) != 0) {
    }
    // Runs only after all connections are done, so hits follow the order of the targets and not
    // the speed of their answers.
    for (const auto& s : searches) collect(*s, timeoutSeconds, result);
    return result;
}

}  // namespace polcaro::catalogue
