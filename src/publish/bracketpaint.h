#pragma once

#include "round/bracket.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace Zuvi::Publish {

/// Paints the bracket scaled into area under the title: each game's box with its name small on
/// top and its two players below (the seed's name from seedNames, seed 1 first, or "Seed N"
/// without one, or who is still to come), the winner in bold, the games to play now framed
/// thick, and the lines from each game to the one its winner goes on to.
void paintBracket(QPainter &p, const QRectF &area, const Round::Bracket &b,
                  const QStringList &seedNames, const QString &title);

/// The bracket painted on white at size, for tests and pictures.
QImage renderBracket(const Round::Bracket &bracket, const QStringList &seedNames, QSize size,
                     const QString &title = QString());

} // namespace Zuvi::Publish
