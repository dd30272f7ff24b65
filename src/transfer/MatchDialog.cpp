/*
 * Builds the shared match window: the caller's MatchGrid with its three buttons on top, the
 * caller's view of source records below, then Ok, Cancel, Help and an optional mouse-help button.
 * The grid and the lower widget are reparented to the window, so they are deleted with it. Select
 * Field, Clear Current and Clear All call the grid's own slots directly. Ok and Cancel only accept
 * or reject, so the caller reads the matches back from ImportGrid after exec returns.
 */
#include "transfer/MatchDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/help/Help.h"
#include "platform/ui/FormPlacement.h"
#include "transfer/MatchGrid.h"

namespace transfer {

MatchDialog::MatchDialog(MatchGrid* grid, QWidget* lower, const Captions& captions, QWidget* parent)
    : QDialog(parent), ImportGrid(grid)
{
    setWindowTitle(captions.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The grid arrives without a parent (TAsciiMatch builds it so); from here the window owns it.
    ImportGrid->setParent(this);
    DBFFieldsGridLabel = new QLabel(QStringLiteral("Field Match"), this);
    DBFFieldsGridLabel->setObjectName(QStringLiteral("DBFFieldsGridLabel"));
    QFont big = DBFFieldsGridLabel->font();
    big.setPointSize(10);
    big.setBold(true);
    DBFFieldsGridLabel->setFont(big);
    SelectFieldbutton = platform::makeButton(this, captions.selectButtonName, QStringLiteral("&Select Field"),
                                        QStringLiteral("Click here to choose the field that fills the address field "
                                                       "of the current row"));
    ClearCurrentButton = platform::makeButton(this, "ClearCurrentButton", QStringLiteral("&Clear Current"),
                                         QStringLiteral("Click here to import nothing into the current row's field"));
    ClearAllButton = platform::makeButton(this, "ClearAllButton", QStringLiteral("Clear &All"),
                                     QStringLiteral("Click here to clear every match"));
    Label4 = new QLabel(captions.lowerLabel, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    // The same holds for the records view: the sample grid built for TAsciiMatch has no parent
    // until this line.
    lower->setParent(this);
    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                               QStringLiteral("Click here to keep this match"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close without changing the match"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on matching fields"));

    auto* gridButtons = new QVBoxLayout;
    gridButtons->addWidget(SelectFieldbutton);
    gridButtons->addWidget(ClearCurrentButton);
    gridButtons->addWidget(ClearAllButton);
    gridButtons->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addWidget(ImportGrid, 1);
    upper->addLayout(gridButtons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBFFieldsGridLabel);
    // The stretch factors 3 and 2 split spare height between grid and records view three fifths to
    // two fifths.
    layout->addLayout(upper, 3);
    layout->addWidget(Label4);
    layout->addWidget(lower, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(Cancelbutton);
    buttons->addWidget(Helpbutton);
    buttons->addStretch();
    // MouseHelpButton stays null when the captions ask for no mouse help, as TAsciiMatch's
    // captions do.
    if (captions.mouseHelp) {
        MouseHelpButton = platform::makeMouseHelpButton(this);
        buttons->addWidget(MouseHelpButton);
    }
    layout->addLayout(buttons);
    resize(520, 388);

    connect(SelectFieldbutton, &QPushButton::clicked, ImportGrid, &MatchGrid::SelectFieldButtonClick);
    connect(ClearCurrentButton, &QPushButton::clicked, ImportGrid, &MatchGrid::clearCurrent);
    connect(ClearAllButton, &QPushButton::clicked, ImportGrid, &MatchGrid::clearAll);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    // The help context is copied into the lambda, so the Captions passed in need not outlive the
    // constructor.
    connect(Helpbutton, &QPushButton::clicked, this, [context = captions.helpContext] { platform::ShowHelpTopic(context); });
    platform::CenterOnMainWindow(this);
}

}  // namespace transfer
