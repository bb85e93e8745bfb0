#include "tournament/optiondefaults.h"

#include "data/dbconnection.h"
#include "data/installfolder.h"
#include "data/serverlink.h"

#include <QSqlQuery>
#include <QVariant>

namespace Zuvi {

namespace {

template <typename Connection> QHash<QString, int> readDefaults(Connection &db)
{
    QHash<QString, int> values;
    auto &&query = db.exec(QStringLiteral("SELECT Key, Value FROM ZuviOptionDefault"));
    while (db.next(query))
        values.insert(query.value(0).toString(), query.value(1).toInt());
    return values;
}

template <typename Connection> void writeDefault(Connection &db, const QString &key, int value)
{
    // One statement: it is a transaction of its own.
    db.exec(QStringLiteral("INSERT INTO ZuviOptionDefault (Key, Value) VALUES (?, ?) ON "
                           "CONFLICT (Key) DO UPDATE SET Value = excluded.Value"),
            {key, value});
}

} // namespace

QHash<QString, int> StoredOptionDefaults::read()
{
    if (m_link)
        return readDefaults(*m_link);
    Data::DbConnection connection(Data::playersDatabase());
    // A file that could not take the table at start-up has nothing remembered.
    if (!Data::hasSchemaObject(connection, QStringLiteral("ZuviOptionDefault")))
        return {};
    return readDefaults(connection);
}

void StoredOptionDefaults::remember(const QString &key, int value)
{
    if (m_link) {
        writeDefault(*m_link, key, value);
        return;
    }
    Data::DbConnection connection(Data::playersDatabase());
    writeDefault(connection, key, value);
}

} // namespace Zuvi
