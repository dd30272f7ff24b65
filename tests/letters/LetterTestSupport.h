#pragma once
// Letters made in code for the letters tests, and address records as plain
// maps of field values.
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <map>

#include "letters/LetterMerge.h"
#include "platform/richtext/RichTextDocument.h"

using Fields = std::map<QString, QString>;

inline letters::RecordValues valuesOf(const Fields& fields)
{
    return [fields](const char* name) {
        const auto found = fields.find(QLatin1String(name));
        return found == fields.end() ? QString() : found->second;
    };
}

// A letter of plain paragraphs in Times New Roman 12 on a new letter's page.
inline void makeLetter(platform::RichTextDocument& letter, const QStringList& paragraphs)
{
    letter.clear();
    letter.setPageLayout(platform::newLetterLayout());
    QTextCursor cursor(&letter.document());
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(12);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(paragraphs[i], format);
    }
    letter.relayout();
}

// A letter whose second paragraph starts on page 2.
inline void makeTwoPageLetter(platform::RichTextDocument& letter)
{
    makeLetter(letter, {QStringLiteral("Dear [First],"), QStringLiteral("Page two for [Last].")});
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(letter.document().lastBlock()).setBlockFormat(breakBefore);
    letter.relayout();
}
