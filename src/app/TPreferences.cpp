/*
 * Builds the Preferences dialog from the table data::kAddingFlags. Each entry gets one check box,
 * created in table order and stored in flags_ at the same index, so index i in flags_ and in
 * kAddingFlags names the same flag. Layout places each box by its group, and the tab order is then
 * rebuilt to match that placement. LoadPreferences and SavePreferences copy between the boxes and
 * a data::AddingPreferences value through each entry's member pointer. Ok saves before closing and
 * stays open when the write fails; Cancel closes without saving.
 */
#include "app/TPreferences.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

#include "platform/ui/DialogHelpers.h"
#include "platform/help/Help.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 1038;
// Skip boxes fill the grid column by column, six to a column. The eighth skip flag (skipped = 7)
// goes to row 1, column 1.
constexpr int kSkipRowsPerColumn = 6;

// Builds the What's This text from the caption and the group. For an Option captioned "Ask first"
// it gives "Check this to ask first when you add a new record", because only the first letter is
// lowered.
QString helpText(const data::AddingFlag& flag)
{
    const QString caption = QLatin1String(flag.caption);
    switch (flag.group) {
    case data::AddingFlagGroup::Option:
        return QStringLiteral("Check this to ") + caption.left(1).toLower() + caption.mid(1)
               + QStringLiteral(" when you add a new record");
    case data::AddingFlagGroup::Carry:
        return QStringLiteral("Check this to copy \"") + caption
               + QStringLiteral("\" from the previous record into each new record");
    // Skip breaks out to the text after the switch. That text is also the result for a group value
    // outside the three cases.
    case data::AddingFlagGroup::Skip:
        break;
    }
    return QStringLiteral("Check this to skip \"") + caption
           + QStringLiteral("\" when you move through a new record with Tab or Enter");
}

}  // namespace

TPreferences::TPreferences(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    LoadPreferences();
    platform::finishToolDialog(this);
}

void TPreferences::createControls()
{
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));

    HeadingLabel = new QLabel(QStringLiteral(" When adding new records"), this);
    HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
    QFont bold = HeadingLabel->font();
    bold.setBold(true);
    HeadingLabel->setFont(bold);

    // Every box starts with the dialog as its parent; layOutControls later moves the carry and
    // skip boxes into their group boxes.
    for (size_t i = 0; i < flags_.size(); ++i) {
        const data::AddingFlag& flag = data::kAddingFlags[i];
        auto* box = new QCheckBox(QLatin1String(flag.caption), this);
        box->setObjectName(QLatin1String(flag.key));
        platform::setWhatsThisText(box, helpText(flag));
        flags_[i] = box;
    }

    DefaultCountry = new QLineEdit(this);
    DefaultCountry->setObjectName(QStringLiteral("DefaultCountry"));
    DefaultCountry->setMaxLength(data::kDefaultCountryLength);
    platform::enterMovesFocus(DefaultCountry);
    platform::setWhatsThisText(DefaultCountry, QStringLiteral("The country entered in a new record when no country "
                                                          "is carried forward; leave it empty for none"));
    DefaultCountryLabel = new QLabel(QLatin1String(data::kAddingCountry.caption), this);
    DefaultCountryLabel->setObjectName(QStringLiteral("DefaultCountryLabel"));
    DefaultCountryLabel->setBuddy(DefaultCountry);

    CarryGroup = new QGroupBox(QStringLiteral("Carry forward the following fields:"), this);
    CarryGroup->setObjectName(QStringLiteral("CarryGroup"));
    SkipGroup = new QGroupBox(QStringLiteral("Skip through the following fields:"), this);
    SkipGroup->setObjectName(QStringLiteral("SkipGroup"));

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"),
                          QStringLiteral("Click here to keep these preferences"), true);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without changing the preferences"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on the preferences"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TPreferences::layOutControls()
{
    // options has no parent until it is added to the dialog's layout below; carry and skip are
    // installed directly on their group boxes.
    auto* options = new QVBoxLayout;
    auto* carry = new QVBoxLayout(CarryGroup);
    auto* skip = new QGridLayout(SkipGroup);
    int skipped = 0;
    for (size_t i = 0; i < flags_.size(); ++i) {
        switch (data::kAddingFlags[i].group) {
        case data::AddingFlagGroup::Option:
            options->addWidget(flags_[i]);
            break;
        case data::AddingFlagGroup::Carry:
            // Reparented so that the box is drawn inside the group's frame and owned by the group
            // box.
            flags_[i]->setParent(CarryGroup);
            carry->addWidget(flags_[i]);
            break;
        case data::AddingFlagGroup::Skip:
            flags_[i]->setParent(SkipGroup);
            // Row and column come from the running count of skip flags, not from i, so the option
            // and carry entries between them leave no gaps in the grid.
            skip->addWidget(flags_[i], skipped % kSkipRowsPerColumn, skipped / kSkipRowsPerColumn);
            ++skipped;
            break;
        }
    }
    // The stretch keeps the carry boxes at the top when the skip grid is taller.
    carry->addStretch();

    auto* country = new QHBoxLayout;
    country->addWidget(DefaultCountryLabel);
    // Stretch factor 1 gives the spare width to the edit, not the label; SkipGroup likewise takes
    // the spare width from CarryGroup below.
    country->addWidget(DefaultCountry, 1);
    options->addLayout(country);

    auto* groups = new QHBoxLayout;
    groups->addWidget(CarryGroup);
    groups->addWidget(SkipGroup, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HeadingLabel);
    layout->addLayout(options);
    layout->addLayout(groups);
    layout->addLayout(platform::makeButtonRow({OkButton, CancelButton, HelpButton}, MouseHelpButton));

    // Tab moves through the controls in the order they are shown: the
    // options, the country, then the carry and skip flags.
    QWidget* previous = nullptr;
    // Links each widget after the one passed before it; the first call only records the start.
    // This gives option boxes, DefaultCountry, then the carry and skip boxes in kAddingFlags order
    // (mixed if the table mixes them), then Ok, Cancel and Help.
    auto chain = [&previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (size_t i = 0; i < flags_.size(); ++i)
        if (data::kAddingFlags[i].group == data::AddingFlagGroup::Option)
            chain(flags_[i]);
    chain(DefaultCountry);
    for (size_t i = 0; i < flags_.size(); ++i)
        if (data::kAddingFlags[i].group != data::AddingFlagGroup::Option)
            chain(flags_[i]);
    chain(OkButton);
    chain(CancelButton);
    chain(HelpButton);
}

void TPreferences::connectControls()
{
    connect(OkButton, &QPushButton::clicked, this, &TPreferences::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TPreferences::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TPreferences::HelpButtonClick);
}

// Linear search with strcmp, so key must be a null-terminated string; a key that is not in the
// table gives nullptr.
QCheckBox* TPreferences::flagBox(const char* key) const
{
    for (size_t i = 0; i < flags_.size(); ++i) {
        if (std::strcmp(data::kAddingFlags[i].key, key) == 0)
            return flags_[i];
    }
    return nullptr;
}

void TPreferences::LoadPreferences()
{
    const data::AddingPreferences preferences = data::readAddingPreferences();
    for (size_t i = 0; i < flags_.size(); ++i)
        flags_[i]->setChecked(preferences.*data::kAddingFlags[i].member);
    DefaultCountry->setText(preferences.defaultCountry);
}

bool TPreferences::SavePreferences()
{
    // Every flag and the country are overwritten from the controls before the write, so no value
    // read from the settings file is carried into this write.
    data::AddingPreferences preferences;
    for (size_t i = 0; i < flags_.size(); ++i)
        preferences.*data::kAddingFlags[i].member = flags_[i]->isChecked();
    preferences.defaultCountry = DefaultCountry->text();
    return data::writeAddingPreferences(preferences);
}

void TPreferences::OkButtonClick()
{
    if (!SavePreferences()) {
        // Closing would lose the choices without a word: stay open, so the
        // user can try again or cancel.
        platform::ShowInformation(QStringLiteral("Unable to save the preferences in ") + platform::SettingsFile());
        return;
    }
    accept();
}

void TPreferences::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace app
