/*
 * Sets up and runs a private Zebra server for lookup tests. The constructor writes the indexing
 * configuration into a temporary folder, addRecords() runs zebraidx there on a file of records,
 * and start() writes the server's configuration and launches zebrasrv on the same folder. target()
 * then describes the running server to the program. The socket helpers find a port, test whether
 * it accepts connections and also give SilentServer its socket.
 */
#include "ZebraServer.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace polcaro::test {

namespace {

// Replaces the whole content of an existing file; a short write counts as a failure like a failed
// open.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// An abstract syntax file: each (tag, subfield, index) indexed for words and phrases.
QByteArray absFile(const char* name, const char* reference, const char* marcFile,
                   const std::vector<std::tuple<const char*, char, const char*>>& elements) {
    QByteArray out = QByteArray("name ") + name + "\nreference " + reference +
                     "\nattset bib1.att\ntagset usmarc.tag\nmarc " + marcFile +
                     "\nesetname F @\nesetname B @\nall any\nencoding utf-8\n";
    QByteArray last;
    for (const auto& [tag, code, index] : elements) {
        // The whole-field lines are written once, when the tag changes, so entries of one tag must
        // stand together. {"245", 'a', "Title"} followed by {"245", 'b', "Title"} gives "elm 245
        // Title -" and "elm 245/? Title -", then "elm 245/?/a Title Title:w,Title:p" and the same
        // line for b.
        if (last != tag) {
            out += QByteArray("elm ") + tag + " " + index + " -\nelm " + tag + "/? " + index + " -\n";
            last = tag;
        }
        out += QByteArray("elm ") + tag + "/?/" + code + " " + index + " " + index + ":w," + index +
               ":p\n";
    }
    return out;
}

// A socket bound to 127.0.0.1 on a port the system picks; its port in `port`.
int boundSocket(int* port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname() after bind() tells which one it was.
    // The caller owns the returned descriptor and must close it. The socket does not listen yet,
    // so connections to it are refused.
    a.sin_port = 0;
    socklen_t length = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(s);
        throw std::runtime_error("bind failed");
    }
    *port = ntohs(a.sin_port);
    return s;
}

// Makes a real connection and drops it at once, so the server sees a short visit without a
// request.
bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

}  // namespace

ZebraServer::ZebraServer() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for Zebra");
    const QDir d(dir_.path());
    for (const char* sub : {"reg", "lock", "tmp"}) d.mkpath(QLatin1String(sub));
    const QByteArray root = dir_.path().toUtf8();
    // The test's folder comes first in profilePath, so the files written below are found ahead of
    // installed ones of the same name. Files named here but not written, such as bib1.att, come
    // from the installed folder.
    writeFile(d.filePath("zebra.cfg"),
              "profilePath: " + root + ":/usr/share/idzebra-2.0/tab\nattset: bib1.att\n"
              "register: " + root + "/reg:20M\nlockDir: " + root + "/lock\nkeyTmpDir: " + root +
              "/tmp\nsetTmpDir: " + root + "/tmp\nencoding: utf-8\n");
    // Words fold Hungarian capitals to small letters, so "Gárdonyi" is found as "gárdonyi".
    writeFile(d.filePath("string.chr"),
              "encoding utf-8\n"
              "lowercase {0-9}{a-z}áéíóöőúüű\n"
              "uppercase {0-9}{A-Z}ÁÉÍÓÖŐÚÜŰ\n"
              "space {\\001-\\040}!\"#$%&'\\()*+,-./:;<=>?@\\[\\\\]^_`\\{|}~\n");
    // punimarc.abs names this file in its "marc" line, so the two names must agree.
    writeFile(d.filePath("unimarc.mar"), "name unimarc\nreference UNIMARC\n");
    // The base name is also the last part of the record type in addRecords(): grs.marc.pmarc21
    // selects this file.
    writeFile(d.filePath("pmarc21.abs"),
              absFile("pmarc21", "USmarc", "usmarc.mar",
                      {{"020", 'a', "ISBN"},
                       {"100", 'a', "Author"},
                       {"245", 'a', "Title"},
                       {"245", 'b', "Title"}}));
    // The index names are those of the MARC21 file though the tags differ (the title is in 245
    // there and in 200 here), so one search works on both formats. Subfields a and b of 700 hold
    // the parts of an author's name and share one index.
    writeFile(d.filePath("punimarc.abs"),
              absFile("punimarc", "UNIMARC", "unimarc.mar",
                      {{"010", 'a', "ISBN"},
                       {"200", 'a', "Title"},
                       {"200", 'e', "Title"},
                       {"700", 'a', "Author"},
                       {"700", 'b', "Author"}}));
}

ZebraServer::~ZebraServer() {
    // Waits after the kill so that the process is gone before the temporary folder is removed;
    // dir_ is destroyed after this body.
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

// Runs zebraidx in the folder, so relative names such as zebra.cfg resolve there.
// waitForFinished() also returns false when the program could not be started, so a missing
// zebraidx throws like a run over 60 seconds or a non-zero exit code. Error output is merged in to
// appear in the exception.
void ZebraServer::run(const QStringList& arguments) const {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("zebraidx"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("zebraidx failed: " + p.readAll().toStdString());
}

void ZebraServer::addRecords(const QString& database, bool unimarc, const QByteArray& iso2709) {
    // Numbered per call (records1.mrc, records2.mrc), so a further call does not overwrite an
    // earlier file.
    const QString file = QDir(dir_.path()).filePath(QStringLiteral("records%1.mrc").arg(++files_));
    writeFile(file, iso2709);
    run({QStringLiteral("-c"), QStringLiteral("zebra.cfg"), QStringLiteral("-t"),
         unimarc ? QStringLiteral("grs.marc.punimarc") : QStringLiteral("grs.marc.pmarc21"),
         QStringLiteral("-d"), database, QStringLiteral("update"), file});
}

void ZebraServer::start() {
    // Chosen before the configuration is written, because the listen address in it contains the
    // port.
    port_ = freePort();
    // Z39.50 and SRU on one port: SRU's CQL becomes Bib-1 by YAZ's own mapping, and MARC21
    // records go out as MARCXML for SRU.
    writeFile(QDir(dir_.path()).filePath(QStringLiteral("yazgfs.xml")),
              "<yazgfs><listen id=\"l\">tcp:127.0.0.1:" + QByteArray::number(port_) +
                  "</listen><server id=\"s\" listenref=\"l\"><directory>" +
                  dir_.path().toUtf8() +
                  "</directory><config>zebra.cfg</config>"
                  "<cql2rpn>/usr/share/yaz/etc/pqf.properties</cql2rpn><retrievalinfo>"
                  "<retrieval syntax=\"usmarc\" name=\"F\"/>"
                  "<retrieval syntax=\"unimarc\" name=\"F\"/>"
                  "<retrieval syntax=\"xml\" name=\"marcxml\" "
                  "identifier=\"info:srw/schema/1/marcxml-v1.1\"><backend syntax=\"usmarc\" "
                  "name=\"F\"><marc inputformat=\"marc\" outputformat=\"marcxml\" "
                  "inputcharset=\"utf-8\"/></backend></retrieval>"
                  "</retrievalinfo></server></yazgfs>\n");
    server_.setWorkingDirectory(dir_.path());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(QStringLiteral("zebrasrv"), {QStringLiteral("-f"), QStringLiteral("yazgfs.xml")});
    if (!server_.waitForStarted(10000)) throw std::runtime_error("zebrasrv did not start");
    // A started process need not be listening yet, so the port is tried up to 100 times with 50 ms
    // between, about five seconds in all.
    for (int i = 0; i < 100; ++i) {
        if (accepts(port_)) return;
        if (server_.state() == QProcess::NotRunning) break;
        QThread::msleep(50);
    }
    throw std::runtime_error("zebrasrv does not accept connections: " +
                             server_.readAll().toStdString());
}

// Takes the port that start() chose, so call it afterwards; before that the port is still 0.
LookupTarget ZebraServer::target(const QString& name, const QString& database,
                                 const QString& syntax, const QString& charset,
                                 const QString& protocol) const {
    LookupTarget t;
    t.name = name;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port_;
    t.database = database;
    t.syntax = syntax;
    t.charset = charset;
    t.protocol = protocol;
    return t;
}

// The socket never listened or connected, so closing it leaves no waiting state behind and the
// port can be bound again at once.
int ZebraServer::freePort() {
    int port = 0;
    ::close(boundSocket(&port));
    return port;
}

SilentServer::SilentServer() {
    socket_ = boundSocket(&port_);
    // The system completes the handshake for connections waiting in the queue, and no code calls
    // accept(), so a client connects and then waits for an answer. The backlog of 16 limits how
    // many can wait like this. On failure the socket is closed here because the destructor does
    // not run after a throwing constructor.
    if (::listen(socket_, 16) != 0) {
        ::close(socket_);
        throw std::runtime_error("listen failed");
    }
}

// Closing the listening socket also ends the connections still queued on it, which releases a
// client that is waiting.
SilentServer::~SilentServer() {
    ::close(socket_);
}

}  // namespace polcaro::test
