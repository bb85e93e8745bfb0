#pragma once

#include <QByteArrayView>
#include <QString>

namespace Zuvi {

/// What stands between the last and the first name of a display name.
inline QByteArrayView displayNameSeparator()
{
    return ", ";
}

/// A player's display name: last name, ", ", first name. An empty (null) part adds
/// nothing, so a player without names shows as ", ". It identifies an entrant everywhere.

inline QString displayName(const QString &lastName, const QString &firstName)
{
    return lastName + QString::fromLatin1(displayNameSeparator()) + firstName;
}

/// A name set in running text (a message, a note, a line of a document), isolated for
/// direction: whatever the name holds (right-to-left letters, an override it never closes)
/// stays inside it, and the text around it reads as it was written.
inline QString isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

} // namespace Zuvi
