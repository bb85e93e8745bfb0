#include "registration/tiebreakerdialog.h"

#include "ui/accessibility.h"
#include "ui/listutil.h"
#include "ui/messagebox.h"
#include "ui/textlistmodel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace Zuvi {

TiebreakerDialog::TiebreakerDialog(const QList<Round::Tiebreaker> &chosen, QWidget *parent)
    : QDialog(parent), m_chosen(chosen)
{
    setObjectName(QStringLiteral("Tiebreakers"));
    setWindowTitle(QStringLiteral("Tiebreakers"));
    auto *layout = new QGridLayout(this);

    auto *caption = new QLabel(QStringLiteral("Entrants of equal score are ordered by these, "
                                              "first to last, then by name:"),
                               this);
    caption->setObjectName(QStringLiteral("TiebreakersCaption"));
    caption->setWordWrap(true);
    layout->addWidget(caption, 0, 0, 1, 2);

    m_model = new Ui::TextListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("TiebreakerList"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);
    layout->addWidget(m_list, 1, 0, 4, 1);
    Ui::speakAs(m_list, caption, QStringLiteral("Tiebreakers, first to last"), QLatin1Char('T'));

    const auto button = [this, layout](const QString &text, const char *name, int row) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        layout->addWidget(b, row, 1);
        return b;
    };
    QPushButton *up = button(QStringLiteral("&Up"), "TiebreakerUp", 1);
    QPushButton *down = button(QStringLiteral("D&own"), "TiebreakerDown", 2);
    QPushButton *removeButton = button(QStringLiteral("&Remove"), "TiebreakerRemove", 3);
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(); });

    m_offer = new QComboBox(this);
    m_offer->setObjectName(QStringLiteral("TiebreakerOffer"));
    m_offer->setAccessibleName(QStringLiteral("Tiebreaker to add"));
    layout->addWidget(m_offer, 5, 0);
    m_add = button(QStringLiteral("&Add"), "TiebreakerAdd", 5);
    connect(m_add, &QPushButton::clicked, this, [this] { add(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("TiebreakersOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("TiebreakersCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 6, 0, 1, 2);
    refresh(0);
    resize(420, 320);
}

void TiebreakerDialog::refresh(int row)
{
    QStringList names;
    for (const Round::Tiebreaker tiebreaker : std::as_const(m_chosen))
        names.append(Round::tiebreakerName(tiebreaker));
    m_model->resetTexts(names);
    if (!m_chosen.isEmpty())
        Ui::selectRow(m_list, std::clamp<int>(row, 0, int(m_chosen.size()) - 1));
    m_offered.clear();
    m_offer->clear();
    for (const Round::Tiebreaker tiebreaker : Round::allTiebreakers()) {
        if (m_chosen.contains(tiebreaker))
            continue;
        m_offered.append(tiebreaker);
        m_offer->addItem(Round::tiebreakerName(tiebreaker));
    }
    m_offer->setEnabled(!m_offered.isEmpty());
    m_add->setEnabled(!m_offered.isEmpty());
}

void TiebreakerDialog::move(int step)
{
    const int row = Ui::selectedRow(m_list);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a tiebreaker"));
        return;
    }
    const int to = row + step;
    if (to < 0 || to >= m_chosen.size())
        return;
    m_chosen.swapItemsAt(row, to);
    refresh(to);
}

void TiebreakerDialog::add()
{
    const int at = m_offer->currentIndex();
    if (at < 0 || at >= m_offered.size())
        return;
    m_chosen.append(m_offered.at(at));
    refresh(int(m_chosen.size()) - 1);
}

void TiebreakerDialog::remove()
{
    const int row = Ui::selectedRow(m_list);
    if (row < 0) {
        Ui::message(this, QStringLiteral("Please select a tiebreaker"));
        return;
    }
    m_chosen.removeAt(row);
    refresh(row);
}

} // namespace Zuvi
