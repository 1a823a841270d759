// SPDX-License-Identifier: GPL-3.0-or-later
// The record's behaviour, the same on both engines: a SQLite file and a
// PostgreSQL server the test starts itself.
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "PostgresServer.h"
#include "history/Destination.h"
#include "history/SqlStore.h"

using history::Filter;
using history::Voucher;

Q_DECLARE_METATYPE(Filter)

namespace {

Voucher Made(const QString& cuit, const QString& name, int year, int month,
             const QString& calle = {}) {
    Voucher voucher;
    voucher.boxes = {{QStringLiteral("txtCuit"), cuit},
                     {QStringLiteral("txtNombre"), name},
                     {QStringLiteral("txtCalle"), calle},
                     {QStringLiteral("txtAnio"), QString::number(year)},
                     {QStringLiteral("txtMes"), QString::number(month)},
                     {QStringLiteral("txtRemuneracion"), QStringLiteral("1000")},
                     {QStringLiteral("txtRemuneracionDec"), QStringLiteral("00")},
                     {QStringLiteral("Check1"), QStringLiteral("0")}};
    voucher.contribution = QStringLiteral("15,00");
    voucher.total = QStringLiteral("15,00");
    voucher.paymentCode = QStringLiteral("5247") + cuit + QStringLiteral("0000000001500");
    voucher.issued = QDateTime(QDate(2026, 12, 10), QTime(9, 30, 5));
    voucher.how = QString::fromUtf8(history::kFromPdf);
    voucher.destination = QStringLiteral("/home/ana/comprobante.pdf");
    voucher.version = QStringLiteral("1.0");
    return voucher;
}

}  // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir folder_;
    PostgresServer server_;
    bool serverUp_ = false;
    int databases_ = 0;

    void engines() { QTest::addColumn<QString>("engine"); }
    // A fresh, empty store on the row's engine.
    std::unique_ptr<history::Store> Fresh(const QString& engine) {
        const QString name = QStringLiteral("h%1").arg(++databases_);
        if (engine == QLatin1String("postgresql")) {
            if (!serverUp_) {
                return nullptr;
            }
            return history::OpenStore(server_.NewDatabase(name));
        }
        return history::OpenStore(folder_.filePath(name + QStringLiteral("/talonario.sqlite")));
    }
    QString Destination(const QString& engine, const QString& name) {
        return engine == QLatin1String("postgresql")
                   ? server_.NewDatabase(name)
                   : folder_.filePath(name + QStringLiteral(".sqlite"));
    }
#define FRESH_OR_SKIP(store, engine)                                                            \
    auto store = Fresh(engine);                                                                 \
    if (!store) {                                                                               \
        QSKIP("PostgreSQL is not installed (/usr/lib/postgresql/15/bin/initdb): rows skipped"); \
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        if (PostgresServer::Installed()) {
            const QString why = server_.Start();
            QVERIFY2(why.isEmpty(), qPrintable(why));
            serverUp_ = true;
        }
    }

    void serverAddress_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("readable");
        QTest::newRow("host, port, user, password, database")
            << "postgresql://ana:s3cr%40to@servidor:5433/talonario"
            << "servidor" << 5433 << "ana"
            << "s3cr@to"
            << "talonario" << QStringList{} << "postgresql://ana:***@servidor:5433/talonario"
            << true;
        QTest::newRow("socket folder percent-encoded as the host")
            << "postgresql://%2Fvar%2Frun%2Fpostgresql/talonario"
            << "/var/run/postgresql" << -1 << ""
            << ""
            << "talonario" << QStringList{} << "postgresql://%2Fvar%2Frun%2Fpostgresql/talonario"
            << true;
        QTest::newRow("socket folder as ?host=, password file left to libpq")
            << "postgres://ana@/talonario?host=/tmp/pg&sslmode=disable"
            << "/tmp/pg" << -1 << "ana"
            << ""
            << "talonario" << QStringList{"sslmode='disable'"}
            << "postgres://ana@/talonario?host=/tmp/pg&sslmode=disable" << true;
        QTest::newRow("IPv6 address and a password parameter")
            << "postgresql://[::1]:5432/db?password=x%27y"
            << "::1" << 5432 << ""
            << "x'y"
            << "db" << QStringList{} << "postgresql://[::1]:5432/db?password=***" << true;
        QTest::newRow("nothing but the scheme: libpq's defaults")
            << "postgresql://"
            << "" << -1 << ""
            << ""
            << "" << QStringList{} << "postgresql://" << true;
        QTest::newRow("a port that is no number")
            << "postgresql://h:abc/db"
            << "h" << -1 << ""
            << ""
            << "db" << QStringList{} << "postgresql://h:abc/db" << false;
        QTest::newRow("a parameter that would inject another keyword")
            << "postgresql://h/db?x%20y=1"
            << "h" << -1 << ""
            << ""
            << "db" << QStringList{} << "postgresql://h/db?x%20y=1" << false;
    }
    // libpq's URL taken apart for Qt's driver, which does not read URLs;
    // the password never shown.
    void serverAddress() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QFETCH(bool, readable);
        const history::ServerAddress address = history::ReadServerAddress(url);
        QCOMPARE(history::ShownDestination(url), shown);
        QCOMPARE(address.error.isEmpty(), readable);
        if (!readable) {
            return;
        }
        QTEST(address.host, "host");
        QTEST(address.port, "port");
        QTEST(address.user, "user");
        QTEST(address.password, "password");
        QTEST(address.database, "database");
        QTEST(address.options, "options");
    }

    void passwords_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("passwordFile");  // ~/.pgpass
        QTest::addColumn<bool>("opens");
        // A database of its own: PostgreSQL 15 lets no other user create tables
        // in another's.
        const QString at = QStringLiteral("@/claves?host=") + server_.socketFolder();
        QTest::newRow("password in the URL")
            << QStringLiteral("postgresql://clave:secreto1") + at << QByteArray() << true;
        QTest::newRow("password from ~/.pgpass, as libpq reads it")
            << QStringLiteral("postgresql://clave") + at << QByteArray("*:*:*:clave:secreto1\n")
            << true;
        QTest::newRow("wrong password: refused, never shown")
            << QStringLiteral("postgresql://clave:secreto2") + at << QByteArray() << false;
        QTest::newRow("no password anywhere: refused")
            << QStringLiteral("postgresql://clave") + at << QByteArray() << false;
    }
    void passwords() {
        QFETCH(QString, url);
        QFETCH(QByteArray, passwordFile);
        QFETCH(bool, opens);
        if (!serverUp_) {
            QSKIP("PostgreSQL is not installed (/usr/lib/postgresql/15/bin/initdb): rows skipped");
        }
        QTemporaryDir home;
        QFile pgpass(home.filePath(QStringLiteral(".pgpass")));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(passwordFile);
        pgpass.close();
        pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);  // libpq wants 0600
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("PGPASSFILE");
        QString failure;
        try {
            auto store = history::OpenStore(url);
            store->Employers();
        } catch (const history::StoreFailure& error) {
            failure = QString::fromUtf8(error.what());
        }
        qputenv("HOME", oldHome);
        QVERIFY2(failure.isEmpty() == opens, qPrintable(failure));
        QVERIFY2(!failure.contains(QStringLiteral("secreto")), qPrintable(failure));
        if (!opens) {
            QVERIFY2(failure.contains(QStringLiteral("rechazó el usuario o la contraseña")) ||
                         failure.contains(QStringLiteral("no se puede conectar")),
                     qPrintable(failure));
        }
    }

    // A SQLite file of another program, named by mistake, is refused and
    // left as it was, not given the record's tables.
    void anotherProgramsDatabase() {
        const QString file = folder_.filePath(QStringLiteral("otro.sqlite"));
        QVERIFY(QProcess::execute(QStringLiteral("sqlite3"),
                                  {file, QStringLiteral("CREATE TABLE moz_places (url TEXT);")}) ==
                0);
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray before = read.readAll();
        read.close();
        QString failure;
        try {
            history::OpenStore(file);
        } catch (const history::StoreFailure& error) {
            failure = QString::fromUtf8(error.what());
        }
        QVERIFY2(failure.contains(QStringLiteral("es una base de otro programa")),
                 qPrintable(failure));
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), before);
    }

    void roundTrip_data() {
        engines();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    // Every field comes back as recorded, accents and all; ids grow.
    void roundTrip() {
        QFETCH(QString, engine);
        FRESH_OR_SKIP(store, engine);
        Voucher voucher = Made(QStringLiteral("20123456786"), QStringLiteral("Ñandú Señal SRL"),
                               2026, 5, QStringLiteral("Peña 12"));
        voucher.boxes.insert(QStringLiteral("txtOtrosDesc"), QStringLiteral("línea 1\nlínea 2"));
        const qint64 first = store->Record(voucher);
        const qint64 second = store->Record(voucher);
        QVERIFY(first > 0);
        QVERIFY(second > first);
        const std::optional<Voucher> back = store->Find(first);
        QVERIFY(back);
        QCOMPARE(back->id, first);
        QCOMPARE(back->boxes, voucher.boxes);
        QCOMPARE(back->contribution, voucher.contribution);
        QCOMPARE(back->total, voucher.total);
        QCOMPARE(back->paymentCode, voucher.paymentCode);
        QCOMPARE(back->issued, voucher.issued);
        QCOMPARE(back->how, voucher.how);
        QCOMPARE(back->destination, voucher.destination);
        QCOMPARE(back->version, voucher.version);
        QVERIFY(!store->Find(second + 1000));
    }

    void filters_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QList<int>>("expected");  // the recorded ones' order numbers, newest first
        for (const QString& engine : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            const auto row = [&engine](const char* what) -> QTestData& {
                return QTest::newRow(
                           qPrintable(engine + QStringLiteral(": ") + QLatin1String(what)))
                       << engine;
            };
            row("no filter, newest first") << Filter{} << QList<int>{4, 3, 2, 1, 0};
            row("one C.U.I.T.") << Filter{QStringLiteral("20123456786"), {}, {}, {}}
                                << QList<int>{2, 0};
            row("part of the name, other case and accents")
                << Filter{{}, QStringLiteral("ÑANDÚ"), {}, {}} << QList<int>{3, 1};
            row("a % in the name is a percent sign")
                << Filter{{}, QStringLiteral("0% s"), {}, {}} << QList<int>{4};
            row("% and _ are no wildcards")
                << Filter{{}, QStringLiteral("r_e%"), {}, {}} << QList<int>{};
            row("from a period, included")
                << Filter{{}, {}, QStringLiteral("2026-05"), {}} << QList<int>{4, 3, 2};
            row("up to a period, included")
                << Filter{{}, {}, {}, QStringLiteral("2026-04")} << QList<int>{1, 0};
            row("a range of one month across C.U.I.T.s")
                << Filter{{}, {}, QStringLiteral("2026-05"), QStringLiteral("2026-05")}
                << QList<int>{3, 2};
            row("C.U.I.T. and range") << Filter{QStringLiteral("20123456786"),
                                                {},
                                                QStringLiteral("2025-12"),
                                                QStringLiteral("2026-12")}
                                      << QList<int>{2, 0};
            row("nothing matches")
                << Filter{QStringLiteral("30000000007"), {}, {}, {}} << QList<int>{};
            row("the newest two") << Filter{{}, {}, {}, {}, 2} << QList<int>{4, 3};
            row("the newest one of a C.U.I.T.")
                << Filter{QStringLiteral("20123456786"), {}, {}, {}, 1} << QList<int>{2};
        }
    }
    void filters() {
        QFETCH(QString, engine);
        QFETCH(Filter, filter);
        QFETCH(QList<int>, expected);
        FRESH_OR_SKIP(store, engine);
        const std::vector<Voucher> made{
            Made(QStringLiteral("20123456786"), QStringLiteral("Taller Norte"), 2026, 1),
            Made(QStringLiteral("27000000006"), QStringLiteral("El Ñandú"), 2026, 4),
            Made(QStringLiteral("20123456786"), QStringLiteral("Taller Norte"), 2026, 5),
            Made(QStringLiteral("30500000003"), QStringLiteral("Ñandú del sur"), 2026, 5),
            Made(QStringLiteral("33000000009"), QStringLiteral("Cien 100% Sa"), 2026, 11),
        };
        QList<qint64> ids;
        for (const Voucher& voucher : made) {
            ids << store->Record(voucher);
        }
        QList<qint64> wanted;
        for (int index : expected) {
            wanted << ids[index];
        }
        QList<qint64> listed;
        for (const Voucher& voucher : store->List(filter)) {
            listed << voucher.id;
        }
        QCOMPARE(listed, wanted);
    }

    void employers_data() {
        engines();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    // Each voucher updates its employer; a box left empty keeps what was known.
    void employers() {
        QFETCH(QString, engine);
        FRESH_OR_SKIP(store, engine);
        Voucher first = Made(QStringLiteral("20123456786"), QStringLiteral("Taller Norte"), 2026, 1,
                             QStringLiteral("Belgrano 1"));
        first.boxes.insert(QStringLiteral("txtLoc"), QStringLiteral("Córdoba"));
        store->Record(first);
        store->Record(
            Made(QStringLiteral("20123456786"), QStringLiteral("Taller Norte Srl"), 2026, 2));
        store->Record(Made(QStringLiteral("27000000006"), QStringLiteral("Otro"), 2026, 2));
        const auto employer = store->FindEmployer(QStringLiteral("20123456786"));
        QVERIFY(employer);
        QCOMPARE(employer->establecimiento, QStringLiteral("Taller Norte Srl"));
        QCOMPARE(employer->calle, QStringLiteral("Belgrano 1"));
        QCOMPARE(employer->localidad, QStringLiteral("Córdoba"));
        QVERIFY(!store->FindEmployer(QStringLiteral("30000000007")));
        const auto all = store->Employers();
        QCOMPARE(all.size(), std::size_t(2));
        QCOMPARE(all[0].cuit, QStringLiteral("20123456786"));
        QCOMPARE(all[1].cuit, QStringLiteral("27000000006"));
        QCOMPARE(store->Setting(QStringLiteral("recargo")), QString());
        store->SetSetting(QStringLiteral("recargo"), QStringLiteral("3"));
        store->SetSetting(QStringLiteral("recargo"), QStringLiteral("4,5"));
        QCOMPARE(store->Setting(QStringLiteral("recargo")), QStringLiteral("4,5"));
    }

    void reopen_data() {
        engines();
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    // Opened again, the schema is migrated once and what was recorded stays.
    void reopen() {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgresql") && !serverUp_) {
            QSKIP("PostgreSQL is not installed (/usr/lib/postgresql/15/bin/initdb): rows skipped");
        }
        const QString destination = Destination(engine, QStringLiteral("reopened"));
        qint64 id = 0;
        {
            auto store = history::OpenStore(destination);
            id = store->Record(Made(QStringLiteral("20123456786"), QStringLiteral("A"), 2026, 1));
        }
        auto again = history::OpenStore(destination);
        auto* sql = dynamic_cast<history::SqlStore*>(again.get());
        QVERIFY(sql);
        QCOMPARE(sql->schemaVersion(), 1);
        QVERIFY(again->Find(id));
        QCOMPARE(again->List({}).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "TestHistoryStore.moc"
