/*
 * Lists reservation or stay headers through HeaderListModel with a remembered search, and keeps
 * the selection on one header across reloads. The rows are read each time the list is shown and
 * whenever find, clearSearch or positionOn reloads it. Hiding clears the model so the next show
 * reads the rows fresh. TfrmStayResList and TfrmStays add their buttons to the shared button row.
 * Their open and delete actions skip an id of 0, and they only navigate when the context's
 * callback is set.
 */
#include "hotel/ui/TfrmHeaderList.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "hotel/FrontDesk.h"
#include "hotel/ui/HotelWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

TfrmHeaderList::TfrmHeaderList(FrontDeskContext& ctx, HeaderKind kind, QWidget* parent, int pageRows)
    : QWidget(parent), m_ctx(ctx), m_kind(kind),
      m_model(new HeaderListModel(ctx.dm, ctx.prompter, kind, pageRows, this))
{
    // kind picks the search label and, below, the grid's object name.
    const bool stays = kind == HeaderKind::Stay;
    auto* label = new QLabel(stays ? Translate(15163, QStringLiteral("Search for stay:"))
                                   : Translate(15162, QStringLiteral("Search for reservation:")),
                             this);
    m_search = new QComboBox(this);
    m_search->setObjectName(QStringLiteral("cmbSearch"));
    m_search->setEditable(true);
    // Pressing Return does not add typed text to the history; find does that itself.
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(240);
    label->setBuddy(m_search);
    m_find = NamedButton(Translate(15164, QStringLiteral("Find Now")), "btnFind", this);
    m_clear = NamedButton(Translate(15165, QStringLiteral("Clear")), "btnClear", this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_find);
    searchRow->addWidget(m_clear);

    m_grid = new QTableView(this);
    m_grid->setObjectName(stays ? QStringLiteral("grdStays") : QStringLiteral("grdReservations"));
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_buttons = new QHBoxLayout;
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(searchRow);
    lay->addWidget(m_grid, 1);
    lay->addLayout(m_buttons);

    connect(m_find, &QPushButton::clicked, this, &TfrmHeaderList::find);
    connect(m_clear, &QPushButton::clicked, this, &TfrmHeaderList::clearSearch);
    // Return in the search text runs the same find as the button.
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, &TfrmHeaderList::find);
    // activated follows the platform's activation gesture, such as a double-click or Enter, and
    // opens that row.
    connect(m_grid, &QTableView::activated, this, [this] { openCurrent(); });
    setTabOrder(m_search, m_find);
    setTabOrder(m_find, m_clear);
    setTabOrder(m_clear, m_grid);
}

void TfrmHeaderList::reload()
{
    // An id pending from positionOn wins over the current selection and is used only once.
    // Example: positionOn(42) while hidden; the next show loads the rows and selects id 42, or the
    // first row when RowOf finds no row for it.
    const int keep = m_positionOn > 0 ? m_positionOn : currentId();
    m_positionOn = 0;
    m_model->Load(m_search->currentText());
    const int row = m_model->RowOf(keep);
    m_grid->resizeColumnsToContents();
    // An empty result leaves nothing selected.
    if (m_model->rowCount() > 0) m_grid->selectRow(row >= 0 ? row : 0);
}

void TfrmHeaderList::positionOn(int id)
{
    m_positionOn = id;
    // While the list is hidden only the id is stored, and showEvent's reload applies it.
    if (isVisible()) reload();
}

void TfrmHeaderList::find()
{
    const QString text = m_search->currentText().trimmed();
    // The trimmed text is written back, so the model searches for exactly the text that is
    // remembered.
    m_search->setEditText(text);
    // Empty text is never remembered and a text already in the list is not added twice. New texts
    // go to the top.
    if (!text.isEmpty() && m_search->findText(text) < 0) m_search->insertItem(0, text);
    reload();
}

void TfrmHeaderList::clearSearch()
{
    m_search->setEditText(QString());
    reload();
}

int TfrmHeaderList::currentId() const
{
    // The row of the current index, -1 when there is none, is passed to IdAt.
    return m_model->IdAt(m_grid->currentIndex().row());
}

void TfrmHeaderList::showEvent(QShowEvent* event)
{
    // Each show reads the rows again, so changes made while the list was hidden appear.
    reload();
    QWidget::showEvent(event);
}

void TfrmHeaderList::hideEvent(QHideEvent* event)
{
    // A hidden list holds no rows; showEvent reloads them.
    m_model->Clear();
    QWidget::hideEvent(event);
}

TfrmStayResList::TfrmStayResList(FrontDeskContext& ctx, QWidget* parent, int pageRows)
    : TfrmHeaderList(ctx, HeaderKind::Reservation, parent, pageRows)
{
    setObjectName(QStringLiteral("frmStayResList"));
    setWindowTitle(Translate(15160, QStringLiteral("Reservations")));
    auto* show = NamedButton(Translate(15175, QStringLiteral("Show")), "btnShow", this);
    auto* add = NamedButton(Translate(15033, QStringLiteral("Add")), "btnAdd", this);
    auto* remove = NamedButton(Translate(15035, QStringLiteral("Delete")), "btnDelete", this);
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    for (auto* b : {show, add, remove})
        buttonRow()->addWidget(b);
    buttonRow()->addStretch();
    connect(show, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(add, &QPushButton::clicked, this, [this] {
        // Id 0 is passed instead of a selected header. Nothing happens when no navigation callback
        // is set.
        if (m_ctx.nav.openReservation) m_ctx.nav.openReservation(0);
    });
    connect(remove, &QPushButton::clicked, this, &TfrmStayResList::deleteCurrent);
}

void TfrmStayResList::openCurrent()
{
    const int id = currentId();
    if (id > 0 && m_ctx.nav.openReservation) m_ctx.nav.openReservation(id);
}

void TfrmStayResList::deleteCurrent()
{
    // The question is asked before the id is read, so a confirmed delete on an empty list does
    // nothing. A successful delete reloads the list; a database error leaves it as it is.
    if (!m_ctx.prompter.yesNo(
            Translate(15180, QStringLiteral("Confirmation")),
            Translate(15178, QStringLiteral("Are you sure you want to delete this reservation?"))))
        return;
    const int id = currentId();
    if (id == 0) return;
    if (GuardDb(m_ctx.prompter, [&] { DeleteReservation(m_ctx.dm, id); })) reload();
}

TfrmStays::TfrmStays(FrontDeskContext& ctx, QWidget* parent, int pageRows)
    : TfrmHeaderList(ctx, HeaderKind::Stay, parent, pageRows)
{
    setObjectName(QStringLiteral("frmStays"));
    setWindowTitle(Translate(15161, QStringLiteral("Stays")));
    auto* show = NamedButton(Translate(15176, QStringLiteral("Show Stay")), "btnShowStay", this);
    auto* checkIn = NamedButton(Translate(15177, QStringLiteral("Check In")), "btnCheckIn", this);
    m_delete = NamedButton(Translate(15035, QStringLiteral("Delete")), "btnDelete", this);
    checkIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    for (auto* b : {show, checkIn, m_delete})
        buttonRow()->addWidget(b);
    buttonRow()->addStretch();
    connect(show, &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(checkIn, &QPushButton::clicked, this, [this] {
        // Check In opens the stay window with id 0, as Add does for reservations.
        if (m_ctx.nav.openStay) m_ctx.nav.openStay(0);
    });
    connect(m_delete, &QPushButton::clicked, this, &TfrmStays::deleteCurrent);
}

void TfrmStays::showEvent(QShowEvent* event)
{
    // The worker may have changed since the window was made.
    m_delete->setVisible(m_ctx.canDeleteStays && m_ctx.canDeleteStays());
    TfrmHeaderList::showEvent(event);
}

void TfrmStays::openCurrent()
{
    const int id = currentId();
    if (id > 0 && m_ctx.nav.openStay) m_ctx.nav.openStay(id);
}

void TfrmStays::deleteCurrent()
{
    // Same order as for reservations: confirm, skip id 0, then delete inside GuardDb and reload
    // only on success.
    if (!m_ctx.prompter.yesNo(Translate(15180, QStringLiteral("Confirmation")),
                              Translate(15179, QStringLiteral("Are you sure you want to delete this stay?"))))
        return;
    const int id = currentId();
    if (id == 0) return;
    if (GuardDb(m_ctx.prompter, [&] { DeleteStay(m_ctx.dm, id); })) reload();
}

} // namespace velmora
