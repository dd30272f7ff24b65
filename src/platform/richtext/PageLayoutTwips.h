#pragma once
// PageLayoutTwips: the page of a rich-text document — paper size and the
// four margins in twips (1440 to the inch) — as its RTF text carries it.
// The RTF defaults apply when a text names none: 12240 x 15840 (8.5 x 11
// inches), 1800 left and right, 1440 top and bottom. A letter made new uses
// 1440 all round (newLetterLayout()).
//
// A layout is usable (layoutProblem() gives nothing) when the paper is at
// least one inch and at most kMaxPaperTwips each way, no margin is negative
// and the margins leave a text area of at least half an inch each way.
// Everything that divides by a page or text size, or paginates, requires a
// usable layout: a foreign RTF text with a page of zero or two billion twips
// is refused when it is read.
#include <QString>

#include <optional>

namespace platform {

struct PageLayoutTwips {
    static constexpr int kTwipsPerInch = 1440;
    static constexpr int kMinPaperTwips = 1440;
    static constexpr int kMaxPaperTwips = 200 * 1440;  // 200 inches: any paper or banner
    static constexpr int kMinTextTwips = 720;

    int paperWidth = 12240;
    int paperHeight = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    bool landscape = false;  // the RTF \landscape flag, kept as read

    int textWidth() const { return paperWidth - marginLeft - marginRight; }
    int textHeight() const { return paperHeight - marginTop - marginBottom; }

    friend bool operator==(const PageLayoutTwips&, const PageLayoutTwips&) = default;
};

// 8.5 x 11 inches with one-inch margins: the page of a new letter.
PageLayoutTwips newLetterLayout();

// Why the layout cannot be used, in the user's words; nothing when it can.
std::optional<QString> layoutProblem(const PageLayoutTwips& layout);

}  // namespace platform
