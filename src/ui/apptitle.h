#pragma once

#include <QString>

namespace Zuvi::Ui {

/// The application title: the caption of the registration window and of every message box.
inline QString appTitle()
{
    return QStringLiteral("Zuvi");
}

/// A window's caption at a station of a shared tournament: the caption, then the station's
/// name and, where it takes results only, that ("Zuvi \u2014 Desk 2, results only"), so
/// that the organiser sees which desk this is. The caption alone where no station is named
/// (the files on this computer).
inline QString stationCaption(const QString &caption, const QString &station, bool resultsOnly)
{
    if (station.isEmpty())
        return caption;
    return QStringLiteral("%1 \u2014 %2%3")
        .arg(caption, station, resultsOnly ? QStringLiteral(", results only") : QString());
}

} // namespace Zuvi::Ui
