#pragma once

#include <QByteArrayView>
#include <QString>

#include <algorithm>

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
/// direction where it needs it: a name that holds right-to-left letters or a direction
/// control is wrapped in a first-strong isolate, closed again at its end however many
/// isolates the name itself leaves open, so that it stays inside itself and the text
/// around it reads as it was written. Any other name is returned as it is.
inline QString isolated(const QString &name)
{
    bool needed = false;
    int open = 0; // isolates the name opens and does not close
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++open;
            needed = true;
            break;
        case QChar::DirPDI:
            open = std::max(0, open - 1);
            needed = true;
            break;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
            needed = true;
            break;
        default:
            break;
        }
    }
    if (!needed)
        return name;
    return QChar(0x2068) + name + QString(open + 1, QChar(0x2069));
}

} // namespace Zuvi
