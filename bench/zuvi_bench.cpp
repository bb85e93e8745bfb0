// zuvi-bench: times every user action through the real windows, offscreen, and the same
// database work done directly through SQLite's C API in the same run (the floor that no
// wrapper can beat). Each action runs several times; the table shows the median, the
// spread (min-max) and the ratio of the median to the floor's median.

#include "benchsupport.h"
#include "pairing_bench.h"
#include "players_bench.h"
#include "history_bench.h"
#include "publish_bench.h"
#include "stations_bench.h"

#include "core/errorpath.h"
#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "data/schema.h"
#include "playereditor/datacontrol.h"
#include "playereditor/playerinfo.h"
#include "registration/throne.h"
#include "round/tiebreakers.h"
#include "roundwindow/tournament.h"
#include "station/station.h"
#include "tournament/tournamentprogress.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Zuvi;
using Zuvi::Bench::measure;
using Zuvi::Bench::summarise;
using Zuvi::Bench::Timing;

namespace {

// ---------------------------------------------------------------------------------------
// Generated players: realistic names, apostrophes and letters beyond ASCII among them.

const char *const kFirstNames[] = {
    "Anna",    "Ben",     "Chloé", "Dmitri",  "Émile",  "Fatima",  "Günter",    "Hana",
    "Ingrid",  "José",    "Kai",   "Łukasz",  "Marta",  "Nikolai", "Oona",      "Pál",
    "Quentin", "Renée",   "Søren", "Tomás",   "Ulla",   "Václav",  "Wen",       "Xavier",
    "Yusuf",   "Zoë",     "Aoife", "Björn",   "Carmen", "Dara",    "Eoin",      "Françoise",
    "Grace",   "Hiroshi", "Inês",  "Jürgen",  "Kofi",   "Lucía",   "Mohammed",  "Noémie",
    "Olga",    "Priya",   "Rafał", "Siobhán", "Thành",  "Ulrich",  "Valentina", "William",
    "Yasmin",  "Zsófia"};

const char *const kLastNames[] = {
    "O'Brien",   "D'Angelo",   "Müller",       "Smith",      "Nguyễn",         "García",
    "Kowalski",  "O'Neill",    "Ólafsdóttir",  "Jönsson",    "Dubois",         "Rossi",
    "Novák",     "Yılmaz",     "Papadopoulos", "Kim",        "Tanaka",         "Schmidt",
    "Ivanov",    "Silva",      "Johansson",    "Fernández",  "Moreau",         "Horváth",
    "Łowicki",   "Brown",      "Wilson",       "Taylor",     "Dąbrowski",      "Çelik",
    "N'Diaye",   "McDonald",   "van den Berg", "de la Cruz", "Ó Súilleabháin", "Åberg",
    "Øvergaard", "Štěpánek",   "Szabó",        "Kovačević",  "Andersen",       "Bianchi",
    "Castillo",  "Deschamps",  "Eriksson",     "Fitzgerald", "Gonçalves",      "Hernández",
    "Ishikawa",  "Jankowski",  "Kuznetsov",    "Lefèvre",    "Martínez",       "Nielsen",
    "Okafor",    "Petrović",   "Quiñones",     "Ramírez",    "Sánchez",        "Thompson",
    "Uçar",      "Varga",      "Wójcik",       "Xu",         "Yamamoto",       "Zieliński",
    "O'Connor",  "L'Estrange", "Þórsson",      "Ahmed",      "Bauer",          "Coleman",
    "Duarte",    "Engström",   "Ferreira",     "Grünewald",  "Hoffmann",       "Ilić",
    "Jiménez",   "Kahananui"};

constexpr int kFirstCount = int(std::size(kFirstNames));
constexpr int kLastCount = int(std::size(kLastNames));
const QStringList kHouses = {QStringLiteral("Baratheon"), QStringLiteral("Greyjoy"),
                             QStringLiteral("Lannister"), QStringLiteral("Stark")};

struct Player
{
    QString first;
    QString last;
    QString display() const { return last + QStringLiteral(", ") + first; }
};

// Distinct players: first name, middle initial and last name run through every
// combination, in a shuffled order.
QList<Player> makePlayers(int count, quint32 seed)
{
    Q_ASSERT(count <= kFirstCount * 26 * kLastCount);
    QList<int> order(kFirstCount * 26 * kLastCount);
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    QRandomGenerator random(seed);
    for (qsizetype i = order.size() - 1; i > 0; --i)
        std::swap(order[i], order[random.bounded(int(i + 1))]);
    QList<Player> players;
    players.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int n = order[i];
        const QString first = QString::fromUtf8(kFirstNames[n % kFirstCount]) + QLatin1Char(' ') +
                              QChar(u'A' + (n / kFirstCount) % 26) + QLatin1Char('.');
        players.append({first, QString::fromUtf8(kLastNames[n / (kFirstCount * 26)])});
    }
    return players;
}

// ---------------------------------------------------------------------------------------
// The floor: SQLite's C API, one connection kept open, statements prepared once.

class Lite final
{
public:
    explicit Lite(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            fail("open");
        sqlite3_busy_timeout(m_db, 1000);
    }
    ~Lite()
    {
        for (sqlite3_stmt *statement : std::as_const(m_statements))
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    Q_DISABLE_COPY_MOVE(Lite)

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail(sql);
        m_statements.append(statement);
        return statement;
    }
    // Steps through every row, touching each column as text (or number) as a reader does.
    qint64 readAll(sqlite3_stmt *statement)
    {
        qint64 bytes = 0;
        const int columns = sqlite3_column_count(statement);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(statement, c) +
                             (sqlite3_column_text(statement, c) ? 1 : 0);
                else
                    bytes += qint64(sqlite3_column_double(statement, c));
            }
        }
        if (rc != SQLITE_DONE)
            fail("step");
        sqlite3_reset(statement);
        return bytes;
    }
    void run(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail("step");
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    static void bindText(sqlite3_stmt *statement, int index, const QByteArray &text)
    {
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3 *handle() const { return m_db; }
    // Every row of a query with its values as stored (integer, real, text or NULL).
    QList<QVariantList> rows(const char *sql)
    {
        sqlite3_stmt *statement = prepare(sql);
        QList<QVariantList> result;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row.append(qint64(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    row.append(QVariant());
                    break;
                default:
                    row.append(QByteArray(
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, c)),
                        sqlite3_column_bytes(statement, c)));
                }
            }
            result.append(row);
        }
        sqlite3_reset(statement);
        return result;
    }
    // Runs an insert once for each row, its values bound as they were read.
    void insertRows(sqlite3_stmt *statement, const QList<QVariantList> &rows)
    {
        for (const QVariantList &row : rows) {
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &value = row.at(c);
                if (value.isNull())
                    sqlite3_bind_null(statement, c + 1);
                else if (value.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(statement, c + 1, value.toLongLong());
                else if (value.typeId() == QMetaType::Double)
                    sqlite3_bind_double(statement, c + 1, value.toDouble());
                else
                    bindText(statement, c + 1, value.toByteArray());
            }
            run(statement);
        }
    }

private:
    [[noreturn]] void fail(const char *what)
    {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(m_db));
        std::exit(2);
    }

    sqlite3 *m_db = nullptr;
    QList<sqlite3_stmt *> m_statements;
};

// The floor's change of one standings row by a game: points and power added to the row of
// that name. Prepared once per floor, bound and run per row.
constexpr const char *kAddToStanding =
    "UPDATE TournyInfo SET score = (score + ?), power = (power + ?) WHERE name = ? ";

void addToStanding(Lite &db, sqlite3_stmt *update, int points, double power, const QString &name)
{
    sqlite3_bind_int(update, 1, points);
    sqlite3_bind_double(update, 2, power);
    Lite::bindText(update, 3, name.toUtf8());
    db.run(update);
}

// The floor's write of one seat row with its two players.
void writeSeat(Lite &db, sqlite3_stmt *seat, int number, const QByteArray &player1,
               const QByteArray &player2)
{
    sqlite3_bind_int(seat, 1, number);
    Lite::bindText(seat, 2, player1);
    Lite::bindText(seat, 3, player2);
    db.run(seat);
}

// The floor's standings at the start: the table emptied and every entrant's row written
// with its house, scoreless.
void writeStandings(Lite &db, sqlite3_stmt *insert, const QList<QByteArray> &names)
{
    db.exec("DELETE FROM TournyInfo");
    for (int i = 0; i < names.size(); ++i) {
        Lite::bindText(insert, 1, names.at(i));
        Lite::bindText(insert, 2, kHouses.at(i % kHouses.size()).toUtf8());
        db.run(insert);
    }
}

// The progress tables' rows as the application last wrote them; a floor writes the same
// rows again, so that it does the same work and leaves the file as it found it.
struct ProgressRows
{
    explicit ProgressRows(Lite &db)
        : entrants(db.rows("SELECT Position, Name, House, ScoreText, NameShown, Dropped FROM "
                           "ZuviEntrant ORDER BY Position")),
          seats(db.rows("SELECT Seat, Player1, Player2, Recorded FROM ZuviSeat ORDER BY Seat")),
          state(db.rows("SELECT Key, Value FROM ZuviState")),
          insertEntrant(db.prepare("INSERT INTO ZuviEntrant (Position, Name, House, ScoreText, "
                                   "NameShown, Dropped) VALUES (?, ?, ?, ?, ?, ?)")),
          insertSeat(db.prepare(
              "INSERT INTO ZuviSeat (Seat, Player1, Player2, Recorded) VALUES (?, ?, ?, ?)")),
          insertState(db.prepare("INSERT OR REPLACE INTO ZuviState (Key, Value) VALUES (?, ?)")),
          insertMissed(db.prepare("INSERT OR REPLACE INTO ZuviMissedGame (Round, Pairing, Seat, "
                                  "Player1, Player2) VALUES (8, 1, ?, ?, ?)"))
    {
        // The games an End Round left unrecorded, else those of the open round.
        missed = db.rows("SELECT Seat, Player1, Player2 FROM ZuviMissedGame WHERE Pairing = "
                         "(SELECT max(Pairing) FROM ZuviMissedGame) ORDER BY Seat");
        if (missed.isEmpty()) {
            for (const QVariantList &seat : std::as_const(seats))
                missed.append({seat.at(0), seat.at(1), seat.at(2)});
        }
    }
    void writeEntrants(Lite &db) const
    {
        db.exec("DELETE FROM ZuviEntrant");
        db.insertRows(insertEntrant, entrants);
    }
    void writeSeats(Lite &db) const
    {
        db.exec("DELETE FROM ZuviSeat");
        db.insertRows(insertSeat, seats);
    }
    void writeState(Lite &db) const { db.insertRows(insertState, state); }
    /// The games of a round ended before any was recorded, kept to be recorded late.
    void writeMissed(Lite &db) const { db.insertRows(insertMissed, missed); }

    QList<QVariantList> entrants;
    QList<QVariantList> seats;
    QList<QVariantList> state;
    QList<QVariantList> missed;
    sqlite3_stmt *insertEntrant;
    sqlite3_stmt *insertSeat;
    sqlite3_stmt *insertState;
    sqlite3_stmt *insertMissed;
};

// The copy of the file that every "End Round" keeps, made the same way (SQLite's online
// backup into a new file that then replaces the last one).
void backupFloor(Lite &db, const QString &folder)
{
    const QByteArray target = QFile::encodeName(folder + QStringLiteral("/floor-copy.db"));
    const QByteArray temporary = target + ".new";
    sqlite3 *to = nullptr;
    if (sqlite3_open_v2(temporary.constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", temporary.constData());
        std::exit(2);
    }
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", db.handle(), "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) {
        std::fprintf(stderr, "backup: %s\n", sqlite3_errmsg(to));
        std::exit(2);
    }
    sqlite3_backup_finish(backup);
    sqlite3_close(to);
    std::rename(temporary.constData(), target.constData());
}

void storePlayers(const QList<Player> &players)
{
    Lite db(Data::databaseFile(Data::playersDatabase()));
    db.exec("BEGIN");
    sqlite3_stmt *insert = db.prepare(
        "INSERT INTO PlayerInfo(\"First Name\", \"Last Name\", Email, Phone, Address, City, "
        "State, Zip, Webpage, Username1, Username2, Username3, Birthday, Password, "
        "\"Allow Email\") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QRandomGenerator random(7);
    for (int i = 0; i < players.size(); ++i) {
        const Player &p = players.at(i);
        const QList<QByteArray> values = {
            p.first.toUtf8(),
            p.last.toUtf8(),
            QStringLiteral("player%1@example.org").arg(i).toUtf8(),
            QStringLiteral("555-%1").arg(random.bounded(1000000, 9999999)).toUtf8(),
            QStringLiteral("%1 Market Street").arg(random.bounded(1, 2000)).toUtf8(),
            QStringLiteral("Saint-Étienne").toUtf8(),
            QByteArrayLiteral("Loire"),
            QByteArray::number(random.bounded(10000, 99999)),
            QStringLiteral("https://example.org/~p%1").arg(i).toUtf8(),
            QStringLiteral("p%1").arg(i).toUtf8(),
            QByteArray(),
            QByteArray(),
            QStringLiteral("19%1-0%2-1%3")
                .arg(random.bounded(50, 99))
                .arg(random.bounded(1, 9))
                .arg(random.bounded(0, 9))
                .toUtf8(),
            QByteArrayLiteral("secret"),
        };
        for (int c = 0; c < values.size(); ++c) {
            if (values.at(c).isNull())
                sqlite3_bind_null(insert, c + 1);
            else
                Lite::bindText(insert, c + 1, values.at(c));
        }
        sqlite3_bind_int(insert, 15, i % 2);
        db.run(insert);
    }
    db.exec("COMMIT");
}

// ---------------------------------------------------------------------------------------
// Timing.

struct Row
{
    QString action;
    QString scale;
    int reps;
    Timing app;
    Timing floor;
    double limitMs; // 0: no limit of its own (a whole tournament)
    // Within twice its floor too: the floor does the same work straight through SQLite.
    bool withinTwiceFloor = true;
};

// What a row must meet, as its table shows it.
QString targetOf(const Row &row)
{
    QStringList parts;
    if (row.limitMs > 0)
        parts.append(QStringLiteral("%1 ms").arg(row.limitMs));
    if (row.withinTwiceFloor)
        parts.append(QStringLiteral("2x floor"));
    return parts.isEmpty() ? QStringLiteral("reports") : parts.join(QStringLiteral(", "));
}

QList<Row> g_rows;
QStringList g_messages;
int g_ends = 0;
// The answer to the question whether to resume a stored tournament: No, but for the row
// that times the resume.
bool g_resume = false;

// What returning to the event loop does: pending events, repaints, and the objects given
// to deleteLater() (processEvents() alone, outside an event loop, never deletes them: a
// closed round window would stay in memory for the rest of the run).
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename W> W *child(const QObject *parent, const char *name)
{
    W *widget = parent->findChild<W *>(QString::fromLatin1(name));
    if (!widget) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(2);
    }
    return widget;
}

void click(const QObject *window, const char *name)
{
    child<QAbstractButton>(window, name)->click();
}

// Selects a row of a list box with a mouse click, as the organiser does.
void clickRow(QListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Fills in one game of the game panel: its row, player 1's result and both powers.
void fillGame(Tournament &round, int row, QRandomGenerator &random)
{
    clickRow(round.MatchList1(), row);
    auto *result = child<QComboBox>(&round, "Player1Win");
    const int index = random.bounded(result->count());
    result->setCurrentIndex(index);
    Q_EMIT result->activated(index);
    child<QLineEdit>(&round, "Player1Power")->setText(QString::number(random.bounded(0, 16)));
    child<QLineEdit>(&round, "Player2Power")->setText(QString::number(random.bounded(0, 16)));
}

// Stores the entrants as a registration not yet started and has the registration window's
// model take them over (the registration clicks are timed in the whole tournaments): the
// next start is the first.
void setEntrants(Throne &throne, const QStringList &names)
{
    delete throne.tournament();
    settle();
    Core::runGuarded([&] {
        Bench::storeRegistration(names, kHouses, QStringLiteral("99"));
        throne.progress()->loadStored();
        throne.progress()->resume();
    });
    throne.Rounds()->setText(QStringLiteral("99"));
    auto random = std::make_shared<QRandomGenerator>(42);
    throne.progress()->setRandomSource([random] { return random->generateDouble(); });
}

// A whole tournament through the windows: start-up, registration by clicks, every round
// started, every game recorded, every round ended.
void playTournament(const QList<Player> &entrants, int rounds)
{
    // This computer's files, as a start-up without a server has them.
    Station::Station station;
    auto throne = std::make_unique<Throne>(station);
    throne->show();
    settle();
    auto random = std::make_shared<QRandomGenerator>(99);
    throne->progress()->setRandomSource([random] { return random->generateDouble(); });
    // The first stored rows are the entrants: each is selected, given a house and added.
    QLineEdit *house = throne->House()->lineEdit();
    for (int i = 0; i < entrants.size(); ++i) {
        clickRow(throne->StoredPlayers(), i);
        house->setText(kHouses.at(i % kHouses.size()));
        click(throne.get(), "AddTourny");
    }
    throne->Rounds()->setText(QString::number(rounds));
    QRandomGenerator results(5);
    for (int r = 0; r < rounds; ++r) {
        throne->StartButton()->click();
        settle();
        Tournament *round = throne->tournament();
        if (!round) {
            std::fprintf(stderr, "round %d did not open\n", r + 1);
            std::exit(2);
        }
        while (Ui::rowCount(round->MatchList1()) > 0) {
            fillGame(*round, 0, results);
            click(round, "GameDone");
        }
        click(round, "EndTourny");
        settle();
    }
}

// The floor of a whole tournament: the same durable steps the organiser's clicks make, each
// in its own transaction as each click must be kept when it is made, written straight
// through SQLite with statements prepared once: every registration, each round's pairing,
// every game (both standings rows, its record and its seat), each round's end (the
// standings read, the entrants rewritten, the pairing emptied) and the copy of the file
// kept at every "End Round".
void floorTournament(const QList<Player> &entrants, int rounds)
{
    Lite players(Data::databaseFile(Data::playersDatabase()));
    sqlite3_stmt *select = players.prepare("Select [first name], [last name] from playerinfo");
    players.readAll(select);

    Lite db(Data::databaseFile(Data::tournyDatabase()));
    sqlite3_stmt *insert = db.prepare(
        "INSERT INTO TournyInfo([Name], [House], [Score], [Power]) VALUES (?, ?, '0', '0')");
    sqlite3_stmt *standings = db.prepare("Select [name], [house], [score], [power] from "
                                         "TournyInfo Order by [score] DESC, [power] DESC, [name]");
    sqlite3_stmt *update = db.prepare(kAddToStanding);
    sqlite3_stmt *insertGame = db.prepare(
        "INSERT INTO ZuviGame (Round, Pairing, Seat, Player1, Player2, Result1, Points1, "
        "Power1, Power2) VALUES (-1, 0, ?, ?, ?, 'Win', 3, 7, 7)");
    sqlite3_stmt *seat = db.prepare(
        "INSERT OR REPLACE INTO ZuviSeat (Seat, Player1, Player2, Recorded) VALUES (?, ?, ?, 1)");
    const ProgressRows progress(db);
    QList<QByteArray> names;
    QList<QVariantList> entrantRows;
    QList<QVariantList> seatRows;
    for (int i = 0; i < entrants.size(); ++i) {
        names.append(entrants.at(i).display().toUtf8());
        entrantRows.append({qint64(i), names.last(), kHouses.at(i % kHouses.size()).toUtf8(),
                            QByteArray("0"), names.last(), qint64(0)});
    }
    for (int g = 0; g + 1 < names.size(); g += 2)
        seatRows.append({qint64(g / 2), names.at(g), names.at(g + 1), qint64(0)});

    db.exec("DELETE FROM ZuviEntrant");
    for (const QVariantList &row : std::as_const(entrantRows)) {
        db.exec("BEGIN IMMEDIATE");
        db.insertRows(progress.insertEntrant, {row});
        db.exec("COMMIT");
    }
    QTemporaryDir floorFolder;
    for (int r = 0; r < rounds; ++r) {
        db.exec("BEGIN IMMEDIATE");
        if (r == 0) {
            writeStandings(db, insert, names);
            db.exec("DELETE FROM ZuviGame");
        } else {
            db.readAll(standings);
        }
        db.exec("DELETE FROM ZuviSeat");
        db.insertRows(progress.insertSeat, seatRows);
        progress.writeState(db);
        db.exec("COMMIT");
        for (int g = 0; g + 1 < names.size(); g += 2) {
            db.exec("BEGIN IMMEDIATE");
            for (int k = 0; k < 2; ++k)
                addToStanding(db, update, k == 0 ? 3 : 0, 7, entrants.at(g + k).display());
            sqlite3_bind_int(insertGame, 1, g / 2);
            Lite::bindText(insertGame, 2, names.at(g));
            Lite::bindText(insertGame, 3, names.at(g + 1));
            db.run(insertGame);
            writeSeat(db, seat, g / 2, names.at(g), names.at(g + 1));
            db.exec("COMMIT");
        }
        db.exec("BEGIN IMMEDIATE");
        db.readAll(standings);
        db.exec("DELETE FROM ZuviEntrant");
        db.insertRows(progress.insertEntrant, entrantRows);
        db.exec("DELETE FROM ZuviSeat");
        progress.writeState(db);
        db.exec("COMMIT");
        backupFloor(db, floorFolder.path());
    }
    // The file as the application left it: its entrants, no games of the floor's.
    db.exec("BEGIN IMMEDIATE");
    db.exec("DELETE FROM ZuviGame WHERE Round = -1");
    progress.writeEntrants(db);
    db.exec("COMMIT");
}

QString pragma(const QString &databaseName, const QString &name)
{
    Data::DbConnection connection(databaseName);
    QSqlQuery query = connection.exec(QStringLiteral("PRAGMA ") + name);
    return connection.next(query) ? query.value(0).toString() : QString();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

void printTable()
{
    const auto line = [](const QStringList &cells) {
        static const int widths[] = {-30, -30, 10, 22, 10, 7, 5, -16};
        QString text;
        for (qsizetype i = 0; i < cells.size(); ++i)
            text += QStringLiteral("%1 ").arg(cells.at(i), widths[i]);
        std::printf("%s\n", qPrintable(text.trimmed()));
    };
    line({QStringLiteral("action"), QStringLiteral("scale"), QStringLiteral("median ms"),
          QStringLiteral("spread ms (min-max)"), QStringLiteral("floor ms"),
          QStringLiteral("ratio"), QStringLiteral("runs"), QStringLiteral("target")});
    for (const Row &row : std::as_const(g_rows)) {
        const double ratio = row.floor.median > 0 ? row.app.median / row.floor.median : 0;
        line({row.action, row.scale, fixed(row.app.median, 2),
              fixed(row.app.min, 2) + QStringLiteral(" - ") + fixed(row.app.max, 2),
              fixed(row.floor.median, 2), fixed(ratio, 2) + QLatin1Char('x'),
              QString::number(row.reps), targetOf(row)});
    }
}

// 2 to 5: the start, one game, a standings pairing and a round end with 5,000 entrants.
void tournamentActions(Throne &throne, const QStringList &entrantNames)
{
    const int entrants = int(entrantNames.size());
    const QString tournyFile = Data::databaseFile(Data::tournyDatabase());
    // 2. "Start Tournament".
    Row startRow{
        QStringLiteral("Start Tournament"), QStringLiteral("5,000 entrants"), 7, {}, {}, 100};
    startRow.app = measure(
        startRow.reps, [&] { setEntrants(throne, entrantNames); },
        [&] {
            throne.StartButton()->click();
            settle();
        });
    {
        Lite db(tournyFile);
        sqlite3_stmt *insert = db.prepare(
            "INSERT INTO TournyInfo([Name], [House], [Score], [Power]) VALUES (?, ?, '0', '0')");
        QList<QByteArray> names;
        for (const QString &name : std::as_const(entrantNames))
            names.append(name.toUtf8());
        // The standings, the entrants, the drawn pairing and the counters, as the start
        // stores them in one transaction.
        const ProgressRows progress(db);
        startRow.floor = measure(startRow.reps, {}, [&] {
            db.exec("BEGIN IMMEDIATE");
            writeStandings(db, insert, names);
            db.exec("DELETE FROM ZuviGame");
            progress.writeEntrants(db);
            progress.writeSeats(db);
            progress.writeState(db);
            db.exec("COMMIT");
        });
    }
    g_rows.append(startRow);
    // The floor wrote the same rows again; the round window of the last run is open.
    Tournament *round = throne.tournament();
    Bench::require(round && Ui::rowCount(round->MatchList1()) == entrants / 2,
                   QStringLiteral("the round window did not open with its draw"));

    // 3. "Game Over".
    Row gameRow{
        QStringLiteral("Game Over"), QStringLiteral("5,000 standings rows"), 41, {}, {}, 10};
    QRandomGenerator results(3);
    round->activateWindow();
    round->MatchList1()->setFocus();
    const int gamesBefore = Ui::rowCount(round->MatchList1());
    int pick = 0;
    {
        // The floor: both standings rows, the game's record and its seat, as "Game Over"
        // writes them; its records and seats (past the pairing's) go afterwards.
        Lite db(tournyFile);
        sqlite3_stmt *update = db.prepare(kAddToStanding);
        sqlite3_stmt *insertGame = db.prepare(
            "INSERT INTO ZuviGame (Round, Pairing, Seat, Player1, Player2, Result1, Points1, "
            "Power1, Power2) VALUES (-1, 0, ?, ?, ?, 'Win', 2, 9, 9)");
        sqlite3_stmt *seat = db.prepare("INSERT OR REPLACE INTO ZuviSeat (Seat, Player1, "
                                        "Player2, Recorded) VALUES (?, ?, ?, 1)");
        int game = 0;
        // The typing is shown before the clock starts; the game's own repaint is timed.
        std::tie(gameRow.app, gameRow.floor) = Bench::measureInTurns(
            gameRow.reps,
            {[&] {
                 fillGame(*round, (pick++ * 37) % Ui::rowCount(round->MatchList1()), results);
                 settle();
             },
             [&] {
                 click(round, "GameDone");
                 settle();
             },
             {},
             [&] {
                 db.exec("BEGIN IMMEDIATE");
                 for (int k = 0; k < 2; ++k)
                     addToStanding(db, update, 2, 9, entrantNames.at((game * 2 + k) % entrants));
                 const QByteArray player1 = entrantNames.at((game * 2) % entrants).toUtf8();
                 const QByteArray player2 = entrantNames.at((game * 2 + 1) % entrants).toUtf8();
                 sqlite3_bind_int(insertGame, 1, 1000000 + game);
                 Lite::bindText(insertGame, 2, player1);
                 Lite::bindText(insertGame, 3, player2);
                 db.run(insertGame);
                 writeSeat(db, seat, 1000000 + game, player1, player2);
                 db.exec("COMMIT");
                 ++game;
             }});
        Bench::require(Ui::rowCount(round->MatchList1()) == gamesBefore - gameRow.reps,
                       QStringLiteral("a game was not recorded"));
        db.exec("DELETE FROM ZuviGame WHERE Round = -1");
        db.exec("DELETE FROM ZuviSeat WHERE Seat >= 1000000");
    }
    g_rows.append(gameRow);

    // Standings as after seven rounds: scores and powers spread as real games spread them.
    {
        Lite db(tournyFile);
        db.exec("BEGIN IMMEDIATE");
        sqlite3_stmt *set =
            db.prepare("UPDATE TournyInfo SET Score = ?, Power = ? WHERE rowid = ?");
        QRandomGenerator random(11);
        for (int i = 1; i <= entrants; ++i) {
            int score = 0;
            for (int r = 0; r < 7; ++r)
                score += random.bounded(4);
            sqlite3_bind_int(set, 1, score);
            sqlite3_bind_int(set, 2, random.bounded(0, 100));
            sqlite3_bind_int(set, 3, i);
            db.run(set);
        }
        db.exec("COMMIT");
    }

    // 5. "Start Round" 8: the standings pairing.
    const auto toRound8 = [&] {
        delete throne.tournament();
        settle();
        // The closed window leaves its round open in the model: it is abandoned, so that
        // the start pairs round 8 from the standings.
        Core::runGuarded([&] { throne.progress()->abandonRound(); });
        throne.progress()->setCounters(8, 1);
        // The number of rounds as stored: a different one would be asked about first.
        throne.Rounds()->setText(throne.progress()->roundsText());
    };
    Row pairRow{QStringLiteral("Start Round 8"), QStringLiteral("5,000 entrants"), 9, {}, {}, 100};
    Lite standingsDb(tournyFile);
    sqlite3_stmt *standings = standingsDb.prepare(
        "Select [name], [house], [score], [power] from TournyInfo Order by [score] DESC, [power] "
        "DESC, [name]");
    {
        // The floor, in turns with the start: the standings read, the pairing and the
        // counters stored (the rows of the pairing the first start made).
        std::optional<ProgressRows> progress;
        std::tie(pairRow.app, pairRow.floor) =
            Bench::measureInTurns(pairRow.reps, {toRound8,
                                                 [&] {
                                                     throne.StartButton()->click();
                                                     settle();
                                                 },
                                                 [&] {
                                                     if (!progress)
                                                         progress.emplace(standingsDb);
                                                 },
                                                 [&] {
                                                     standingsDb.exec("BEGIN IMMEDIATE");
                                                     standingsDb.readAll(standings);
                                                     progress->writeSeats(standingsDb);
                                                     progress->writeState(standingsDb);
                                                     standingsDb.exec("COMMIT");
                                                 }});
    }
    Bench::require(throne.tournament() && throne.progress()->roundcounter() == 8,
                   QStringLiteral("round 8 did not open"));

    // 4. "End Round".
    Row endRow{QStringLiteral("End Round"), QStringLiteral("5,000 entrants"), 9, {}, {}, 100};
    endRow.app = measure(
        endRow.reps,
        [&] {
            toRound8();
            throne.StartButton()->click();
            settle();
        },
        [&] {
            click(throne.tournament(), "EndTourny");
            settle();
        });
    // The round's games, none recorded, kept; the standings read, the entrants rewritten
    // from them, the pairing emptied, the counters stored, and the copy of the file kept.
    {
        const ProgressRows progress(standingsDb);
        QTemporaryDir floorFolder;
        endRow.floor = measure(endRow.reps, {}, [&] {
            standingsDb.exec("BEGIN IMMEDIATE");
            progress.writeMissed(standingsDb);
            standingsDb.readAll(standings);
            progress.writeEntrants(standingsDb);
            progress.writeSeats(standingsDb);
            progress.writeState(standingsDb);
            standingsDb.exec("COMMIT");
            backupFloor(standingsDb, floorFolder.path());
        });
    }
    Bench::require(Ui::rowCount(throne.PlayerScores()) == entrants,
                   QStringLiteral("the standings were not shown"));
    g_rows.append(endRow);
    g_rows.append(pairRow);

    // The standings as the room's documents read them, with every tiebreaker chosen, beside
    // the same read with power alone (the floor): the tiebreakers' values from the games
    // and the order they give.
    Row tiebreakRow{QStringLiteral("Standings with tiebreakers"),
                    QStringLiteral("5,000 entrants"),
                    21,
                    {},
                    {},
                    0};
    TournamentProgress &model = *throne.progress();
    qsizetype rowsRead = 0;
    std::tie(tiebreakRow.app, tiebreakRow.floor) = Bench::measureInTurns(
        tiebreakRow.reps,
        {[&] { Core::runGuarded([&] { model.setTiebreakers(Round::allTiebreakers()); }); },
         [&] { rowsRead = model.standings().size(); },
         [&] { Core::runGuarded([&] { model.setTiebreakers({}); }); },
         [&] { rowsRead = model.standings().size(); }});
    Bench::require(rowsRead == entrants, QStringLiteral("the standings were not read"));
    g_rows.append(tiebreakRow);

    // The seeds of a top 32 from the same standings with every tiebreaker chosen, beside the
    // standings read with power alone (the floor).
    Row seedRow{QStringLiteral("Top cut seeding (top 32)"),
                QStringLiteral("5,000 entrants"),
                21,
                {},
                {},
                50};
    qsizetype seeds = 0;
    std::tie(seedRow.app, seedRow.floor) = Bench::measureInTurns(
        seedRow.reps,
        {[&] { Core::runGuarded([&] { model.setTiebreakers(Round::allTiebreakers()); }); },
         [&] { seeds = model.cutSeeding(32).seeds.size(); },
         [&] { Core::runGuarded([&] { model.setTiebreakers({}); }); },
         [&] { rowsRead = model.standings().size(); }});
    Bench::require(seeds == 32, QStringLiteral("the top cut was not seeded"));
    g_rows.append(seedRow);
}

// The resume of a round being played and the undo of its last game, with 5,000 entrants:
// round 9 is started and some of its games recorded, then the registration window is built
// again over what is stored and the answer is Yes.
void progressActions(std::unique_ptr<Throne> &throne, const QStringList &entrantNames)
{
    Station::Station &station = throne->station();
    const int entrants = int(entrantNames.size());
    const QString tournyFile = Data::databaseFile(Data::tournyDatabase());
    const QString playersFile = Data::databaseFile(Data::playersDatabase());
    throne->StartButton()->click();
    settle();
    Tournament *round = throne->tournament();
    Bench::require(round && Ui::rowCount(round->MatchList1()) == entrants / 2,
                   QStringLiteral("round 9 did not open"));
    QRandomGenerator results(17);
    round->activateWindow();
    round->MatchList1()->setFocus();
    const auto recordOne = [&] {
        fillGame(*round, (results.bounded(1000) * 37) % Ui::rowCount(round->MatchList1()), results);
        click(round, "GameDone");
    };
    for (int i = 0; i < 40; ++i)
        recordOne();

    // "Undo last game": setup records a game, the action takes it back.
    Row undoRow{
        QStringLiteral("Undo last game"), QStringLiteral("5,000 entrants"), 21, {}, {}, 100};
    const int openBefore = Ui::rowCount(round->MatchList1());
    {
        // The floor: the same writes, both standings rows, the game's record and its seat.
        // Its game (and a seat past the pairing's) are written first, untimed, and go
        // afterwards.
        Lite db(tournyFile);
        sqlite3_stmt *update = db.prepare(kAddToStanding);
        sqlite3_stmt *insertGame = db.prepare(
            "INSERT INTO ZuviGame (Round, Pairing, Seat, Player1, Player2, Result1, Points1, "
            "Power1, Power2) VALUES (0, 0, 0, ?, ?, 'Win', 3, 9, 4)");
        sqlite3_stmt *deleteGame = db.prepare("DELETE FROM ZuviGame WHERE Id = ?");
        sqlite3_stmt *seat = db.prepare("INSERT OR REPLACE INTO ZuviSeat (Seat, Player1, Player2, "
                                        "Recorded) VALUES (?, ?, ?, 0)");
        qint64 gameId = 0;
        int game = 0;
        // The game recorded (and shown) before the clock starts; the undo's repaint is timed.
        std::tie(undoRow.app, undoRow.floor) = Bench::measureInTurns(
            undoRow.reps, {[&] {
                               recordOne();
                               settle();
                           },
                           [&] {
                               round->undoAction()->trigger();
                               settle();
                           },
                           [&] {
                               Lite::bindText(insertGame, 1, entrantNames.at(0).toUtf8());
                               Lite::bindText(insertGame, 2, entrantNames.at(1).toUtf8());
                               db.run(insertGame);
                               gameId = sqlite3_last_insert_rowid(db.handle());
                           },
                           [&] {
                               db.exec("BEGIN IMMEDIATE");
                               for (int k = 0; k < 2; ++k)
                                   addToStanding(db, update, 0, 0,
                                                 entrantNames.at((game * 2 + k) % entrants));
                               sqlite3_bind_int64(deleteGame, 1, gameId);
                               db.run(deleteGame);
                               writeSeat(db, seat, 1000000 + game, entrantNames.at(0).toUtf8(),
                                         entrantNames.at(1).toUtf8());
                               db.exec("COMMIT");
                               ++game;
                           }});
        Bench::require(Ui::rowCount(round->MatchList1()) == openBefore && g_messages.isEmpty(),
                       QStringLiteral("a game was not undone"));
        db.exec("DELETE FROM ZuviSeat WHERE Seat >= 1000000");
    }
    g_rows.append(undoRow);

    // Resume mid-round: a new registration window over the stored round, answered Yes,
    // until the round window shows its lists.
    Row resumeRow{QStringLiteral("Resume mid-round"),
                  QStringLiteral("5,000 entrants, 100k stored"),
                  7,
                  {},
                  {},
                  100};
    const int openGames = Ui::rowCount(round->MatchList1());
    bool resumed = true;
    g_resume = true;
    resumeRow.app = measure(
        resumeRow.reps,
        [&] {
            throne.reset();
            settle();
        },
        [&] {
            Core::runGuarded([&] {
                throne = std::make_unique<Throne>(station);
                throne->show();
                settle();
            });
            resumed = resumed && throne && throne->tournament() &&
                      Ui::rowCount(throne->tournament()->MatchList1()) == openGames;
        });
    g_resume = false;
    Bench::require(resumed, QStringLiteral("the round was not resumed"));
    {
        Lite players(playersFile);
        Lite db(tournyFile);
        sqlite3_stmt *select = players.prepare("Select [first name], [last name] from playerinfo");
        sqlite3_stmt *state = db.prepare("SELECT Key, Value FROM ZuviState");
        sqlite3_stmt *entrantRows = db.prepare("SELECT Name, House, ScoreText, NameShown, "
                                               "Dropped FROM ZuviEntrant ORDER BY Position");
        sqlite3_stmt *seats =
            db.prepare("SELECT Player1, Player2, Recorded FROM ZuviSeat ORDER BY Seat");
        sqlite3_stmt *games = db.prepare("SELECT Id, Round, Pairing, Seat, Player1, Player2, "
                                         "Result1, Points1, Power1, Power2 FROM ZuviGame ORDER "
                                         "BY Id");
        sqlite3_stmt *missed = db.prepare("SELECT Round, Pairing, Seat, Player1, Player2 FROM "
                                          "ZuviMissedGame ORDER BY Round, Pairing, Seat");
        resumeRow.floor = measure(resumeRow.reps, {}, [&] {
            players.readAll(select);
            db.readAll(state);
            db.readAll(entrantRows);
            db.readAll(seats);
            db.readAll(games);
            db.readAll(missed);
        });
    }
    g_rows.append(resumeRow);
}

// 6: the player editor over every stored player.
void editorActions(Throne &throne, int stored)
{
    const QString playersFile = Data::databaseFile(Data::playersDatabase());
    // 6. The player editor on 100,000 players.
    const int editorReps = 9;
    QList<double> openMs, lastMs, updateMs, refreshMs, writeMs;
    // The write's floor is timed in turns with the Update, so that both meet the disk in the
    // same state.
    Lite writer(playersFile);
    sqlite3_stmt *update = writer.prepare("UPDATE PlayerInfo SET \"Last Name\" = ? WHERE ID = ?");
    for (int i = 0; i < editorReps; ++i) {
        if (PlayerInfo *editor = throne.playerEditor()) {
            editor->close();
            settle();
        }
        QElapsedTimer timer;
        timer.start();
        click(&throne, "Command1");
        settle();
        openMs.append(double(timer.nsecsElapsed()) / 1e6);
        PlayerInfo *editor = throne.playerEditor();

        timer.restart();
        click(editor, "MoveLast");
        settle();
        lastMs.append(double(timer.nsecsElapsed()) / 1e6);

        auto *lastName = child<QLineEdit>(editor, "LastName");
        lastName->setText(QStringLiteral("D'Arcy-Ñúñez %1").arg(i));
        lastName->setModified(true);
        // The typing is shown before the clock starts.
        settle();
        timer.restart();
        click(editor, "cmdUpdate");
        settle();
        updateMs.append(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        writer.exec("BEGIN IMMEDIATE");
        // Another name than the one just stored: SQLite writes nothing for a row unchanged.
        Lite::bindText(update, 1, QStringLiteral("D'Arcy-Ñúñez %1").arg(i + 100).toUtf8());
        sqlite3_bind_int(update, 2, stored);
        writer.run(update);
        writer.exec("COMMIT");
        writeMs.append(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        click(editor, "cmdRefresh");
        settle();
        refreshMs.append(double(timer.nsecsElapsed()) / 1e6);
    }
    if (PlayerInfo *editor = throne.playerEditor()) {
        editor->close();
        settle();
    }
    {
        Lite db(playersFile);
        // The editor reads the identity of every row, then the columns of the record it
        // shows; the floor does the same work.
        sqlite3_stmt *keys = db.prepare("SELECT rowid FROM PlayerInfo");
        sqlite3_stmt *first = db.prepare("SELECT * FROM PlayerInfo ORDER BY rowid LIMIT 1");
        sqlite3_stmt *last = db.prepare("SELECT * FROM PlayerInfo ORDER BY ID DESC LIMIT 1");
        const Timing readAll = measure(editorReps, {}, [&] {
            db.readAll(keys);
            db.readAll(first);
        });
        const Timing readLast = measure(editorReps, {}, [&] { db.readAll(last); });
        const Timing write = summarise(writeMs);
        const QString scale = QStringLiteral("100,000 players");
        g_rows.append({QStringLiteral("Player editor: open"), scale, editorReps, summarise(openMs),
                       readAll, 100});
        // The floor reads one row by its key; the action also fills the record's fifteen
        // boxes, which no read comes near: it is held to a frame's time instead.
        g_rows.append({QStringLiteral("Player editor: last record"), scale, editorReps,
                       summarise(lastMs), readLast, 16, false});
        g_rows.append({QStringLiteral("Player editor: Update"), scale, editorReps,
                       summarise(updateMs), write, 100});
        g_rows.append({QStringLiteral("Player editor: Refresh"), scale, editorReps,
                       summarise(refreshMs), readAll, 100});
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Whole lines only: a warning on stderr lands between the table's rows, never inside one.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    bool reportOnly = false;
    // "zuvi-bench pairing" times the standings pairing alone.
    if (argc > 1 && qstrcmp(argv[1], "pairing") == 0)
        return Bench::pairingActions() ? 0 : 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmark's own data folder: nothing touches the user's data.
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 2;
    }
    const QString national = QDir(dataDir.path()).filePath(QStringLiteral("national"));
    const QString club = QDir(dataDir.path()).filePath(QStringLiteral("club"));
    const auto useFolder = [](const QString &folder) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    };
    useFolder(national);

    // The offscreen platform cannot raise a window nor pass its size hints on, and says so
    // at every window shown.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && !text.contains(QStringLiteral("does not support raise")) &&
            !text.contains(QStringLiteral("does not support propagateSizeHints")) &&
            !text.contains(QStringLiteral("XDG_RUNTIME_DIR")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    Ui::setMessageHandler([](const QString &text) { g_messages.append(text); });
    // The resume question is answered as each step needs; ending a round with games not
    // recorded is confirmed, as the organiser does who ends it so.
    Ui::setQuestionHandler([](const QString &text, Ui::DefaultAnswer) {
        return text.contains(QStringLiteral(" not recorded: ")) || g_resume;
    });
    Core::setEndHook([] { ++g_ends; });
    // "zuvi-bench publish" times the room's documents and the big screen alone.
    if (argc > 1 && qstrcmp(argv[1], "publish") == 0)
        return benchPublish(dataDir.path()) ? 0 : 1;
    // "zuvi-bench stations" times the shared server alone; its station processes run as
    // "zuvi-bench station-worker" and "zuvi-bench station-watcher".
    if (argc > 1 && qstrcmp(argv[1], "stations") == 0)
        return benchStations() ? 0 : 1;
    // "zuvi-bench import" times the import of players' files alone.
    if (argc > 1 && qstrcmp(argv[1], "import") == 0)
        return benchPlayerFiles(dataDir.path()) ? 0 : 1;
    // "zuvi-bench history" times the club's history alone.
    if (argc > 1 && qstrcmp(argv[1], "history") == 0)
        return benchHistory(dataDir.path()) ? 0 : 1;
    if (argc > 4 && qstrcmp(argv[1], "station-worker") == 0)
        return stationWorker(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (argc > 3 && qstrcmp(argv[1], "station-watcher") == 0)
        return stationWatcher(argv[2], std::atoi(argv[3]));

    QElapsedTimer total;
    total.start();
    constexpr int kStored = 100000;
    constexpr int kEntrants = 5000;
    constexpr int kClubStored = 50;
    // The whole run's peak resident memory, with 100,000 stored players.
    constexpr double kPeakLimitMb = 100;

    // Both installs: a national event's 100,000 stored players, a club's 50.
    QList<Player> players = makePlayers(kStored, 1);
    Core::runGuarded([] { Data::ensureDatabases(); });
    storePlayers(players);
    // Only the entrants stay in memory: the peak is the application's, not the generator's.
    players.resize(kEntrants);
    players.squeeze();
    useFolder(club);
    const QList<Player> clubPlayers = makePlayers(kClubStored, 2);
    Core::runGuarded([] { Data::ensureDatabases(); });
    storePlayers(clubPlayers);
    useFolder(national);
    // The generated files are written out to the disk now: the kernel's write-back of them
    // would otherwise run during the first timed rows, a cost that is not the application's.
    ::sync();

    QStringList entrantNames;
    for (int i = 0; i < kEntrants; ++i)
        entrantNames.append(players.at(i).display());
    const QString playersFile = Data::databaseFile(Data::playersDatabase());
    const QString tournyFile = Data::databaseFile(Data::tournyDatabase());

    // 1. Start-up.
    // This computer's files, as a start-up without a server has them.
    Station::Station station;
    std::unique_ptr<Throne> throne;
    Row startup{
        QStringLiteral("Start-up"), QStringLiteral("100,000 stored players"), 7, {}, {}, 100};
    {
        // In turns with its floor, the names read straight through SQLite.
        Lite db(playersFile);
        sqlite3_stmt *select = db.prepare("Select [first name], [last name] from playerinfo");
        std::tie(startup.app, startup.floor) =
            Bench::measureInTurns(startup.reps, {[&] {
                                                     throne.reset();
                                                     settle();
                                                 },
                                                 [&] {
                                                     Core::runGuarded([&] {
                                                         throne = std::make_unique<Throne>(station);
                                                         throne->show();
                                                         settle();
                                                     });
                                                 },
                                                 {},
                                                 [&] { db.readAll(select); }});
    }
    g_rows.append(startup);
    // "zuvi-bench startup", "round" or "editor" runs that part alone (for a profiler);
    // --report-only prints the table and exits 0 even where a target is missed.
    QString only;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QStringLiteral("--report-only"))
            reportOnly = true;
        else
            only = argument;
    }
    if (only == QStringLiteral("startup")) {
        printTable();
        return 0;
    }
    // "zuvi-bench club" plays the club's evening alone, the profiler's view of a small
    // tournament.
    if (only == QStringLiteral("club")) {
        throne.reset();
        settle();
        useFolder(club);
        Row row{QStringLiteral("Whole tournament"),
                QStringLiteral("16 entrants, 4 rounds, 50 stored"),
                30,
                {},
                {},
                0};
        row.app = measure(row.reps, {}, [&] { playTournament(clubPlayers.mid(0, 16), 4); });
        row.floor = measure(row.reps, {}, [&] { floorTournament(clubPlayers.mid(0, 16), 4); });
        g_rows.append(row);
        printTable();
        return 0;
    }
    if (!throne || Ui::rowCount(throne->StoredPlayers()) != kStored) {
        std::fprintf(stderr, "the stored players did not load\n");
        return 2;
    }

    if (only.isEmpty() || only == QStringLiteral("round")) {
        tournamentActions(*throne, entrantNames);
        progressActions(throne, entrantNames);
    }
    if (only == QStringLiteral("round")) {
        printTable();
        return 0;
    }
    const double peakBeforeEditor = peakMegabytes();
    if (only.isEmpty() || only == QStringLiteral("editor"))
        editorActions(*throne, kStored);
    if (only == QStringLiteral("editor")) {
        printTable();
        return 0;
    }
    throne.reset();
    settle();

    // 7. A whole national tournament, from start-up to the last round's end; 8. a club
    // evening. The stored players load in table order: the first rows are the entrants.
    const auto wholeTournament = [](const QString &scale, int reps, const QList<Player> &entrants,
                                    int rounds) {
        Row row{QStringLiteral("Whole tournament"), scale, reps, {}, {}, 0, true};
        row.app = measure(reps, {}, [&] { playTournament(entrants, rounds); });
        row.floor = measure(reps, {}, [&] { floorTournament(entrants, rounds); });
        g_rows.append(row);
    };
    wholeTournament(QStringLiteral("512 entrants, 9 rounds, 100k stored"), 3, players.mid(0, 512),
                    9);
    useFolder(club);
    wholeTournament(QStringLiteral("16 entrants, 4 rounds, 50 stored"), 9, clubPlayers.mid(0, 16),
                    4);
    useFolder(national);

    std::printf("zuvi-bench: %d stored players, offscreen, data in %s\n", kStored,
                qPrintable(dataDir.path()));
    std::printf("SQLite %s; the application's connection: journal_mode=%s, synchronous=%s "
                "(2 = FULL)\n\n",
                sqlite3_libversion(), qPrintable(pragma(Data::tournyDatabase(), "journal_mode")),
                qPrintable(pragma(Data::tournyDatabase(), "synchronous")));
    printTable();

    const double peak = peakMegabytes();
    std::printf("\npeak memory (ru_maxrss): %.1f MB (%.1f MB before the player editor opened)\n",
                peak, peakBeforeEditor);
    std::printf("total run time: %.1f s\n", double(total.elapsed()) / 1000.0);
    std::printf("targets: each row's median as its target column says (ms: at most that; 2x "
                "floor: at most twice its floor); peak memory under %.0f MB\n",
                kPeakLimitMb);

    bool met = Bench::pairingActions();
    for (const Row &row : std::as_const(g_rows)) {
        QStringList missed;
        if (row.limitMs > 0 && row.app.median > row.limitMs)
            missed.append(QStringLiteral("over %1 ms").arg(row.limitMs));
        if (row.withinTwiceFloor && row.app.median > 2 * row.floor.median)
            missed.append(QStringLiteral("over 2x its floor"));
        if (!missed.isEmpty()) {
            std::printf("MISSED: %s (%s)\n", qPrintable(row.action),
                        qPrintable(missed.join(QStringLiteral(", "))));
            met = false;
        }
    }
    if (peak >= kPeakLimitMb) {
        std::printf("MISSED: peak memory\n");
        met = false;
    }
    met = benchPlayerFiles(dataDir.path()) && met;
    met = benchPublish(dataDir.path()) && met;
    met = benchStations() && met;
    met = benchHistory(dataDir.path()) && met;
    if (!g_messages.isEmpty() || g_ends > 0) {
        std::printf("unexpected messages (%lld) or fatal ends (%d): %s\n",
                    qint64(g_messages.size()), g_ends, qPrintable(g_messages.join(u" | ")));
        return 1;
    }
    if (met) {
        std::printf("every target met\n");
        return 0;
    }
    // A missed target fails the run, unless only the table was asked for.
    return reportOnly ? 0 : 3;
}
