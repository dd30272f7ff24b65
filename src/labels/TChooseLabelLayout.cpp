/*
 * Builds the "Label Layout" dialog: two radio buttons choose between taking the sheet layout from
 * the template catalogue and typing it by hand, with Ok, Cancel and Help below. Ok and Cancel only
 * close the dialog. The caller reads choice() afterwards, and choice() looks at the template
 * button alone.
 */
#include "labels/TChooseLabelLayout.h"

#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace labels {
namespace {
// The topic Help opens, passed to platform::ShowHelpTopic as it stands.
constexpr int kHelpContext = 1049;
}

TChooseLabelLayout::TChooseLabelLayout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChooseLabelLayout"));
    setWindowTitle(QStringLiteral("Label Layout"));
    SelectFromTemplate = new QRadioButton(QStringLiteral("&Select layout from a list of templates"), this);
    SelectFromTemplate->setObjectName(QStringLiteral("SelectFromTemplate"));
    // The template way starts checked. Both radio buttons share this parent, so Qt's
    // auto-exclusivity keeps exactly one of them checked.
    SelectFromTemplate->setChecked(true);
    EnterLayoutManually =
        new QRadioButton(QStringLiteral("&Enter the layout values manually (user defined layout)"), this);
    EnterLayoutManually->setObjectName(QStringLiteral("EnterLayoutManually"));
    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to go on with the way chosen."), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to keep the layout as it is."));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on label layouts."));
    // Ok and Cancel end exec with Accepted or Rejected; the choice itself is not returned by exec.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open and only shows the topic.
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });

    auto* buttons = new QHBoxLayout;
    // The stretch comes first, so the three buttons sit at the right edge.
    buttons->addStretch(1);
    for (QPushButton* each : {OKButton, Cancelbutton, Helpbutton})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SelectFromTemplate);
    layout->addWidget(EnterLayoutManually);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(362, 126);
}

TChooseLabelLayout::Choice TChooseLabelLayout::choice() const
{
    // Manual is reported whenever the template button is unchecked, which the radio exclusivity
    // makes the same as the manual button being checked.
    return SelectFromTemplate->isChecked() ? Choice::Template : Choice::Manual;
}

}  // namespace labels
