/*
 * Builds the page layout of a new letter and checks a layout before it is used. layoutProblem()
 * runs its checks in order: paper size, then each margin, then the text area left inside the
 * margins. It returns the first problem found as a message for the user.
 */
#include "platform/richtext/PageLayoutTwips.h"

namespace platform {

PageLayoutTwips newLetterLayout()
{
    PageLayoutTwips layout;
    // The paper keeps the struct's default of 12240 x 15840 twips; only the four margins change,
    // to one inch each.
    layout.marginLeft = layout.marginRight = layout.marginTop = layout.marginBottom = 1440;
    return layout;
}

std::optional<QString> layoutProblem(const PageLayoutTwips& layout)
{
    const auto paperOk = [](int twips) {
        return twips >= PageLayoutTwips::kMinPaperTwips && twips <= PageLayoutTwips::kMaxPaperTwips;
    };
    if (!paperOk(layout.paperWidth) || !paperOk(layout.paperHeight))
        return QStringLiteral("The page size %1 x %2 twips cannot be used: a page must be between 1 and 200 inches "
                              "wide and high.")
            .arg(layout.paperWidth)
            .arg(layout.paperHeight);
    // A margin larger than the largest paper can never leave room for text, so it gets the same
    // message as a text area that is too small.
    for (int margin : {layout.marginLeft, layout.marginRight, layout.marginTop, layout.marginBottom}) {
        if (margin < 0)
            return QStringLiteral("The page margins cannot be negative.");
        if (margin > PageLayoutTwips::kMaxPaperTwips)
            return QStringLiteral("The page margins leave no room for text: at least half an inch of the page must "
                                  "remain inside them each way.");
    }
    // Every value is at most 200 inches here, so the sums cannot overflow.
    if (layout.textWidth() < PageLayoutTwips::kMinTextTwips || layout.textHeight() < PageLayoutTwips::kMinTextTwips)
        return QStringLiteral("The page margins leave no room for text: at least half an inch of the page must "
                              "remain inside them each way.");
    // For example, 12240 twips of paper less 1800 + 1800 leaves 8640 twips, which passes. Margins
    // of 6000 + 6000 would leave 240 twips, below the 720 minimum, and be refused.
    return std::nullopt;
}

}  // namespace platform
